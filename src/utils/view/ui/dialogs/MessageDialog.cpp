/*
 * Lays out a dialog as a column: title, message, then one button per choice, with a running y that
 * pushes the next part down. The factories only prepare the list of choices; the position of a
 * choice in that list becomes the result its button closes the dialog with, so their order matters
 * to callers. The buttons exist only once _buildContent has run.
 */
#include "utils/view/ui/dialogs/MessageDialog.h"

#include <utility>

#include "platform/text/TextField.h"

namespace pimora {

MessageDialog::MessageDialog(std::string title, std::string message, std::vector<Button> buttons)
    : _title(std::move(title)), _message(std::move(message)), _choices(std::move(buttons)) {
  setName("messageDialog");
}

MessageDialog::~MessageDialog() = default;

std::shared_ptr<MessageDialog> MessageDialog::confirm(std::string title, std::string message,
                                                      std::string confirmLabel,
                                                      std::string cancelLabel) {
  return std::make_shared<MessageDialog>(
      std::move(title), std::move(message),
      std::vector<Button>{{std::move(confirmLabel), true}, {std::move(cancelLabel), false}});
}

std::shared_ptr<MessageDialog> MessageDialog::notice(std::string title, std::string message,
                                                     std::string okLabel) {
  return std::make_shared<MessageDialog>(std::move(title), std::move(message),
                                         std::vector<Button>{{std::move(okLabel), true}});
}

double MessageDialog::_buildContent(platform::Container& column) {
  double y = 0;
  // An empty text adds neither a field nor its gap, so what follows moves up.
  auto addText = [&](const std::string& text, double size, std::uint32_t color, bool bold,
                     const char* name) {
    if (text.empty()) return;
    auto field = _makeText(text, size, color, bold);
    field->setName(name);
    field->setY(y);
    column.addChild(field);
    y += field->box().height + GAP;
  };
  addText(_title, TITLE_SIZE, TITLE_COLOR, true, "title");
  addText(_message, MESSAGE_SIZE, MESSAGE_COLOR, false, "message");

  _buttons.clear();
  for (std::size_t i = 0; i < _choices.size(); ++i) {
    const Button& choice = _choices[i];
    auto button = std::make_shared<DialogButton>(
        _art(choice.accent ? "DialogAccentBtn" : "DialogBtn"), choice.label);
    button->setName("button" + std::to_string(i));
    button->setPosition((CONTENT_WIDTH - button->artWidth()) / 2, y);
    // Captured by value below: i has moved on by the time of a tap.
    const int index = static_cast<int>(i);
    _connections += button->onPressed().add([this, index] { close(index); });
    column.addChild(button);
    _buttons.push_back(button);
    y += button->artHeight() + BUTTON_GAP;
  }
  // Takes back the gap after the last part, so the height ends at its lower edge: a title 40 high
  // alone gives 40 + 28 - 28 = 40. With nothing added, y stays 0.
  if (!_buttons.empty())
    y -= BUTTON_GAP;
  else if (y > 0)
    y -= GAP;
  return y;
}

}  // namespace pimora
