#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace pimora::platform {

/// A node with ordered children: index 0 is drawn first (at the bottom).
class Container : public DisplayObject {
 public:
  Container();
  ~Container() override;

  /// Adds on top; a child that has a parent is taken from it first, one that
  /// is already here moves to the top. Returns the child, or null (with a log
  /// line) when the child is this container, one of its ancestors or a stage.
  DisplayObjectPtr addChild(DisplayObjectPtr child);
  /// Inserts at a depth (clamped to 0..numChildren; a child already here moves
  /// to the depth clamped to 0..numChildren-1). Returns the child or null, as addChild.
  DisplayObjectPtr addChildAt(DisplayObjectPtr child, int index);
  /// Removes a child; returns it (null when it is not a child).
  DisplayObjectPtr removeChild(const DisplayObject* child);
  /// Removes the child at index; null when out of range.
  DisplayObjectPtr removeChildAt(int index);
  /// Removes the children from begin to end inclusive (default: all).
  void removeChildren(int begin = 0, int end = -1);
  DisplayObjectPtr getChildAt(int index) const;
  /// The first child with the name, or null.
  DisplayObjectPtr getChildByName(std::string_view name) const;
  /// Index of a child, -1 when it is not one.
  int getChildIndex(const DisplayObject* child) const;
  /// Moves a child to a depth (clamped).
  void setChildIndex(const DisplayObject* child, int index);
  /// True for this container itself and every node below it.
  bool contains(const DisplayObject* node) const;
  int numChildren() const { return static_cast<int>(children_.size()); }
  /// Grows the room kept for children by `extra`, so that many more can be added later
  /// without allocating (pools whose members fly as children reserve their room once).
  void reserveChildren(std::size_t extra);
  const std::vector<DisplayObjectPtr>& children() const { return children_; }

  /// When false, children are never hit targets: a hit on a child makes this
  /// container the target (default true).
  bool mouseChildren() const { return mouseChildren_; }
  void setMouseChildren(bool on) { mouseChildren_ = on; }

  Rect contentBounds() const override;
  Rect drawnContentBounds() const override;
  Container* asContainer() override { return this; }
  const Container* asContainer() const override { return this; }

 protected:
  bool hitChildren() const override { return true; }

 private:
  std::vector<DisplayObjectPtr> children_;
  bool mouseChildren_ = true;
};

using ContainerPtr = std::shared_ptr<Container>;

}  // namespace pimora::platform
