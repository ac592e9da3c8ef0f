#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/app/Viewport.h"
#include "platform/core/Geometry.h"
#include "platform/display/Stage.h"
#include "platform/input/GestureEvent.h"

namespace pimora::platform {

/// Turns SDL mouse and touch events into the stage's pointer and gesture dispatches:
/// the left button or the first finger is the pointer (Ctrl reported with the press); the
/// wheel scrolls the list under the pointer, or else zooms about it (1.1 a notch,
/// Stage::dispatchWheel); a right-button drag pans; two fingers pan by
/// their centre's movement and zoom about it by their spread; a quick horizontal flick of
/// the pointer is a swipe, dispatched after the release. Continuous gestures come as Begin,
/// Updates and End; a wheel notch is a single Update. Mouse events that SDL makes up from
/// touches are ignored, so a touch counts once.
class InputMapper {
 public:
  /// A flick: released within this time of the press...
  static constexpr std::uint32_t kSwipeMaxMs = 300;
  /// ...having moved farther than this horizontally (stage pixels)...
  static constexpr double kSwipeMinDistance = 100;
  /// ...and more than this many times as far as vertically.
  static constexpr double kSwipeMinRatio = 2;
  /// The zoom factor of one wheel notch.
  static constexpr double kWheelZoomStep = Stage::kWheelZoomStep;

  explicit InputMapper(Stage& stage);

  /// Dispatches what the event means for the stage; false when it is not a pointer event.
  bool handle(const SDL_Event& event, const Viewport& viewport);

 private:
  struct Finger {
    SDL_FingerID id;
    Point position;
  };
  enum class Primary { None, Mouse, Finger };

  void press(Point p, std::uint32_t time);
  void release(Point p, std::uint32_t time);
  void gesture(GestureKind kind, GesturePhase phase, Point at, double scale = 1, double dx = 0,
               double dy = 0);
  void fingerDown(SDL_FingerID id, Point p, std::uint32_t time);
  void fingerMove(SDL_FingerID id, Point p);
  void fingerUp(SDL_FingerID id, Point p, std::uint32_t time);
  Finger* finger(SDL_FingerID id);
  /// The centre and spread of the first two fingers.
  void pairMetrics(Point& centre, double& spread) const;

  Stage& stage_;
  Primary primary_ = Primary::None;
  SDL_FingerID primaryFinger_ = 0;
  Point pressPoint_;
  std::uint32_t pressTime_ = 0;
  bool swipeCandidate_ = false;
  bool panning_ = false;
  Point panLast_;
  std::vector<Finger> fingers_;
  bool pinching_ = false;
  Point pairCentre_;
  double pairSpread_ = 0;
};

}  // namespace pimora::platform
