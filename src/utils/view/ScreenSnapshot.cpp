#include "utils/view/ScreenSnapshot.h"

#include "platform/display/Container.h"
#include "platform/display/OpaqueCover.h"
#include "platform/display/Renderer.h"

namespace pimora {

platform::BitmapPtr ScreenSnapshot::take(platform::DisplayObject& screen, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  const platform::Matrix place =
      screen.parent() ? screen.parent()->concatenatedMatrix() : platform::Matrix{};
  if (!(place.a == 1 && place.b == 0 && place.c == 0 && place.d == 1)) return nullptr;
  const platform::PixelRect whole{0, 0, width, height};
  if (!platform::OpaqueCover().ofBody(screen, platform::Matrix{}).contains(whole)) return nullptr;
  platform::Surface pixels(width, height);
  if (pixels.empty()) return nullptr;
  platform::Renderer renderer;
  renderer.renderNode(screen, pixels, platform::Matrix{});
  auto snapshot = std::make_shared<platform::Bitmap>(std::move(pixels));
  snapshot->setName("snapshot");
  snapshot->setOpaque(true);
  snapshot->setMouseEnabled(false);
  return snapshot;
}

}  // namespace pimora
