/*
 * Cuts pictures to circles and keeps the results, so a picture asked for again at the same radius
 * is not rendered twice while its entry lasts. A lookup walks the list from the front, dropping
 * entries whose picture is gone; a hit moves to the front, and a miss is rendered and put there,
 * pushing out the oldest beyond KEPT. The list is one static without a lock, so callers must share
 * a thread.
 */
#include "screens/homeScreen/components/thumbs/RoundThumbImages.h"

#include <cmath>
#include <list>
#include <utility>

#include "platform/display/Container.h"
#include "platform/display/Renderer.h"
#include "platform/display/SharedBitmap.h"

namespace pimora {
namespace {

struct CutImage {
  // Weak, so that a kept cut does not hold its source picture in memory; the cut itself is owned.
  std::weak_ptr<const platform::Surface> image;
  unsigned radius = 0;
  std::shared_ptr<const platform::Surface> cut;
};

/// Most recently used first.
std::list<CutImage>& cutImages() {
  static std::list<CutImage> images;
  return images;
}

std::shared_ptr<const platform::Surface> cutToCircle(
    const std::shared_ptr<const platform::Surface>& image, unsigned radius) {
  // The circle is centred on the origin and the final translation by r moves it into a square of
  // side 2r: radius 60 fills 120 by 120. The picture is centred but not scaled, so a larger one is
  // cropped.
  const double r = radius;
  auto holder = std::make_shared<platform::Container>();
  holder->setClipRect(platform::Rect{-r, -r, 2 * r, 2 * r});
  holder->setClipShape(platform::ClipShape::Ellipse);
  auto shown = std::make_shared<platform::SharedBitmap>(image);
  shown->setSmoothing(true);
  // Floored to keep odd sizes on whole pixels: a width of 101 gives -50, not -50.5.
  shown->setPosition(-std::floor(image->width() / 2.0), -std::floor(image->height() / 2.0));
  holder->addChild(shown);
  auto cut = std::make_shared<platform::Surface>(static_cast<int>(2 * radius),
                                                 static_cast<int>(2 * radius));
  if (cut->empty()) return nullptr;
  platform::Renderer().renderNode(*holder, *cut, platform::Matrix::translation(r, r));
  return cut;
}

}  // namespace

std::shared_ptr<const platform::Surface> RoundThumbImages::of(
    const std::shared_ptr<const platform::Surface>& image, unsigned radius) {
  if (!image || image->empty() || radius == 0) return nullptr;
  auto& images = cutImages();
  for (auto it = images.begin(); it != images.end();) {
    const std::shared_ptr<const platform::Surface> source = it->image.lock();
    if (!source) {
      it = images.erase(it);
      continue;
    }
    // Matches the same picture object, not equal pixels; a second copy of a picture gets its own
    // cut.
    if (source == image && it->radius == radius) {
      images.splice(images.begin(), images, it);
      return images.front().cut;
    }
    ++it;
  }
  std::shared_ptr<const platform::Surface> cut = cutToCircle(image, radius);
  if (!cut) return nullptr;
  // A cut pushed out of the list lives on for as long as a caller holds it.
  images.push_front(CutImage{image, radius, cut});
  while (images.size() > KEPT) images.pop_back();
  return cut;
}

std::size_t RoundThumbImages::keptCount() { return cutImages().size(); }

void RoundThumbImages::clear() { cutImages().clear(); }

}  // namespace pimora
