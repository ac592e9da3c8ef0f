#include "utils/view/ScreenSnapshot.h"

#include <utility>

#include "platform/display/Container.h"
#include "platform/display/OpaqueCover.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"

namespace pimora {

namespace {

bool plainlyShown(const platform::DisplayObject& node) {
  return node.visible() && node.alpha() == 1 && !node.tint();
}

/// The node's clip, if any, leaves the stage's width x height whole.
bool clipsNothing(const platform::DisplayObject& node, int width, int height) {
  if (!node.clipRect()) return true;
  if (node.clipShape() != platform::ClipShape::Rectangle) return false;
  const platform::Rect clip = node.concatenatedMatrix().apply(*node.clipRect());
  return clip.x <= 0 && clip.y <= 0 && clip.right() >= width && clip.bottom() >= height;
}

/// Nothing after `node` in the drawing order, up to the stage, can show.
bool drawnLast(const platform::DisplayObject& node) {
  const platform::DisplayObject* child = &node;
  for (const platform::Container* parent = node.parent(); parent != nullptr;
       parent = child->parent()) {
    const auto& siblings = parent->children();
    bool after = false;
    for (const auto& sibling : siblings) {
      if (after && sibling->visible() && sibling->alpha() > 0) return false;
      if (sibling.get() == child) after = true;
    }
    child = parent;
  }
  return true;
}

/// The stage's last frame, when it shows `screen` alone, where it stands, as the screen would
/// be drawn on its own: the screen shown plainly and unclipped through every ancestor, and
/// nothing drawn over it.
std::shared_ptr<const platform::Surface> frameShowing(const platform::DisplayObject& screen,
                                                      int width, int height) {
  const platform::Stage* stage = screen.stage();
  if (stage == nullptr || stage->stageWidth() != width || stage->stageHeight() != height) {
    return nullptr;
  }
  std::shared_ptr<const platform::Surface> frame = stage->lastFrame();
  if (!frame || frame->width() != width || frame->height() != height) return nullptr;
  if (!(screen.concatenatedMatrix() == platform::Matrix{})) return nullptr;
  if (!plainlyShown(screen)) return nullptr;
  for (const platform::DisplayObject* up = screen.parent(); up != nullptr; up = up->parent()) {
    if (!plainlyShown(*up) || !clipsNothing(*up, width, height)) return nullptr;
  }
  return drawnLast(screen) ? frame : nullptr;
}

}  // namespace

platform::BitmapPtr ScreenSnapshot::take(platform::DisplayObject& screen, int width, int height,
                                         platform::Surface into) {
  if (width <= 0 || height <= 0) return nullptr;
  const platform::Matrix place =
      screen.parent() ? screen.parent()->concatenatedMatrix() : platform::Matrix{};
  if (!(place.a == 1 && place.b == 0 && place.c == 0 && place.d == 1)) return nullptr;
  const platform::PixelRect whole{0, 0, width, height};
  if (!platform::OpaqueCover().ofBody(screen, platform::Matrix{}).contains(whole)) return nullptr;
  const bool given = into.width() == width && into.height() == height;
  platform::Surface pixels = given ? std::move(into) : platform::Surface();
  if (const auto frame = frameShowing(screen, width, height)) {
    // The screen covers the frame alone: the frame already is its picture.
    if (given) {
      pixels.copyPixelsFrom(*frame);
    } else {
      pixels = frame->clone();
    }
  } else {
    if (!given) pixels = platform::Surface(width, height);
    if (pixels.empty()) return nullptr;
    platform::Renderer renderer;
    renderer.renderNode(screen, pixels, platform::Matrix{});
  }
  if (pixels.empty()) return nullptr;
  auto snapshot = std::make_shared<platform::Bitmap>(std::move(pixels));
  snapshot->setName("snapshot");
  snapshot->setOpaque(true);
  snapshot->setMouseEnabled(false);
  return snapshot;
}

}  // namespace pimora
