/*
 * Keeps the on/off state of a control, plays a click when the state is set and creates its signals
 * when first asked for. Set-up runs the sprite's own _init, shows the starting state silently and
 * then dispatches onCreationCompleted. A tap goes through _clickHandler to the virtual setChecked
 * with the opposite value, so a subclass's override decides what the tap leads to.
 */
#include "utils/view/ui/AbstractSwitch.h"

#include "utils/managers/SoundsManager.h"
#include "utils/view/ui/scroller/BaseScroller.h"

namespace pimora {

AbstractSwitch::AbstractSwitch(bool checked) : _checked(checked) {}
AbstractSwitch::~AbstractSwitch() = default;

void AbstractSwitch::setChecked(bool value, bool, bool noSound) {
  _checked = value;
  if (!noSound) SoundsManager::playSound(SoundsManager::CLICK);
}

AbstractSwitch::ChangedSignal& AbstractSwitch::onChanged() {
  if (!_signalOnChanged) _signalOnChanged = std::make_unique<ChangedSignal>();
  return *_signalOnChanged;
}

platform::Signal<>& AbstractSwitch::onCreationCompleted() {
  if (!_signalOnCreationCompleted)
    _signalOnCreationCompleted = std::make_unique<platform::Signal<>>();
  return *_signalOnCreationCompleted;
}

void AbstractSwitch::_init() {
  AbstractSprite::_init();
  // Virtual: a subclass's override runs here, before the rest of that subclass's own _init.
  setChecked(_checked, true, true);
  // A listener has to be added before set-up, as the dispatch is not repeated for late ones.
  if (_signalOnCreationCompleted) _signalOnCreationCompleted->dispatch();
}

void AbstractSwitch::_addEventListeners() {
  _connections += onClick().add([this](platform::PointerEvent& e) { _clickHandler(e); });
  AbstractSprite::_addEventListeners();
}

void AbstractSwitch::_removeEventListeners() { AbstractSprite::_removeEventListeners(); }

void AbstractSwitch::_clickHandler(platform::PointerEvent&) {
  // A press that became a scroll of the list holding the switch is not a tap on it.
  for (const platform::Container* holder = parent(); holder != nullptr; holder = holder->parent()) {
    if (const auto* scroller = dynamic_cast<const BaseScroller*>(holder)) {
      if (scroller->isScrolling()) return;
    }
  }
  setChecked(!_checked);
}

}  // namespace pimora
