// A real message box on an X display. It runs only when tests/window/message_box.sh starts it
// under Xvfb (which answers the box with the keyboard); elsewhere it is skipped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/services/SdlMessageBox.h"

namespace pimora::platform {
namespace {

TEST(SdlMessageBoxOnScreen, TheReturnKeyChoosesTheFirstButtonAndEscapeTheLast) {
  const char* mode = std::getenv("PIMORA_MESSAGE_BOX_TEST");
  if (mode == nullptr) GTEST_SKIP() << "needs an X display answered by tests/window/message_box.sh";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  ASSERT_TRUE(SdlMessageBox::canShow());
  SdlMessageBox box;
  const int expected = std::string(mode) == "escape" ? 2 : 0;
  EXPECT_EQ(
      box.ask("Rate this game", "\nDo you like this game?",
              {"I'm going right now !", "Maybe a little later ...", "No ! Not even in dreams !"}),
      expected);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace pimora::platform
