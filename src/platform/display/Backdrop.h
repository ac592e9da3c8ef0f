#pragma once

#include <memory>

#include "platform/display/DamageCollector.h"
#include "platform/display/DamageList.h"
#include "platform/display/DisjointRects.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {

class DisplayObject;

/// What lies under one node of the stage, kept from frame to frame for a node that changes its
/// look often over pixels that seldom change (see DisplayObject::keepsBackdrop): the frame's
/// pixels over the node's area with everything before the node in drawing order drawn and
/// nothing from the node up. While nothing under the node changes there, a frame puts these
/// pixels back and draws only from the node up.
class Backdrop {
 public:
  enum class Use {
    /// Draw the frame as usual.
    None,
    /// Put the kept pixels back over the damage in the area, then draw from the node up.
    Reuse,
    /// The whole area is drawn this frame: draw up to the node, keep, then draw the rest.
    Build,
  };

  /// The node last seen asking for a backdrop, while it lives.
  std::shared_ptr<DisplayObject> candidate() const { return candidate_.lock(); }
  /// A node asking for a backdrop was drawn straight into the frame.
  void offer(DisplayObject& node);
  /// What this frame does with the candidate, given the damage (as pieces) and what the
  /// collector saw under it.
  Use plan(const DisplayObject& node, const DamageCollector::Watch& watch,
           const DisjointRects& damage);
  /// The stage pixels kept.
  const PixelRect& area() const { return area_; }
  /// Copies the frame's pixels over the area.
  void keep(const Surface& frame);
  /// Puts the kept pixels back into the frame over the pieces (inside the area).
  void restore(Surface& frame, const DisjointRects& pieces) const;
  /// Forgets the pixels (the next use builds them again).
  void drop() { valid_ = false; }

 private:
  std::weak_ptr<DisplayObject> candidate_;
  /// The node the kept pixels lie under.
  const DisplayObject* owner_ = nullptr;
  PixelRect area_;
  Surface pixels_;
  bool valid_ = false;
};

}  // namespace pimora::platform
