#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/vo/ContentVO.h"
#include "platform/anim/Tween.h"
#include "platform/core/Connection.h"
#include "platform/display/Container.h"
#include "screens/boardScreen/emiters/FireworksEmiter.h"

namespace pimora {

namespace platform {
class Context;
}

/// The celebration of a finished picture, as one sequence that `stop` cancels: 40 still
/// stars and sparks scattered around the picture in the stars container, which fades in over
/// 5 s after 4 s, and five bursts of fireworks in the palette's first colours at random
/// points of the middle of the stage, from 1 s on. It draws nothing itself: the board owns
/// the stars container (at the bottom) and the fireworks emitter (above the glitter).
class Celebration {
 public:
  static constexpr int STARS_NO = 40;
  static constexpr double STARS_ALPHA = 0.4;
  /// Seconds of the stars' fade and of the wait before it.
  static constexpr double STARS_FADE_TIME = 5;
  static constexpr double STARS_FADE_DELAY = 4;
  static constexpr int FIREWORK_BURSTS = 5;
  /// Firework particles per burst and made for the celebration.
  static constexpr unsigned FIREWORKS_PER_BURST = 40;
  static constexpr unsigned FIREWORKS_POOL = 400;

  Celebration(platform::Context& context, platform::ContainerPtr starsCont,
              FireworksEmiterPtr fireworks);
  ~Celebration();
  Celebration(const Celebration&) = delete;
  Celebration& operator=(const Celebration&) = delete;

  /// Starts the stars and the bursts for `content`; `onStarsIn` runs when the stars have
  /// faded in. A running celebration is stopped first.
  void start(ContentVO& content, std::function<void()> onStarsIn);
  /// Cancels the bursts still to come and the fade, and removes every star. Safe twice.
  void stop();

 private:
  void _addStars(ContentVO& content, std::function<void()> onStarsIn);
  void _burst();

  platform::Context& _context;
  platform::ContainerPtr _starsCont;
  FireworksEmiterPtr _fireworks;
  std::vector<std::uint32_t> _colors;
  platform::Connections _bursts;
  platform::TweenPtr _starsTween;
};

}  // namespace pimora
