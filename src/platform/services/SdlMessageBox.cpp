/*
 * Shows modal boxes through SDL after checking that the running video driver has a screen. Both
 * kinds of box go through that check first, because a box on a machine without a display could not
 * be answered.
 */
#include "platform/services/SdlMessageBox.h"

#include <SDL.h>

#include <cstring>

namespace pimora::platform {

bool SdlMessageBox::canShow() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  return std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

int SdlMessageBox::ask(const std::string& title, const std::string& message,
                       const std::vector<std::string>& buttons) {
  if (buttons.empty() || !canShow()) return -1;
  std::vector<SDL_MessageBoxButtonData> data(buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    data[i].flags = 0;
    // The button's index serves as its id, so the id SDL hands back is already the answer to
    // return.
    data[i].buttonid = static_cast<int>(i);
    data[i].text = buttons[i].c_str();
  }
  // Return picks the first button and Escape the last. With a single button both flags land on the
  // same entry, hence the |=.
  data.front().flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  data.back().flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.title = title.c_str();
  box.message = message.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  int chosen = -1;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) return -1;
  // SDL gives -1 when the box is closed without a button.
  return chosen >= 0 && chosen < static_cast<int>(buttons.size()) ? chosen : -1;
}

bool SdlMessageBox::tell(const std::string& title, const std::string& message) {
  if (!canShow()) return false;
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(),
                                  nullptr) == 0;
}

}  // namespace pimora::platform
