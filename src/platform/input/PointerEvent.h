#pragma once

#include "platform/core/Geometry.h"

namespace pimora::platform {

class DisplayObject;

enum class PointerPhase { Down, Move, Up, Click };

/// A pointer event travelling from its target up to the stage. Handlers get
/// it by reference and may stop it.
struct PointerEvent {
  PointerPhase phase = PointerPhase::Move;
  double stageX = 0;
  double stageY = 0;
  /// The Ctrl key was held (reported with the press).
  bool ctrlKey = false;
  /// The primary button or finger is down (for moves).
  bool buttonDown = false;
  /// The deepest node hit (the stage when nothing else was).
  DisplayObject* target = nullptr;
  /// The node whose listeners are running now.
  DisplayObject* currentTarget = nullptr;

  /// Later nodes on the way up do not see the event; listeners of the current node still do.
  void stopPropagation() { propagationStopped = true; }
  /// Not even the remaining listeners of the current node see it.
  void stopImmediatePropagation() { propagationStopped = immediateStopped = true; }
  bool propagationStopped = false;
  bool immediateStopped = false;

  Point stagePoint() const { return {stageX, stageY}; }
};

}  // namespace pimora::platform
