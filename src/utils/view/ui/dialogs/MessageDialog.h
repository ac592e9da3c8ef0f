#pragma once

#include <memory>
#include <string>
#include <vector>

#include "utils/view/ui/dialogs/Dialog.h"
#include "utils/view/ui/dialogs/DialogButton.h"

namespace pimora {

/// A dialog with a title, a message and a column of buttons: a notice (one button), a
/// confirmation (confirm and cancel) or a choice among a few answers. Tapping a button closes
/// the dialog with that button's index (0 for the first); Escape or a tap outside closes it
/// with CANCELLED.
class MessageDialog : public Dialog {
 public:
  /// One button: its label and whether it is the main (accent) one.
  struct Button {
    std::string label;
    bool accent = false;
  };

  /// Design sizes of the title and the message; space between the parts.
  static constexpr double TITLE_SIZE = 40;
  static constexpr double MESSAGE_SIZE = 28;
  static constexpr double GAP = 28;
  static constexpr double BUTTON_GAP = 18;
  static constexpr std::uint32_t TITLE_COLOR = 0xFFFFFF;
  static constexpr std::uint32_t MESSAGE_COLOR = 0xBFF3F5;

  /// Texts may use the app's markup; an empty title or message is left out.
  MessageDialog(std::string title, std::string message, std::vector<Button> buttons);
  ~MessageDialog() override;

  /// A confirmation: the accent `confirm` button (index 0) above the `cancelLabel` one (1).
  static std::shared_ptr<MessageDialog> confirm(std::string title, std::string message,
                                                std::string confirmLabel, std::string cancelLabel);
  /// A notice with a single accent button (index 0).
  static std::shared_ptr<MessageDialog> notice(std::string title, std::string message,
                                               std::string okLabel);

  const std::string& title() const { return _title; }
  const std::string& message() const { return _message; }
  /// The buttons in order, once the dialog is open.
  const std::vector<DialogButtonPtr>& buttons() const { return _buttons; }

 protected:
  double _buildContent(platform::Container& column) override;

 private:
  std::string _title;
  std::string _message;
  std::vector<Button> _choices;
  std::vector<DialogButtonPtr> _buttons;
};

using MessageDialogPtr = std::shared_ptr<MessageDialog>;

}  // namespace pimora
