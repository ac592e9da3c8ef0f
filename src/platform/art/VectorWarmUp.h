#pragma once

#include <memory>
#include <vector>

#include "platform/core/Connection.h"

namespace pimora::platform {

class DisplayObject;
class Scheduler;
class VectorNode;

/// Draws the kept bitmaps of the vector nodes under a root before they are first shown, a few
/// nodes a frame, at the scale they are shown at: a screen sliding in then does not draw the
/// art of its buttons in the frames in which they come into view. Nodes already drawn, hidden
/// or gone are passed over; nodes added to the root later are looked for only when asked (`add`).
///
/// A screen kept hidden while another one covers it (coming in under one that leaves) is warmed
/// up `whileRootHidden`: its own hidden flag is not asked, only nodes that lie on the stage are
/// drawn, and the drawing stops once the screen shows (from then on the renderer draws what
/// comes into view).
class VectorWarmUp {
 public:
  VectorWarmUp(Scheduler& scheduler, const DisplayObject& root, int nodesPerFrame = 1,
               bool whileRootHidden = false);
  ~VectorWarmUp();
  VectorWarmUp(const VectorWarmUp&) = delete;
  VectorWarmUp& operator=(const VectorWarmUp&) = delete;

  /// Also draws the vector nodes under another root (or under a root again, once it holds
  /// more), after those still waiting.
  void add(const DisplayObject& root);
  /// Draws the next nodes now (the frame's step; tests call it by hand too).
  void drawNext();
  /// Nothing is left to draw.
  bool done() const { return next_ >= nodes_.size(); }
  /// Stops drawing (what was drawn stays).
  void stop();

 private:
  void collect(const DisplayObject& node);
  void askForNextFrame();
  /// The node would be drawn now (or, warming a hidden root, once the root shows).
  bool showable(const DisplayObject& node) const;

  Scheduler& scheduler_;
  int nodesPerFrame_;
  /// The hidden root warmed up (whileRootHidden), else empty.
  std::weak_ptr<const DisplayObject> hiddenRoot_;
  bool warmsHiddenRoot_ = false;
  std::vector<std::weak_ptr<VectorNode>> nodes_;
  std::size_t next_ = 0;
  Connection nextFrame_;
};

}  // namespace pimora::platform
