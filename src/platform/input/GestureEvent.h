#pragma once

#include "platform/core/Geometry.h"

namespace pimora::platform {

class DisplayObject;

enum class GestureKind { Swipe, Zoom, Pan, Wheel };
enum class GesturePhase { Begin, Update, End };
enum class SwipeDirection { Left, Right, Up, Down };

/// A gesture, dispatched to the node under its point and bubbling to the stage.
struct GestureEvent {
  GestureKind kind = GestureKind::Pan;
  GesturePhase phase = GesturePhase::Update;
  /// Stage point of the gesture (zoom centre, or the pointer for pan and swipe).
  double stageX = 0;
  double stageY = 0;
  /// Zoom: the scale factor of this step (1.1 = 10 % larger).
  double scale = 1;
  /// Pan: the movement of this step in stage pixels.
  double dx = 0;
  double dy = 0;
  /// Wheel: the notches turned (fractions on smooth wheels); positive is away from the user.
  double notches = 0;
  /// Swipe: its direction. offsetX / offsetY are -1, 0 or 1 as in the direction.
  SwipeDirection direction = SwipeDirection::Left;
  int offsetX() const { return direction == SwipeDirection::Left ? -1 : direction == SwipeDirection::Right ? 1 : 0; }
  int offsetY() const { return direction == SwipeDirection::Up ? -1 : direction == SwipeDirection::Down ? 1 : 0; }

  DisplayObject* target = nullptr;
  DisplayObject* currentTarget = nullptr;
  void stopPropagation() { propagationStopped = true; }
  void stopImmediatePropagation() { propagationStopped = immediateStopped = true; }
  bool propagationStopped = false;
  bool immediateStopped = false;

  Point stagePoint() const { return {stageX, stageY}; }
};

}  // namespace pimora::platform
