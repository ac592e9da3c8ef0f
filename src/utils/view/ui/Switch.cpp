#include "utils/view/ui/Switch.h"

#include <utility>

#include "utils/managers/ScaleManager.h"

namespace pimora {

Switch::Switch(platform::ClipPtr view, bool checked)
    : AbstractSwitch(checked), _view(std::move(view)) {
  setMouseChildren(false);
}

Switch::~Switch() = default;

void Switch::setChecked(bool value, bool noNotification, bool noSound) {
  AbstractSwitch::setChecked(value, noNotification, noSound);
  if (_view) _view->gotoAndStop(value ? "on" : "off");
  if (!noNotification && _signalOnChanged) {
    _signalOnChanged->dispatch(*this, _checked, _view ? _view->currentFrame() : 0, noSound);
  }
}

void Switch::_init() {
  AbstractSwitch::_init();
  if (_view) addChild(_view);
  setScale(ScaleManager::contentScaleFactor());
  Switch::setChecked(_checked, true, true);
}

}  // namespace pimora
