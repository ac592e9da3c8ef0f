#pragma once

#include <memory>

#include "platform/core/Connection.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Scheduler.h"
#include "platform/display/Clip.h"
#include "utils/view/AbstractSprite.h"

namespace pimora {

namespace platform {
class Context;
}  // namespace platform

/// The speed-up button over its art (`BrushBtn`, whose `ringFilling` is a ring of 100
/// frames). A tap speeds the glitter up for TIME_DURATION seconds, shown by the ring filling
/// once a second; ACTIVATED is announced at the tap and DEACTIVATED a second after the last
/// tick, with a short vibration when the device and the "vibrations" setting allow it.
class SpeedUpButton : public AbstractSprite, public platform::EventDispatcher {
 public:
  static constexpr int TIME_DURATION = 30;
  static constexpr const char* ACTIVATED = "speedy up button activated";
  static constexpr const char* DEACTIVATED = "speed up button deactivated";
  /// The art piece.
  static constexpr const char* ART = "BrushBtn";
  /// The timer's period and the pause after its last tick, in milliseconds.
  static constexpr double TICK_MS = 1000;
  static constexpr double END_DELAY_MS = 1000;

  /// Builds the art from the context's library and the timer on its scheduler; the
  /// context must outlive the button.
  explicit SpeedUpButton(platform::Context& context);
  ~SpeedUpButton() override;

  /// Shows or hides the ring.
  void setRingFillingVisible(bool visible);
  /// A speed-up is under way: from the tap until DEACTIVATED.
  bool running() const { return _running; }
  const platform::ClipPtr& view() const { return _view; }
  /// The ring clip (null when the art lacks it).
  platform::Clip* ring() const;
  /// The ring frame of tick n: the whole part of n x (100 / TIME_DURATION).
  static int frameOfTick(int n);
  /// Stops the ring's animation, the timer and a pending end; stops listening. Safe twice.
  void dispose() override;

 private:
  void _clickHandler(platform::PointerEvent& event);
  void _timer_timerHandler();
  void _timer_completeHandler();
  void _end();
  void _animateRing(int frame, double seconds);

  platform::Context& _context;
  platform::ClipPtr _view;
  std::unique_ptr<platform::Timer> _timer;
  platform::Connection _endTimeout;
  int _ringTweenKey = 0;
  bool _running = false;
};

}  // namespace pimora
