#pragma once

#include <functional>

#include "platform/display/Clip.h"
#include "utils/view/AbstractSprite.h"

namespace pimora {

/// The tutorial's painting-mode tip (art `TriggerPaintingModeTut`): a bubble hanging from
/// its top centre, the view's origin, with the explanation of both painting modes and an
/// `understandBtn` button. The board places it under the painting-mode switch.
class PaintingModeTip : public AbstractSprite {
 public:
  static constexpr const char* ART = "TriggerPaintingModeTut";
  /// Seconds before the tip rises into place, and the rise's length.
  static constexpr double APPEAR_DELAY = 0.5;
  static constexpr double APPEAR_TIME = 0.5;

  /// `onUnderstand` runs on each click of the button, after the click sound.
  explicit PaintingModeTip(std::function<void()> onUnderstand);

  /// Starts transparent at (x, restY + drop) and, after APPEAR_DELAY, rises to restY
  /// while fading in over APPEAR_TIME (quadratic ease-out). Off stage it is put at its end.
  void appear(double x, double restY, double drop);

  /// The art; null before set-up or when the piece is missing.
  const platform::ClipPtr& art() const { return _art; }
  void dispose() override;

 protected:
  void _init() override;
  void _addEventListeners() override;

 private:
  void _understandBtn_clickHandler();

  std::function<void()> _onUnderstand;
  platform::ClipPtr _art;
  platform::DisplayObjectPtr _understandBtn;
};

}  // namespace pimora
