/*
 * Walks a display tree, queues weak references to its vector nodes in tree order, and draws at
 * most a fixed number of them per scheduler step. `next_` is the cursor into `nodes_`, and the
 * work is done once it reaches the end. Until then each step asks for one more frame.
 */
#include "platform/art/VectorWarmUp.h"

#include <algorithm>

#include "platform/art/VectorNode.h"
#include "platform/core/Scheduler.h"
#include "platform/display/Container.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

namespace pimora::platform {

VectorWarmUp::VectorWarmUp(Scheduler& scheduler, const DisplayObject& root, int nodesPerFrame,
                           bool whileRootHidden)
    : scheduler_(scheduler), nodesPerFrame_(std::max(1, nodesPerFrame)) {
  if (whileRootHidden) {
    warmsHiddenRoot_ = true;
    hiddenRoot_ = root.weak_from_this();
  }
  collect(root);
  askForNextFrame();
}

// The pending frame callback holds a bare `this`, so it is cut before the members go.
VectorWarmUp::~VectorWarmUp() { stop(); }

void VectorWarmUp::stop() {
  nextFrame_.disconnect();
  next_ = nodes_.size();
}

void VectorWarmUp::add(const DisplayObject& root) {
  // A finished queue starts afresh. drawNext() empties the list but leaves the cursor, say at 5;
  // without the reset the first five new nodes would be skipped.
  if (done()) {
    nodes_.clear();
    next_ = 0;
  }
  collect(root);
  askForNextFrame();
}

void VectorWarmUp::collect(const DisplayObject& node) {
  if (const Container* container = node.asContainer()) {
    for (const auto& child : container->children()) {
      if (auto vector = std::dynamic_pointer_cast<VectorNode>(child)) nodes_.push_back(vector);
      collect(*child);
    }
  }
}

bool VectorWarmUp::showable(const DisplayObject& node) const {
  const Stage* stage = node.stage();
  if (stage == nullptr) return false;
  const std::shared_ptr<const DisplayObject> hidden = hiddenRoot_.lock();
  for (const DisplayObject* n = &node; n != nullptr; n = n->parent()) {
    // Only the hidden root's visible flag is waived; its alpha still counts, as do both on every
    // other ancestor.
    if (n->alpha() <= 0 || (!n->visible() && n != hidden.get())) return false;
  }
  if (!hidden) return true;
  // Under a hidden root, what lies off the stage is left for the renderer to draw if it ever
  // comes into view.
  const Rect onStage = node.getBounds(stage);
  return onStage.right() > 0 && onStage.bottom() > 0 && onStage.x < stage->stageWidth() &&
         onStage.y < stage->stageHeight();
}

void VectorWarmUp::drawNext() {
  // The separate flag tells a hidden root that has died from one that was never given; both leave
  // `hiddenRoot_` empty.
  if (warmsHiddenRoot_) {
    const std::shared_ptr<const DisplayObject> hidden = hiddenRoot_.lock();
    if (!hidden || hidden->visible()) {
      stop();
      return;
    }
  }
  int drawn = 0;
  while (drawn < nodesPerFrame_ && next_ < nodes_.size()) {
    const std::shared_ptr<VectorNode> node = nodes_[next_++].lock();
    // Passed-over nodes do not use up the frame's allowance, and they are not queued again.
    if (!node || node->renderedScale() > 0 || !showable(*node)) continue;
    const Matrix m = node->concatenatedMatrix();
    // The scale the renderer draws the node at.
    node->renderContent(std::max(m.scaleX(), m.scaleY()));
    ++drawn;
  }
  if (done()) nodes_.clear();
  askForNextFrame();
}

void VectorWarmUp::askForNextFrame() {
  nextFrame_.disconnect();
  if (done()) return;
  nextFrame_ = scheduler_.nextFrame([this] { drawNext(); });
}

}  // namespace pimora::platform
