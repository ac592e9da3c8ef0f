/*
 * Makes a switch that a tap can turn on but not off. Checking goes through setChecked, which ends
 * in callBack, where the owner can call uncheck on the other toggles. Unchecking has its own path,
 * which avoids callBack and hides the label. Label fades need the stage's tween engine; off a
 * stage the end value is set directly.
 */
#include "utils/view/ui/ToggleButton.h"

#include <utility>

#include "platform/anim/TweenEngine.h"
#include "platform/app/Context.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "utils/managers/LanguageManager.h"

namespace pimora {

ToggleButton::ToggleButton(platform::ClipPtr view, std::string copy, bool checked)
    : Switch(std::move(view), checked), _copy(std::move(copy)) {}

ToggleButton::~ToggleButton() = default;

platform::DisplayObjectPtr ToggleButton::_label() const {
  return _view ? _view->getChildByName("label_tfd") : nullptr;
}

void ToggleButton::setChecked(bool value, bool noNotification, bool noSound) {
  // A tap on a checked toggle arrives here as false and ends without sound or signal.
  if (!value) return;
  Switch::setChecked(true, noNotification, noSound);
  if (switchMode) _showLabel();
  // Also reached from set-up when the toggle is created checked, so a callBack set before then
  // runs once at that point.
  if (callBack) callBack(*this, true);
}

void ToggleButton::uncheck(bool noNotification, bool noSound) {
  Switch::setChecked(false, noNotification, noSound);
  _hideLabel();
}

void ToggleButton::updateHitAreaSize(double width, double height) {
  if (!_view) return;
  if (const platform::DisplayObjectPtr hit = _view->getChildByName("hitStage")) {
    hit->setWidth(width);
    hit->setHeight(height);
  }
}

void ToggleButton::_init() {
  const bool createdChecked = _checked;
  Switch::_init();
  if (auto* field = dynamic_cast<platform::TextField*>(_label().get())) {
    field->setText(LanguageManager::getCopy(_copy));
  }
  if (createdChecked) _showLabel();
  // setChecked(false) would return at once and leave the label showing, hence uncheck.
  if (!createdChecked) uncheck(true, true);
}

void ToggleButton::_showLabel() {
  const platform::DisplayObjectPtr label = _label();
  if (!label) return;
  label->setVisible(true);
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (!context) {
    label->setAlpha(1);
    return;
  }
  // A hide fade still running would otherwise pull alpha back towards 0.
  context->tweens().killTweensOf(label.get());
  context->tweens().to(label, LABEL_FADE, {{platform::TweenProperty::Alpha, 1}});
}

void ToggleButton::_hideLabel() {
  const platform::DisplayObjectPtr label = _label();
  if (!label) return;
  // The label vanishes here; the fade that follows is unseen and brings alpha down, ready for the
  // next fade in.
  label->setVisible(false);
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (!context) {
    label->setAlpha(0);
    return;
  }
  context->tweens().killTweensOf(label.get());
  context->tweens().to(label, LABEL_FADE, {{platform::TweenProperty::Alpha, 0}});
}

void ToggleButton::dispose() {
  // Comes before the base call, because the tweens are reached through the stage.
  if (const platform::DisplayObjectPtr label = _label(); label && stage() && stage()->context())
    stage()->context()->tweens().killTweensOf(label.get());
  Switch::dispose();
}

}  // namespace pimora
