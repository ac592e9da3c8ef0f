#include "utils/view/Screen.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/app/Context.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "utils/managers/ScaleManager.h"
#include "utils/view/ScreensManager.h"
#include "utils/view/content/Intent.h"
#include "utils/view/ui/InputCover.h"

namespace pimora {
namespace {

constexpr const char* kBackgroundPiece = "Bkgn";

/// The middle stageW x stageH of a drawing that covers the stage, on whole pixels (an odd
/// overflow leaves the extra pixel out on the right or bottom): what the screen's clip shows
/// of it, without the edges that the cover scale leaves part transparent.
platform::Surface visiblePart(const platform::Surface& full, double stageW, double stageH) {
  const int w = std::min(full.width(), static_cast<int>(std::ceil(stageW)));
  const int h = std::min(full.height(), static_cast<int>(std::ceil(stageH)));
  if (w == full.width() && h == full.height()) return full.clone();
  const double left = std::floor((full.width() - stageW) / 2);
  const double top = std::floor((full.height() - stageH) / 2);
  platform::Surface part(w, h);
  if (part.empty()) return {};
  cairo_t* cr = cairo_create(part.cairo());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, full.cairo(), -std::max(0.0, left), -std::max(0.0, top));
  cairo_paint(cr);
  cairo_destroy(cr);
  part.flush();
  return part;
}

/// Whether every pixel of a surface is opaque.
bool everyPixelOpaque(const platform::Surface& surface) {
  if (surface.empty()) return false;
  surface.flush();
  std::uint32_t all = 0xFFFFFFFFu;
  for (int y = 0; y < surface.height(); ++y) {
    const std::uint32_t* row = surface.row(y);
    for (int x = 0; x < surface.width(); ++x) all &= row[x];
  }
  return (all >> 24) == 0xFF;
}

}  // namespace

Screen::Screen() = default;
Screen::~Screen() = default;

void Screen::dispose() {
  if (_bkgn) {
    _bkgn->releasePixels();
    removeChild(_bkgn.get());
    _bkgn.reset();
  }
  Activity::dispose();
  if (_onSignalInitComplete) _onSignalInitComplete->removeAll();
}

void Screen::_init() {
  _addMask();
  _drawBkgn();
  Activity::_init();
}

void Screen::_addMask() {
  setClipRect(platform::Rect{0, 0, static_cast<double>(ScaleManager::stageWidth()),
                             static_cast<double>(ScaleManager::stageHeight())});
}

void Screen::_drawBkgn(std::uint32_t /*color1*/, std::uint32_t /*color2*/) {
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (context == nullptr) return;
  platform::ArtLibrary& art = context->art();
  const platform::Size piece = art.size(kBackgroundPiece);
  if (piece.width <= 0 || piece.height <= 0) {
    platform::log::warn("Screen: the background piece Bkgn is missing");
    return;
  }
  const double stageW = ScaleManager::stageWidth();
  const double stageH = ScaleManager::stageHeight();
  const double scale = std::max(stageW / piece.width, stageH / piece.height);

  // Rendered at the cover scale so the art stays sharp; the node keeps scale 1.
  if (!_bkgn) _bkgn = std::make_shared<platform::Bitmap>();
  _bkgn->setSurface(visiblePart(art.kept(kBackgroundPiece, scale), stageW, stageH));
  // An opaque background is copied instead of blended, and hides what lies under the screen.
  _bkgn->setOpaque(everyPixelOpaque(_bkgn->surface()));
  if (!contains(_bkgn.get())) addChildAt(_bkgn, 0);
  _bkgn->setPosition(0, 0);
}

void Screen::_startActivity(std::shared_ptr<Intent> intent) {
  if (_activityStarted) return;
  _activityStarted = true;
  // From now on the leaving screen takes no input: an invisible cover over all of it keeps
  // presses, gestures (the swipe that ends a flick) and wheel turns from its controls.
  auto guard =
      std::make_shared<InputCover>(ScaleManager::stageWidth(), ScaleManager::stageHeight(), 0, 0);
  guard->setName(LEAVING_COVER);
  addChild(guard);
  ScreensManager::getInstance().startActivity(intent);
}

}  // namespace pimora
