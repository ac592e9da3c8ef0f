#pragma once

#include "platform/display/Clip.h"
#include "utils/view/AbstractSprite.h"

namespace pimora {

/// The tutorial's speed-up tip (art `SpeedUpTut`): a bubble left of its origin, its arrow
/// pointing right at the speed-up button, which the board places at the tip's origin.
class SpeedUpTip : public AbstractSprite {
 public:
  static constexpr const char* ART = "SpeedUpTut";
  /// The name the board finds the tip by in its special buttons container.
  static constexpr const char* NAME = "speedUp";
  /// Seconds before the tip slides into place, and the slide's length.
  static constexpr double APPEAR_DELAY = 1.2;
  static constexpr double APPEAR_TIME = 0.5;
  /// Design pixels between the arrow's point and the origin, for the button itself.
  static constexpr double BUTTON_GAP = 70;

  SpeedUpTip();

  /// Starts transparent at (restX - shift, y) and, after APPEAR_DELAY, slides right to
  /// restX while fading in over APPEAR_TIME (quadratic ease-out). Off stage it is put at
  /// its end.
  void appear(double restX, double y, double shift);

  const platform::ClipPtr& art() const { return _art; }
  void dispose() override;

 protected:
  void _init() override;

 private:
  platform::ClipPtr _art;
};

}  // namespace pimora
