/*
 * Keeps an ordered child list in step with each child's parent_ pointer, which the lookups and
 * ancestor walks rely on. Adding and removing funnel into addChildAt and removeChildAt, which
 * change the list before calling attach or detach on the child. Removal listeners may change the
 * tree in the middle of a call, so positions and parents are looked up again after they have run.
 * The bounds methods fold the children's boxes into this node's own space.
 */
#include "platform/display/Container.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/display/Stage.h"

namespace pimora::platform {

Container::Container() = default;

Container::~Container() {
  for (const DisplayObjectPtr& child : children_) {
    child->parent_ = nullptr;
    // Only a dying stage has children that are still on a stage.
    if (child->stage_) child->forgetStage();
  }
}

DisplayObjectPtr Container::addChild(DisplayObjectPtr child) {
  return addChildAt(std::move(child), numChildren());
}

DisplayObjectPtr Container::addChildAt(DisplayObjectPtr child, int index) {
  if (!child) return nullptr;
  // Starting at this container covers adding it to itself; going on up the parents prevents a
  // cycle, which would make walks like this one endless.
  for (const DisplayObject* p = this; p; p = p->parent_) {
    if (p == child.get()) {
      log::warn("addChild: refused to add a node to itself or to one of its descendants");
      return nullptr;
    }
  }
  // A stage is recognised by its stage_ pointing to itself.
  if (static_cast<const DisplayObject*>(child->stage_) == child.get()) {
    log::warn("addChild: refused to add a stage to a container");
    return nullptr;
  }
  // A child already here is only reordered, so it is neither detached nor attached again.
  if (child->parent_ == this) {
    setChildIndex(child.get(), index);
    return child;
  }
  // Leaving the old parent runs removal listeners, which may park the child
  // somewhere again; take it out once more, then give up.
  for (int attempt = 0; child->parent_ && attempt < 2; ++attempt) {
    child->parent_->removeChild(child.get());
  }
  if (child->parent_) {
    log::warn("addChild: the child was re-parented while leaving its old parent");
    return nullptr;
  }
  // Clamped only now, because listeners run by the removal above may have changed the number of
  // children.
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, child);
  touchSubtree();
  child->attach(this, stage_);
  return child;
}

DisplayObjectPtr Container::removeChild(const DisplayObject* child) {
  const int index = getChildIndex(child);
  return index < 0 ? nullptr : removeChildAt(index);
}

DisplayObjectPtr Container::removeChildAt(int index) {
  if (index < 0 || index >= numChildren()) return nullptr;
  // Its last area is told while it is still in its place in the order.
  children_[index]->forgetDrawing();
  // Taking over the pointer keeps the child alive through erase and detach, even when the list
  // held the last reference.
  DisplayObjectPtr child = std::move(children_[index]);
  children_.erase(children_.begin() + index);
  touchSubtree();
  child->detach();
  return child;
}

void Container::removeChildren(int begin, int end) {
  const int last = numChildren() - 1;
  // A negative end means the last child. With 5 children, the defaults 0 and -1 become 0 to 4; in
  // an empty container end becomes -1 and nothing is removed.
  if (end < 0 || end > last) end = last;
  begin = std::max(begin, 0);
  if (begin > end) return;
  // Removal listeners may change the list: remove the nodes that were chosen.
  const std::vector<DisplayObjectPtr> doomed(children_.begin() + begin,
                                             children_.begin() + end + 1);
  // Removing by node rather than by index skips those a listener has already taken out, as
  // removeChild then finds no index.
  for (const DisplayObjectPtr& child : doomed) removeChild(child.get());
}

DisplayObjectPtr Container::getChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[index];
}

DisplayObjectPtr Container::getChildByName(std::string_view name) const {
  for (const DisplayObjectPtr& child : children_) {
    if (child->name() == name) return child;
  }
  return nullptr;
}

int Container::getChildIndex(const DisplayObject* child) const {
  if (!child || child->parent_ != this) return -1;
  for (int i = 0; i < numChildren(); ++i) {
    if (children_[i].get() == child) return i;
  }
  return -1;
}

void Container::setChildIndex(const DisplayObject* child, int index) {
  const int from = getChildIndex(child);
  if (from < 0) return;
  const int to = std::clamp(index, 0, numChildren() - 1);
  if (from == to) return;
  // Everything between the old and the new depth is drawn again over the child's area.
  children_[from]->forgetDrawing();
  const auto first = children_.begin();
  // Rotating shifts the nodes in between by one place and keeps their order. With A B C D, moving
  // index 1 to 3 gives A C D B; moving index 3 to 1 gives A D B C.
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else {
    std::rotate(first + to, first + from, first + from + 1);
  }
  touchSubtree();
}

bool Container::contains(const DisplayObject* node) const {
  for (const DisplayObject* p = node; p; p = p->parent_) {
    if (p == this) return true;
  }
  return false;
}

Rect Container::contentBounds() const {
  Rect bounds = ownBounds();
  for (const DisplayObjectPtr& child : children_) {
    // The child's box is in its own space, so its matrix brings it into this one before joining.
    bounds = bounds.united(child->localMatrix().apply(child->contentBounds()));
  }
  return clipRect() ? bounds.intersected(*clipRect()) : bounds;
}

Rect Container::drawnContentBounds() const {
  Rect bounds = drawnBounds();
  for (const DisplayObjectPtr& child : children_) {
    bounds = bounds.united(child->localMatrix().apply(child->drawnContentBounds()));
  }
  return clipRect() ? bounds.intersected(*clipRect()) : bounds;
}

void Container::reserveChildren(std::size_t extra) {
  // Counts from the capacity, not the size, so reservations add up: 10 and then 20 on a new
  // container leave room for at least 30.
  children_.reserve(std::max(children_.capacity(), children_.size()) + extra);
}

}  // namespace pimora::platform
