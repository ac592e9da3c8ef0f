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

  /// Adds on top; a child that has a parent is taken from it first. Returns the child.
  DisplayObjectPtr addChild(DisplayObjectPtr child);
  /// Inserts at a depth (clamped to 0..numChildren). Returns the child.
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
  bool contains(const DisplayObject* node) const;
  int numChildren() const { return static_cast<int>(children_.size()); }
  const std::vector<DisplayObjectPtr>& children() const { return children_; }

  /// When false, children are never hit targets: a hit on a child makes this
  /// container the target (default true).
  bool mouseChildren() const { return mouseChildren_; }
  void setMouseChildren(bool on) { mouseChildren_ = on; }

  Rect contentBounds() const override;

 protected:
  bool hitChildren() const override { return true; }

 private:
  std::vector<DisplayObjectPtr> children_;
  bool mouseChildren_ = true;
};

using ContainerPtr = std::shared_ptr<Container>;

}  // namespace pimora::platform
