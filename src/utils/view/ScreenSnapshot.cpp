#include "utils/view/ScreenSnapshot.h"

#include "platform/display/Container.h"
#include "platform/display/OpaqueCover.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"

namespace pimora {

namespace {

/// The stage's last frame when it shows the screen alone, as it is now: drawn there in the
/// same place and look with nothing drawn over it since, and not changed since. Null
/// otherwise.
const platform::Surface* frameShowingOnly(platform::DisplayObject& screen, int width,
                                          int height) {
  const platform::Stage* stage = screen.stage();
  const platform::Surface* frame = stage ? stage->lastFrame() : nullptr;
  if (!frame || frame->width() != width || frame->height() != height) return nullptr;
  const platform::DrawRecord& record = screen.drawRecord();
  if (!record.drawn || record.revision != screen.revision() || !(record.alpha == 1) ||
      !(screen.alpha() == 1) || screen.tint() ||
      record.tintRgb || !(record.matrix == screen.concatenatedMatrix()) ||
      !(record.matrix == platform::Matrix{})) {
    return nullptr;
  }
  // Nothing after the screen in the drawing order was drawn over it, and nothing above it
  // faded or tinted it.
  for (const platform::DisplayObject* n = &screen; n->parent(); n = n->parent()) {
    const platform::Container& parent = *n->parent();
    if (!(parent.alpha() == 1 && parent.drawRecord().alpha == 1) || parent.tint() ||
        parent.drawRecord().tintRgb) {
      return nullptr;
    }
    for (int i = parent.getChildIndex(n) + 1; i < parent.numChildren(); ++i) {
      if (parent.getChildAt(i)->drawRecord().drawn) return nullptr;
    }
  }
  return frame;
}

}  // namespace

platform::BitmapPtr ScreenSnapshot::take(platform::DisplayObject& screen, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  const platform::Matrix place =
      screen.parent() ? screen.parent()->concatenatedMatrix() : platform::Matrix{};
  if (!(place.a == 1 && place.b == 0 && place.c == 0 && place.d == 1)) return nullptr;
  const platform::PixelRect whole{0, 0, width, height};
  if (!platform::OpaqueCover().ofBody(screen, platform::Matrix{}).contains(whole)) return nullptr;
  platform::Surface pixels;
  if (const platform::Surface* frame = frameShowingOnly(screen, width, height)) {
    pixels = frame->clone();
  } else {
    pixels = platform::Surface(width, height);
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
