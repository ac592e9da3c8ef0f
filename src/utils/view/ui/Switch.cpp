/*
 * Shows the base class's state as a labelled frame of the art and reports changes. Each setChecked
 * stores the state first, then moves the art, then dispatches onChanged, so listeners see the new
 * state and frame.
 */
#include "utils/view/ui/Switch.h"

#include <utility>

#include "utils/managers/ScaleManager.h"

namespace pimora {

Switch::Switch(platform::ClipPtr view, bool checked)
    : AbstractSwitch(checked), _view(std::move(view)) {
  setMouseChildren(false);
}

Switch::~Switch() = default;

platform::Clip* Switch::frames() const {
  if (!_view || _view->totalFrames() > 0) return _view.get();
  for (const platform::DisplayObjectPtr& child : _view->children()) {
    auto* clip = dynamic_cast<platform::Clip*>(child.get());
    if (clip && clip->totalFrames() > 0) return clip;
  }
  return _view.get();
}

void Switch::setChecked(bool value, bool noNotification, bool noSound) {
  AbstractSwitch::setChecked(value, noNotification, noSound);
  platform::Clip* states = frames();
  if (states) states->gotoAndStop(value ? "on" : "off");
  if (!noNotification && _signalOnChanged) {
    // Without art the frame is reported as 0.
    _signalOnChanged->dispatch(*this, _checked, states ? states->currentFrame() : 0, noSound);
  }
}

void Switch::_init() {
  AbstractSwitch::_init();
  if (_view) addChild(_view);
  setScale(ScaleManager::contentScaleFactor());
  // The qualified call skips overrides, so a subclass that ignores false still gets its art set to
  // "off".
  Switch::setChecked(_checked, true, true);
}

}  // namespace pimora
