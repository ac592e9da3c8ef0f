/*
 * Runs one timed speed-up from a tap to its end and animates a ring alongside. The tap restarts
 * the timer, each tick moves the ring to a frame worked out from the count, and the timer's
 * completion schedules `_end`. Input is off from the tap until `_end`, so taps cannot start
 * overlapping runs. The ring's tween is identified by the address of `_ringTweenKey`.
 */
#include "screens/boardScreen/components/buttons/SpeedUpButton.h"

#include <cmath>
#include <vector>

#include "platform/anim/Ease.h"
#include "platform/anim/TweenEngine.h"
#include "platform/app/Context.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/ScaleManager.h"
#include "utils/managers/SoundsManager.h"

namespace pimora {

namespace {
/// Pause, buzz, pause, buzz, in milliseconds.
const std::vector<int> kEndPattern = {0, 200, 100, 200};
}  // namespace

SpeedUpButton::SpeedUpButton(platform::Context& context)
    : _context(context),
      _view(context.art().create(ART)),
      _timer(std::make_unique<platform::Timer>(context.scheduler(), TICK_MS, TIME_DURATION)) {
  if (!_view) _view = std::make_shared<platform::Clip>();
  addChild(_view);
  setScale(ScaleManager::contentScaleFactor());
  setMouseChildren(false);
  setRingFillingVisible(false);
  if (platform::Clip* r = ring()) r->gotoAndStop(1);
  _connections += onClick().add([this](platform::PointerEvent& e) { _clickHandler(e); });
  _connections += _timer->onTimer().add([this] { _timer_timerHandler(); });
  _connections += _timer->onComplete().add([this] { _timer_completeHandler(); });
}

SpeedUpButton::~SpeedUpButton() { dispose(); }

platform::Clip* SpeedUpButton::ring() const {
  return _view ? dynamic_cast<platform::Clip*>(_view->getChildByName("ringFilling").get())
               : nullptr;
}

int SpeedUpButton::frameOfTick(int n) {
  // The division must be done in doubles: tick 1 gives frame 3 and tick 10 gives 33, while a
  // whole-number step of 3 would only reach 90 after 30 ticks.
  return static_cast<int>(std::floor(n * (100.0 / TIME_DURATION)));
}

void SpeedUpButton::setRingFillingVisible(bool visible) {
  if (platform::Clip* r = ring()) r->setVisible(visible);
}

void SpeedUpButton::_animateRing(int frame, double seconds) {
  platform::Clip* r = ring();
  if (!r) return;
  // A tween still running is cancelled even for an immediate jump, or it would go on moving the
  // ring away from the new frame.
  _context.tweens().killTweensOf(static_cast<const void*>(&_ringTweenKey));
  if (seconds <= 0) {
    r->gotoAndStop(frame);
    return;
  }
  platform::TweenOptions options;
  options.ease = platform::eases::quartInOut;
  _context.tweens().value(
      r->currentFrame(), frame, seconds,
      [this](double f) {
        // The ring is looked up at each step instead of being captured, so no pointer to it is
        // kept between steps.
        if (platform::Clip* rr = ring()) rr->gotoAndStop(static_cast<int>(std::lround(f)));
      },
      options, &_ringTweenKey);
}

void SpeedUpButton::_clickHandler(platform::PointerEvent&) {
  if (!_timer) return;  // disposed
  SoundsManager::playSound(SoundsManager::CLICK);
  _animateRing(0, 0);
  setRingFillingVisible(true);
  setMouseEnabled(false);
  _timer->reset();
  _timer->start();
  // Set before the event, so a listener of ACTIVATED already finds `running()` true. `_end`
  // likewise restores its state before it announces DEACTIVATED.
  _running = true;
  dispatchEvent(ACTIVATED);
}

void SpeedUpButton::_timer_timerHandler() { _animateRing(frameOfTick(_timer->currentCount()), 1); }

void SpeedUpButton::_timer_completeHandler() {
  // The last tick starts a ring animation of one second, and this wait of 1000 ms gives it time to
  // play before `_end` hides the ring. A whole run thus lasts about 31 s.
  _endTimeout = _context.scheduler().setTimeout(END_DELAY_MS, [this] { _end(); });
}

void SpeedUpButton::_end() {
  _running = false;
  setMouseEnabled(true);
  setRingFillingVisible(false);
  _animateRing(0, 0);
  const nlohmann::json setting = LocalStorageManager::getInstance().getData("vibrations");
  // The type is tested before `get<bool>`, which throws on a value that is not a boolean; such a
  // setting counts as off.
  if (_context.services().vibration().available() && setting.is_boolean() && setting.get<bool>()) {
    _context.services().vibration().vibratePattern(kEndPattern);
  }
  dispatchEvent(DEACTIVATED);
}

void SpeedUpButton::dispose() {
  // The first call runs while the context lives (the button leaves the screen); the
  // destructor's call may come after the context is gone, so it touches nothing of it.
  if (!disposed()) {
    _context.tweens().killTweensOf(static_cast<const void*>(&_ringTweenKey));
    _timer.reset();  // a timer must not outlive its scheduler
  }
  _endTimeout.disconnect();
  AbstractSprite::dispose();
}

}  // namespace pimora
