/*
 * Fills an opaque strip across the stage width and puts one toggle button per entry on it, in
 * equal slots from left to right. A button that becomes checked reports through its change signal;
 * for an exclusive one the handler unchecks the others and remembers it as the selection that
 * selectedButtonName reads. Width and height are taken once, at construction, so the layout does
 * not follow a later change of the stage size.
 */
#include "screens/homeScreen/components/tabBar/TabBar.h"

#include <cmath>
#include <utility>

#include "platform/display/Stage.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {

TabBar::TabBar(int designHeight)
    : _height(ScaleManager::getScaledValue(designHeight)),
      _width(static_cast<int>(ScaleManager::stageWidth())) {}

TabBar::~TabBar() = default;

void TabBar::_init() {
  // BKGN_COLOR has no alpha part, so the OR makes it fully opaque: 0x1E2C31 becomes 0xFF1E2C31.
  _bkgnBmp = std::make_shared<platform::Bitmap>(
      platform::Surface::filled(_width, _height, 0xFF000000 | BKGN_COLOR));
  _bkgnBmp->setOpaque(true);
  addChildAt(_bkgnBmp, 0);
  AbstractSprite::_init();
}

void TabBar::_addEventListeners() {
  if (stage()) {
    _connections += stage()->onPointerDown().add(
        [this](platform::PointerEvent& event) { _stage_mouseDownHandler(event); });
  }
  AbstractSprite::_addEventListeners();
}

void TabBar::_stage_mouseDownHandler(platform::PointerEvent& event) {
  // A hidden bar, or one not yet set up, lets the press through to the other listeners.
  if (!_bkgnBmp || !visible()) return;
  if (_bkgnBmp->hitTestPoint(event.stagePoint())) event.stopImmediatePropagation();
}

void TabBar::addButtons(std::vector<TabEntry> entries) {
  if (entries.empty()) return;
  const int n = static_cast<int>(entries.size());
  // Integer division leaves the remainder as a gap at the right end: 1080 pixels for 7 tabs gives
  // slots of 154 and 2 pixels over.
  const int w = _width / n;
  const double k = ScaleManager::contentScaleFactor();
  for (int i = 0; i < n; ++i) {
    TabEntry& entry = entries[i];
    auto tab = std::make_shared<ToggleButton>(std::move(entry.icon), entry.copy, false);
    _tabConnections += tab->onChanged().add(
        [this](AbstractSwitch& t, bool checked, int, bool) { _tab_changedHandler(t, checked); });
    tab->setName(entry.copy);
    tab->switchMode = entry.switchMode;
    tab->callBack = std::move(entry.callBack);
    tab->setPosition(w / 2 + i * w, _height / 2.0);
    addChild(tab);
    // The hit area is given in unscaled units, hence the division by k. With k = 2, a slot of 200
    // and a bar height of 290 it is 100 by 108 (108.75 cut off), and the hit shape's y becomes
    // (108 - 145) / 2 = -18.5.
    const double hitWidth = std::trunc(w / k);
    const double hitHeight = std::trunc(_height / k * 0.75);
    tab->updateHitAreaSize(hitWidth, hitHeight);
    if (tab->view()) {
      if (const auto hit = tab->view()->getChildByName("hitStage"))
        hit->setY((hitHeight - _height / k) / 2);
    }
    _buttons.push_back(tab);
  }
}

void TabBar::_tab_changedHandler(AbstractSwitch& sw, bool checked) {
  auto& tab = static_cast<ToggleButton&>(sw);
  // Unchecks and plain tabs end here, so neither changes the selection; only a checked exclusive
  // tab replaces it.
  if (!checked || !tab.switchMode) return;
  clearStates(&tab);
  _selected = &tab;
}

void TabBar::clearStates(const ToggleButton* keep) {
  for (const auto& tab : _buttons)
    if (tab.get() != keep) tab->uncheck(true, true);
}

std::shared_ptr<ToggleButton> TabBar::getButtonByIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(_buttons.size())) return nullptr;
  return _buttons[index];
}

std::shared_ptr<ToggleButton> TabBar::getButtonByName(std::string_view name) const {
  for (const auto& tab : _buttons)
    if (tab->name() == name) return tab;
  return nullptr;
}

std::optional<std::string> TabBar::selectedButtonName() const {
  if (!_selected) return std::nullopt;
  return _selected->name();
}

void TabBar::dispose() {
  // The tab handlers capture this, and _selected points into _buttons without owning, so both go
  // before the buttons are released.
  _tabConnections.clear();
  _selected = nullptr;
  AbstractSprite::dispose();
  _buttons.clear();
}

}  // namespace pimora
