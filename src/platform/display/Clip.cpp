/*
 * Switches between frames by keeping one frame's node in the child list and the others only in
 * frames_. Both gotoAndStop overloads meet in the numbered one, which swaps the nodes and then
 * calls frameChanged.
 */
#include "platform/display/Clip.h"

#include <algorithm>
#include <utility>

namespace pimora::platform {

Clip::Clip() = default;

void Clip::addFrame(DisplayObjectPtr frame, std::string label) {
  if (!frame) return;
  frames_.push_back(Frame{std::move(frame), std::move(label)});
  if (current_ == 0) {
    // The first frame is shown at once, without a frameChanged call; later ones wait for
    // gotoAndStop.
    current_ = 1;
    addChild(frames_.front().node);
  }
}

const std::string& Clip::currentLabel() const {
  static const std::string kNone;
  return current_ > 0 ? frames_[current_ - 1].label : kNone;
}

void Clip::gotoAndStop(int frame) {
  if (frames_.empty()) return;
  frame = std::clamp(frame, 1, totalFrames());
  if (frame == current_) return;
  // The new frame takes the old one's depth; without it, it goes on top.
  const DisplayObjectPtr shown = frames_[current_ - 1].node;
  const int depth = getChildIndex(shown.get());
  current_ = frame;
  const DisplayObjectPtr next = frames_[frame - 1].node;
  // Two frames may share one node: it then stays attached, and only current_ changes before
  // frameChanged runs.
  if (depth >= 0 && next != shown) removeChildAt(depth);
  if (next != shown) addChildAt(next, depth >= 0 ? depth : numChildren());
  frameChanged(current_);
}

bool Clip::gotoAndStop(std::string_view label) {
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    if (frames_[i].label == label) {
      gotoAndStop(static_cast<int>(i) + 1);
      return true;
    }
  }
  return false;
}

DisplayObjectPtr Clip::frameAt(int frame) const {
  if (frame < 1 || frame > totalFrames()) return nullptr;
  return frames_[frame - 1].node;
}

}  // namespace pimora::platform
