/*
 * Shows progress by filling one arc to the share of the clip that the current frame has reached;
 * the frames themselves hold nothing but a shared empty marker.
 */
#include "platform/art/RingClip.h"

#include <algorithm>

#include "platform/display/Container.h"

namespace pimora::platform {

RingClip::RingClip(int frames, double radius, double strokeWidth, std::uint32_t rgb)
    : arc_(std::make_shared<ArcShape>(radius, strokeWidth, rgb)) {
  arc_->setName(ARC_NAME);
  addChild(arc_);
  const auto marker = std::make_shared<Container>();
  for (int i = 0; i < std::max(1, frames); ++i) addFrame(marker);
}

double RingClip::fractionOf(int frame, int totalFrames) {
  // Frame 1 counts as empty, not as 1 / total: of 4 frames, frame 1 gives 0 and frame 2 gives 0.5.
  if (totalFrames <= 1 || frame <= 1) return 0;
  return std::min(1.0, static_cast<double>(frame) / totalFrames);
}

void RingClip::frameChanged(int frame) { arc_->setFraction(fractionOf(frame, totalFrames())); }

}  // namespace pimora::platform
