#pragma once

#include <cairo.h>

#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {

class Stage;

/// The software compositor: turns a display tree into pixels with Cairo.
/// Per node it applies the transform, alpha, clip rectangle and tint, draws
/// leaves' RenderContent and reuses bitmap caches of unchanged subtrees.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Renders the whole stage into a frame of the stage's size (reused
  /// between calls), cleared to `background` (straight ARGB) first.
  const Surface& renderStage(Stage& stage, std::uint32_t background = 0xFF000000);
  /// The last frame.
  const Surface& frame() const { return frame_; }

  /// Renders a subtree into a surface with a matrix (node local -> target
  /// pixels), on top of what the surface holds. smoothing picks bilinear or
  /// nearest filtering for scaled bitmaps.
  void renderNode(DisplayObject& node, Surface& target, const Matrix& matrix,
                  bool smoothing = true);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Surface frame_;
};

}  // namespace pimora::platform
