#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Container.h"

namespace pimora::platform {

/// A container with frames, numbered from 1. Only the current frame's node
/// is a child (on top of the permanent children); the others wait aside.
/// A clip without frames is a plain container of named children.
class Clip : public Container {
 public:
  Clip();
  /// Adds a frame; `label` may be empty.
  void addFrame(DisplayObjectPtr frame, std::string label = {});
  int totalFrames() const { return static_cast<int>(frames_.size()); }
  /// 1-based; 0 when the clip has no frames.
  int currentFrame() const { return current_; }
  /// Label of the current frame, empty when none.
  const std::string& currentLabel() const;
  /// Shows frame n (clamped to 1..totalFrames).
  void gotoAndStop(int frame);
  /// Shows the first frame with the label; false (and no change) when none has it.
  bool gotoAndStop(std::string_view label);
  /// The node of frame n (1-based), null when out of range.
  DisplayObjectPtr frameAt(int frame) const;

 protected:
  /// Runs after the clip moved to another frame (clips drawn by code redraw here).
  virtual void frameChanged(int /*frame*/) {}

 private:
  struct Frame {
    DisplayObjectPtr node;
    std::string label;
  };
  std::vector<Frame> frames_;
  int current_ = 0;
};

using ClipPtr = std::shared_ptr<Clip>;

}  // namespace pimora::platform
