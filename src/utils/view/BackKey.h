#pragma once

#include <functional>
#include <string>

namespace pimora {

/// The desktop's back key: Escape goes back one step on the screen in front (the screen most
/// recently started), through its escape(). While a modal dialog is open the dialog has the
/// key (it closes itself), so nothing else happens. Static.
class BackKey {
 public:
  /// The key name that goes back.
  static constexpr const char* KEY = "escape";

  /// Acts on a key press by its lowercase name; other keys are ignored.
  static void handle(const std::string& key);
  /// The hook through which the dialogs say whether one of them is open (modal); without
  /// one, no dialog is ever open.
  static void setModalDialogOpenQuery(std::function<bool()> query);
  /// Drops the hook (for test fixtures).
  static void resetForTests();

  BackKey() = delete;
};

}  // namespace pimora
