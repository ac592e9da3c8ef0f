#pragma once

#include "platform/core/Geometry.h"

namespace pimora {

/// Where a picture's art goes on the board: the scale from design units to pixels and the
/// top-left corner of the art's box, centred in a view of width x height pixels.
struct PictureLayout {
  double scale = 0;
  platform::Point origin;

  /// The layout of art with box `area` (design units) at content scale k: k while the art
  /// leaves a margin of 230 k above and below it, smaller as the margin shrinks, and fitted
  /// into the view when the art is as tall as the view or taller. Invalid (scale 0) when the
  /// art has no size.
  static PictureLayout of(const platform::Rect& area, double width, double height, double k);
  bool valid() const;
  /// A length in design units as whole pixels of a layer (truncated, at least 0).
  int pixels(double length) const;
};

}  // namespace pimora
