#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/display/DamageList.h"
#include "platform/display/DisplayObject.h"

namespace pimora::platform {

class Stage;

/// Finds what changed on the stage since the last frame. Every drawn node keeps a record of
/// where and how it was drawn (its stage pixels, matrix, alpha, tint and revision); a node
/// whose look changed damages its old and its new area, a node that changed only in part
/// (invalidateRect) damages that part, and a subtree whose revision and place are the same
/// is passed over without a look inside. Nodes taken off report their last area to the
/// stage themselves. One collector (one renderer) per stage: the records live on the nodes.
class DamageCollector {
 public:
  /// Watches one node while damage is collected: the damage found before the walk passed it
  /// in drawing order lies under it (or was drawn before it), the rest above.
  struct Watch {
    /// The node to watch (in); ignored when it is not on the stage walked.
    const DisplayObject* node = nullptr;
    /// The walk reached the node (or passed over a subtree holding it).
    bool passed = false;
    /// The damage before the node; everything when its place in the order is unknown.
    DamageList below;

   private:
    friend class DamageCollector;
    static constexpr std::size_t kMaxDepth = 32;
    /// The node and its ancestors.
    std::array<const DisplayObject*, kMaxDepth> chain{};
    std::size_t depth = 0;
    bool onChain(const DisplayObject* n) const;
  };

  /// What changed inside faded groups (subtrees drawn through one surface for their alpha)
  /// that stayed in place: their surfaces can be drawn again there only. Fixed storage.
  struct GroupChanges {
    static constexpr std::size_t kMaxGroups = 8;
    struct Entry {
      const DisplayObject* node = nullptr;
      /// The node's revision as last recorded: what its surface shows when it was brought up
      /// to date in the last frame.
      std::uint64_t since = 0;
      /// The stage pixels that changed inside since then (nodes taken off included).
      DamageList inside;
    };
    std::array<Entry, kMaxGroups> entries{};
    std::size_t count = 0;
    /// The node's entry of this frame, if any.
    const Entry* find(const DisplayObject& node) const;
  };

  /// The first node in drawing order that is drawn this frame over at least `minArea` pixels
  /// and was not in the last, drawn straight into the frame (no ancestor drawn through a
  /// surface of its own), and what changed before and after it. Where nothing changed under
  /// it or over it, the frame can keep the last frame's pixels and draw the node and what
  /// follows it over them.
  struct Appearance {
    /// Nodes that appear over fewer pixels than this are passed over (set by the caller): what
    /// drawing over the last frame can spare is bounded by the node's area.
    std::int64_t minArea = 0;
    const DisplayObject* node = nullptr;
    /// Its stage pixels.
    PixelRect area;
    /// The damage found before it in drawing order (nodes taken off count as before).
    DamageList below;
    /// The old and new areas of the nodes after it that were drawn in the last frame.
    DamageList above;
  };

  /// Device pixels around a drawing that filtering and whole-pixel rounding may touch.
  static constexpr double kBleed = 2;

  /// How many separately drawn pieces a subtree has, counting up to 2 (an alpha on one piece
  /// needs no group).
  static int drawnPieces(const DisplayObject& node);
  /// Whether a node's alpha is put on its subtree as one group.
  static bool fadedAsGroup(const DisplayObject& node) {
    return node.alpha() < 1 && drawnPieces(node) > 1;
  }

  /// The node is drawn through one surface of its own (a bitmap cache or a group) under the
  /// matrix (local to device).
  static bool drawnAsOne(const DisplayObject& node, const Matrix& m);

  /// Adds the stage pixels to draw again to `damage` (inside `frame`) and records this frame;
  /// `afresh` records every node anew and damages the whole frame (a new frame surface).
  /// With a watch, also tells what of the damage lies under its node.
  /// With `groups`, also tells what changed inside each faded group whose matrix stayed and
  /// that has no tint or soft clip (its whole area is damaged all the same, as its alpha lies over
  /// all of it; to a watch, all of it lies under a watched node inside).
  /// With `appearance`, also tells the first node that appeared (see Appearance; its node stays
  /// null when none did, or when the whole frame is damaged afresh).
  static void collect(Stage& stage, const PixelRect& frame, DamageList& damage, bool afresh,
                      Watch* watch = nullptr, GroupChanges* groups = nullptr,
                      Appearance* appearance = nullptr);

 private:
  /// Compares a node with its record; returns the node's stage pixels now.
  /// What a walk of the stage reports besides the damage.
  struct Sinks {
    Watch* watch = nullptr;
    GroupChanges* groups = nullptr;
    Appearance* appearance = nullptr;
  };
  static PixelRect visit(DisplayObject& node, const Matrix& m, const PixelRect& view,
                         DamageList& damage, const Sinks& sinks);
  static PixelRect compare(DisplayObject& node, const Matrix& m, const PixelRect& view,
                           DamageList& damage, const Sinks& sinks);
  /// visit() of a node after the appearance: what it drew in the last frame and draws now goes
  /// above it.
  static PixelRect visitAbove(DisplayObject& node, const Matrix& m, const PixelRect& view,
                              DamageList& damage, const Sinks& sinks);
  /// A faded group that changed inside, in the same place: its children are compared into a
  /// group entry, and its whole old and new areas damaged. False when it cannot be (no room).
  static bool compareGroup(DisplayObject& node, const Matrix& m, const PixelRect& view,
                           DamageList& damage, const Sinks& sinks, PixelRect& bounds);
  /// Readies the watch for a walk of the stage; false when its node is not on it.
  static bool watchFrom(Stage& stage, Watch& watch);
  /// Records the node and its subtree afresh; returns its stage pixels.
  static PixelRect refresh(DisplayObject& node, const Matrix& m, const PixelRect& view);
  /// The node's clip cut into the view.
  static PixelRect clipView(const DisplayObject& node, const Matrix& m, const PixelRect& view);
  /// The pixels a local rectangle covers under the matrix, with the bleed, inside the view.
  static PixelRect area(const Rect& local, const Matrix& m, const PixelRect& view);
  static bool sameLook(const DisplayObject& node, const Matrix& m);
  static void record(DisplayObject& node, const Matrix& m);
};

}  // namespace pimora::platform
