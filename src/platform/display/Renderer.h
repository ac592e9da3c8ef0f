#pragma once

#include <cairo.h>

#include <memory>

#include "platform/display/DamageList.h"
#include "platform/display/DisplayObject.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {

class Stage;

/// The software compositor: turns a display tree into pixels with Cairo.
/// Per node it applies the transform, alpha, clip rectangle and tint, draws
/// leaves' RenderContent and reuses bitmap caches of unchanged subtrees.
///
/// - Alpha on a subtree of several drawn pieces composes them as one layer;
///   a single piece takes the alpha directly.
/// - A tint of amount t gives (1 - t) * colour + t * tint colour per pixel,
///   alpha kept.
/// - A surface drawn one pixel per device pixel is snapped to whole pixels
///   (and copied outright when opaque); clips that stay rectangles snap to
///   whole pixels too. Other transforms filter bilinearly when smoothing.
/// - Leaves get renderContent(device pixels per local unit, the larger axis)
///   and must not change the tree while they are asked.
/// - A cacheAsBitmap node is drawn from a bitmap of its subtree (content,
///   children and clip, at its device scale), rebuilt when its revision or
///   that scale changes, once the node is in the drawn area; its own
///   transform, alpha and tint apply on top.
/// - A tinted node, a faded one of several pieces, or one with an elliptic or
///   turned clip, is drawn as a group: a surface of device pixels kept per node
///   and drawn again only when the node, its tint, the size of its visible extent
///   or its matrix into that extent changed (a group moved by whole pixels keeps
///   its pixels). A faded group without tint or soft clip that only changed inside is
///   drawn again where it changed, bit for bit as if drawn whole.
/// - Under a child that covers the drawn area with opaque pixels on whole pixels
///   (see OpaqueCover), the node's content and earlier children are left out;
///   in the stage's frame, under one covering a side of it they are drawn only
///   beside it. A bitmap cache whose subtree covers it opaque is copied.
/// - Surfaces on whole pixels (of a translucent one whose drawn area is known, only that
///   area), solid pixels, and group and scratch surfaces put down go into their target through
///   pixman images kept between frames, with the pixels Cairo would give, where the target's
///   clip is whole-pixel rectangles; the rest goes through Cairo.
/// - A node fully tinted and drawn one pixel per device pixel is put down as the tint colour
///   through its surface's alpha, without a group (of a bitmap whose drawn area is known,
///   only that area).
/// - For a node that keeps a backdrop, drawn straight into the frame: the pixels under it are
///   kept, and while nothing under it changes, its area is drawn from it up over them.
/// - Where a node appeared (drawn straight into the frame) and nothing under it or drawn after
///   it changed, the frame keeps the last frame's pixels and draws from the node up over them
///   (when that saves a sizeable area: a cover laid over a still screen).
/// - A scaled or turned surface goes into its target through pixman (a close match of
///   Cairo's pixels, a hair off at some edge pixels), sampled through an image kept with the
///   surface, where the target's clip is whole-pixel rectangles; each pixel depends on the
///   surface's matrix alone, so a frame drawn in part equals the same frame drawn whole, bit
///   for bit. Elsewhere Cairo draws it; drawn into the stage's frame that way, it goes through
///   a scratch surface first, for the same reason.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Brings the frame (of the stage's size, reused between calls) up to date with the
  /// stage over `background` (straight ARGB). Only the damaged pixels are drawn again, each
  /// from the background up; a frame in which nothing changed draws nothing. One renderer
  /// per stage draws this way (the nodes keep its records).
  /// The stage keeps the frame as its last frame (Stage::lastFrame) while this renderer lives.
  const Surface& renderStage(Stage& stage, std::uint32_t background = 0xFF000000);
  /// The last frame.
  const Surface& frame() const { return frame_; }
  /// The pixels the last renderStage drew (empty when it drew nothing).
  const DamageList& damage() const { return damage_; }
  /// Pixels the last renderStage drew.
  std::int64_t pixelsDrawn() const { return damage_.pixelCount(); }
  /// Draws the whole frame every time, groups included, taking nothing from earlier frames
  /// but cacheAsBitmap caches (off by default).
  void setFullRedraw(bool on);
  bool fullRedraw() const { return fullRedraw_; }
  /// Group and scratch surfaces made so far (they are kept and reused between frames).
  std::uint64_t surfacesMade() const;
  /// Times a group surface was drawn afresh.
  std::uint64_t groupsBuilt() const;
  /// Times a group surface was drawn again only where something inside it changed.
  std::uint64_t groupsPatched() const;
  /// Frames drawn from a node up over the pixels kept under it, and times those were drawn
  /// anew (see DisplayObject::keepsBackdrop).
  std::uint64_t backdropsReused() const;
  std::uint64_t backdropsBuilt() const;
  /// Frames drawn in part over the last frame's pixels from a node that appeared up.
  std::uint64_t appearancesOverLastFrame() const;

  /// Renders a subtree into a surface with a matrix (node local -> target
  /// pixels, in place of the node's own transform), on top of what the
  /// surface holds. The node's alpha, tint and clip apply; its visibility is
  /// not asked. smoothing picks bilinear or nearest filtering for scaled bitmaps.
  void renderNode(DisplayObject& node, Surface& target, const Matrix& matrix,
                  bool smoothing = true);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Surface frame_;
  /// frame_, handed to the stages drawn: it expires with the renderer.
  std::shared_ptr<const Surface> frameHandle_;
  DamageList damage_;
  bool fullRedraw_ = false;
  /// The nodes' records describe the frame held (false before the first frame, after a new
  /// frame surface, a new background or whole-frame redraws).
  bool recordsValid_ = false;
  std::uint32_t background_ = 0;
};

}  // namespace pimora::platform
