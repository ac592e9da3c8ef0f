#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/ArcShape.h"
#include "platform/display/Clip.h"

namespace pimora::platform {

/// A progress ring drawn by code: a Clip of `frames` frames whose child named "bkgn" is an
/// arc centred on the clip's origin. Frame p shows the ring filled to p / frames of the
/// circle, clockwise from the top; frame 1 stands for an empty ring. The frames share one
/// empty marker node, so a ring of 100 frames costs one arc bitmap.
///
/// In art, a group with `data-ring="N"` becomes one, with `data-ring-radius` (to the middle of
/// the stroke) and `data-ring-width` in the group's units and its `fill` as the arc colour
/// (white when absent); the group's other drawing stays beneath the arc.
class RingClip : public Clip {
 public:
  static constexpr const char* ARC_NAME = "bkgn";

  RingClip(int frames, double radius, double strokeWidth, std::uint32_t rgb = 0xFFFFFF);

  /// The share of the circle frame `frame` shows (0 for frame 1, 1 for the last).
  static double fractionOf(int frame, int totalFrames);
  /// The arc node (also the child named "bkgn").
  const ArcShapePtr& arc() const { return arc_; }

 protected:
  void frameChanged(int frame) override;

 private:
  ArcShapePtr arc_;
};

using RingClipPtr = std::shared_ptr<RingClip>;

}  // namespace pimora::platform
