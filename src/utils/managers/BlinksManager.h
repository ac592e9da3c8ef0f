#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "screens/boardScreen/emiters/particles/Blink.h"
#include "screens/boardScreen/model/vo/BlinkVO.h"

namespace pimora::platform {
class Context;
}

namespace pimora {

/// The blinks of the open picture: a pool of BLINKS_NO blinks made once per picture, the
/// blinks handed out (oldest first), and the twinkle timer that steps them every 10 ms.
/// Static: one picture is open at a time. Every blink made by generateBlinks is either in
/// the pool or handed out until dispose.
class BlinksManager {
 public:
  /// A star's side in design units.
  static constexpr unsigned BLINK_STAR_SIZE = 30;
  /// A dot's side in design units.
  static constexpr unsigned BLINK_SIZE = 6;
  /// Blinks made per picture.
  static constexpr unsigned BLINKS_NO = 500;
  /// Period of the twinkle timer in milliseconds.
  static constexpr double TWINKLE_INTERVAL_MS = 10;
  /// Colour of the blinks when the picture names none.
  static constexpr std::uint32_t DEFAULT_BLINK_COLOR = 0xFFFFFF;
  /// The art piece drawn on star blinks.
  static constexpr const char* STAR_PIECE = "Star";

  /// Releases any earlier pool, makes BLINKS_NO blinks afresh (a star for r > 0.85, else a
  /// dot; sides scaled by the content scale factor; colours dealt from the palette in turn,
  /// white when it is empty) and starts the twinkle timer on the context's scheduler.
  static void generateBlinks(platform::Context& context,
                             const std::vector<std::uint32_t>& colorBlinksPalette);
  /// Hands out the pool's last blink, which joins the end of the in-use list. With the pool
  /// empty, retires the oldest in-use blink instead (off the display, back into the pool)
  /// and returns null; null too when nothing was generated.
  static BlinkPtr blink();
  /// Takes a handed-out blink back: it leaves the in-use list and the display and joins the
  /// end of the pool. Blinks already in the pool, or not of this pool, are left alone.
  static void backBlinkToArr(const Blink* blink);
  /// One record per in-use blink that belongs to a layer, in in-use order.
  static std::vector<BlinkVO> activeBlinks();
  /// Stops the twinkle timer.
  static void stop();
  /// Starts the twinkle timer, creating it on first use; does nothing before generateBlinks.
  static void start();
  /// Stops and drops the timer, disposes and detaches every blink and empties both lists;
  /// a second call does nothing.
  static void dispose();

  /// Blinks waiting in the pool.
  static std::size_t pooledCount();
  /// Blinks handed out.
  static std::size_t inUseCount();
  /// The handed-out blink at index (0 = oldest); null when out of range.
  static BlinkPtr inUseAt(std::size_t index);
  /// Whether the twinkle timer is running.
  static bool running();

  /// Back to the state before any generateBlinks (for test fixtures).
  static void resetForTests();

 private:
  struct State;
  static State& state();
  static void _timer_timerHandler();
};

}  // namespace pimora
