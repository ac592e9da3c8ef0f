/*
 * Passes an escape press to the active screen, unless the stored query reports an open dialog.
 */
#include "utils/view/BackKey.h"

#include <memory>
#include <utility>

#include "utils/view/Screen.h"
#include "utils/view/ScreensManager.h"

namespace pimora {
namespace {

// Built on first call, so it is ready even during static initialisation.
std::function<bool()>& modalDialogOpen() {
  static std::function<bool()> query;
  return query;
}

}  // namespace

void BackKey::handle(const std::string& key) {
  if (key != KEY) return;
  if (const auto& query = modalDialogOpen(); query && query()) return;
  // An activity that is not a Screen casts to null, which drops the press.
  auto screen = std::dynamic_pointer_cast<Screen>(ScreensManager::getInstance().activeActivity());
  if (screen) screen->escape();
}

void BackKey::setModalDialogOpenQuery(std::function<bool()> query) {
  modalDialogOpen() = std::move(query);
}

void BackKey::resetForTests() { modalDialogOpen() = nullptr; }

}  // namespace pimora
