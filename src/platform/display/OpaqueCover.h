#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/display/DamageList.h"
#include "platform/display/DisplayObject.h"

namespace pimora::platform {

/// Finds the device pixels a subtree surely paints fully opaque, so that the renderer can
/// leave out what lies under them: an opaque surface put down one pixel per device pixel (or
/// an opaque solid rectangle), at full alpha, without tint, cut by the rectangular clips on
/// its way down. Of a container, the largest such piece found within a few levels below it.
/// The rectangle is rounded as the renderer rounds what it puts down on whole pixels.
class OpaqueCover {
 public:
  /// Levels looked into below the node asked about.
  static constexpr int kDepth = 4;

  virtual ~OpaqueCover() = default;

  /// The pixels `node` covers opaque when drawn under `m` (its own matrix included) at full
  /// alpha; empty when none is known. Hidden and faded nodes cover nothing.
  PixelRect of(DisplayObject& node, const Matrix& m, int depth = kDepth) const;
  /// As `of`, for the node's content and children only: its own alpha, tint and bitmap
  /// cache left out (what a bitmap cache of the node holds).
  PixelRect ofBody(DisplayObject& node, const Matrix& m, int depth = kDepth) const;

  /// The opaque pieces of the subtree, side by side as well as the largest: each child's as
  /// `of` finds them, looked into through containers (cut by their rectangular clips) up to
  /// `depth` levels. Appended to `out`, at most `limit` pieces.
  void pieces(DisplayObject& node, const Matrix& m, std::vector<PixelRect>& out, std::size_t limit,
              int depth = kDepth) const;

  /// The smallest rectangle holding every pixel of `area` outside `cover`: empty when `cover`
  /// holds all of it, the strip beside `cover` when `cover` spans the area across, else `area`.
  static PixelRect openPart(const PixelRect& area, const PixelRect& cover);
  /// Where an opaque surface content lands under `m` when put down on whole pixels (one
  /// surface pixel per device pixel, or one unfiltered pixel stretched); empty otherwise.
  static PixelRect placed(const RenderContent& content, const Matrix& m);

 protected:
  /// The pixels a cacheAsBitmap node's kept bitmap covers opaque under `m`; none by default.
  virtual PixelRect cached(DisplayObject& node, const Matrix& m) const;
};

}  // namespace pimora::platform
