#include "utils/view/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/app/Context.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/raster/SurfaceOps.h"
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
platform::PixelRect visibleArea(const platform::Surface& full, double stageW, double stageH) {
  const int w = std::min(full.width(), static_cast<int>(std::ceil(stageW)));
  const int h = std::min(full.height(), static_cast<int>(std::ceil(stageH)));
  const int left = static_cast<int>(std::max(0.0, std::floor((full.width() - stageW) / 2)));
  const int top = static_cast<int>(std::max(0.0, std::floor((full.height() - stageH) / 2)));
  return {left, top, std::max(0, w), std::max(0, h)};
}

}  // namespace

Screen::Screen() = default;
Screen::~Screen() = default;

void Screen::dispose() {
  _pendingBkgn.disconnect();
  _bkgnPending = false;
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
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (context && !visible()) {
    // Set up hidden under the screen leaving (which waits before it moves away and uncovers
    // this one): the copy of the background goes into the next frame, out of the frame that
    // builds the screen.
    _bkgnPending = true;
    _pendingBkgn = context->scheduler().nextFrame([this] {
      _bkgnPending = false;
      if (!disposed()) _drawBkgn();
    });
  } else {
    _drawBkgn();
  }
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
  const platform::Surface& full = art.kept(kBackgroundPiece, scale);
  const platform::PixelRect area = visibleArea(full, stageW, stageH);
  // Every screen shows the same kept drawing and only reads it: a view over its pixels, no copy.
  _bkgn->setSurface(platform::viewOf(full, area.x, area.y, area.width, area.height));
  // An opaque background is copied instead of blended, and hides what lies under the screen.
  _bkgn->setOpaque(art.keptIsOpaque(kBackgroundPiece, scale, area));
  if (!contains(_bkgn.get())) addChildAt(_bkgn, 0);
  _bkgn->setPosition(0, 0);
}

void Screen::_uncovered() {
  if (!_bkgnPending) return;
  _bkgnPending = false;
  _pendingBkgn.disconnect();
  if (!disposed()) _drawBkgn();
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
