/*
 * Shows a tag's copy as text and colours it by tinting the whole node. A tap leaves the state
 * alone and just dispatches it; the listener is expected to answer with setChecked, which updates
 * the base, starts the colour change and, unless told not to, dispatches as well. A new colour
 * change replaces a running one, so one tween at most drives the tint.
 */
#include "screens/homeScreen/components/tags/TagButton.h"

#include <cmath>
#include <utility>

#include "platform/anim/Ease.h"
#include "platform/anim/TweenEngine.h"
#include "platform/app/Context.h"
#include "platform/display/Stage.h"
#include "screens/homeScreen/components/tags/TagLabels.h"
#include "utils/managers/LanguageManager.h"

namespace pimora {
namespace {

// Blends each 8-bit channel on its own and rounds it. Halfway from 0x4DCBD2 to 0xFB72A9 the
// channels are 164, 159 and 190, giving 0xA49FBE. t must stay within 0 to 1, or a channel could
// spill into its neighbour.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t) {
  auto channel = [&](int shift) {
    const double ca = (a >> shift) & 0xFF;
    const double cb = (b >> shift) & 0xFF;
    return static_cast<std::uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

}  // namespace

TagButton::TagButton(std::string tagName) : AbstractSwitch(false), _tagName(std::move(tagName)) {}
TagButton::~TagButton() = default;

void TagButton::_init() {
  if (auto text = TagLabels::label(LanguageManager::getCopy(_tagName), FONT_SIZE)) {
    addChild(text);
  }
  AbstractSwitch::_init();
}

void TagButton::setChecked(bool value, bool noNotification, bool noSound) {
  AbstractSwitch::setChecked(value, noNotification, noSound);
  _tintTo(value ? SELECTED_COLOR : UNSELECTED_COLOR);
  if (!noNotification && _signalOnChanged) {
    // Raised just for the dispatch: a listener that calls setChecked silently from inside it does
    // not reach this block and leaves the flag as it is.
    _notifyingAfterClick = !noSound;
    _signalOnChanged->dispatch(*this, value, value, noSound);
    _notifyingAfterClick = false;
  }
}

bool TagButton::unselectedAtRest() const {
  const bool turning = _tintTween && _tintTween->active();
  // A tag that has no tint yet does not count as at rest.
  return !_checked && !turning && tint() && tint()->rgb == UNSELECTED_COLOR;
}

void TagButton::_tintTo(std::uint32_t rgb) {
  if (_tintTween) {
    _tintTween->kill();
    _tintTween.reset();
  }
  // The colour change starts from what the tag shows now.
  _fromColor = tint() ? tint()->rgb : UNSELECTED_COLOR;
  _targetColor = rgb;
  platform::Context* context = stage() ? stage()->context() : nullptr;
  // Off the stage there is no tween engine to run the change, and with equal colours nothing to
  // animate, so the tint is set at once.
  if (!context || _fromColor == rgb) {
    setTint(platform::Tint{rgb, 1});
    return;
  }
  platform::TweenOptions options;
  options.ease = platform::eases::quartIn;
  _tintTween = context->tweens().value(
      0, 1, TINT_TIME,
      [this](double t) {
        setTint(platform::Tint{mix(_fromColor, _targetColor, t), 1});
      },
      options, this);
}

void TagButton::_clickHandler(platform::PointerEvent&) {
  if (_signalOnChanged) _signalOnChanged->dispatch(*this, _checked, _checked, false);
}

void TagButton::dispose() {
  // The tween's step writes to this tag, so it is stopped before the base is torn down.
  if (_tintTween) {
    _tintTween->kill();
    _tintTween.reset();
  }
  AbstractSwitch::dispose();
}

}  // namespace pimora
