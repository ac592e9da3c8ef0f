#include "utils/view/Screen.h"

#include <algorithm>
#include <cmath>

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
  _bkgn->setSurface(art.renderKept(kBackgroundPiece, scale));
  if (!contains(_bkgn.get())) addChildAt(_bkgn, 0);

  // Whole-pixel placement keeps it crisp; an odd overflow leaves the extra
  // pixel on the right or bottom.
  const double overflowX = std::max(0.0, _bkgn->surface().width() - stageW);
  const double overflowY = std::max(0.0, _bkgn->surface().height() - stageH);
  _bkgn->setPosition(-std::floor(overflowX / 2), -std::floor(overflowY / 2));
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
