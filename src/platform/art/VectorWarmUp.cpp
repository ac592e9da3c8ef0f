#include "platform/art/VectorWarmUp.h"

#include <algorithm>

#include "platform/art/VectorNode.h"
#include "platform/core/Scheduler.h"
#include "platform/display/Container.h"
#include "platform/display/DisplayObject.h"

namespace pimora::platform {

namespace {

/// Shown when drawn now: on the stage, and neither it nor an ancestor hidden or transparent.
bool showable(const DisplayObject& node) {
  if (node.stage() == nullptr) return false;
  for (const DisplayObject* n = &node; n != nullptr; n = n->parent()) {
    if (!n->visible() || n->alpha() <= 0) return false;
  }
  return true;
}

}  // namespace

VectorWarmUp::VectorWarmUp(Scheduler& scheduler, const DisplayObject& root, int nodesPerFrame)
    : scheduler_(scheduler), nodesPerFrame_(std::max(1, nodesPerFrame)) {
  collect(root);
  askForNextFrame();
}

VectorWarmUp::~VectorWarmUp() { stop(); }

void VectorWarmUp::stop() {
  nextFrame_.disconnect();
  next_ = nodes_.size();
}

void VectorWarmUp::add(const DisplayObject& root) {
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

void VectorWarmUp::drawNext() {
  int drawn = 0;
  while (drawn < nodesPerFrame_ && next_ < nodes_.size()) {
    const std::shared_ptr<VectorNode> node = nodes_[next_++].lock();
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
