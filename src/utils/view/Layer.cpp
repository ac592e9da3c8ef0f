#include "utils/view/Layer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "platform/app/Context.h"
#include "platform/raster/SurfaceOps.h"
#include "utils/managers/AppManager.h"
#include "utils/managers/BlinksManager.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/view/LayerChangeRecorder.h"

namespace pimora {

namespace {

// A coordinate rounded to the nearest pixel (halves upwards) and kept in the int range; NaN
// gives nullopt.
std::optional<int> toPixel(double v) {
  if (std::isnan(v)) return std::nullopt;
  const double r = std::floor(v + 0.5);
  return static_cast<int>(std::clamp(r, double{INT_MIN / 2}, double{INT_MAX / 2}));
}

std::uint32_t mixRgb(std::uint32_t from, std::uint32_t to, double t) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double a = (from >> shift) & 0xFF;
    const double b = (to >> shift) & 0xFF;
    out |= static_cast<std::uint32_t>(std::lround(a + (b - a) * t)) << shift;
  }
  return out;
}

}  // namespace

Layer::Layer(platform::Context& context, unsigned width, unsigned height)
    : Layer(context, width, height,
            platform::Surface(static_cast<int>(width), static_cast<int>(height))) {}

Layer::Layer(platform::Context& context, unsigned width, unsigned height, platform::Surface working)
    : _context(context), _width(width), _height(height) {
  _workingBmp = std::make_shared<platform::Bitmap>(std::move(working));
  // Nothing is drawn in it yet: the renderer skips it until glitter lands.
  _workingBmp->setDrawnArea(platform::PixelRect{});
  addChild(_workingBmp);
}

Layer::~Layer() { _stopPulse(); }

void Layer::addShape(const platform::ArtElement& shape, double scale, platform::Point offset) {
  setShape(rasterise(shape, static_cast<int>(_width), static_cast<int>(_height), scale), offset);
}

LayerRaster Layer::rasterise(const platform::ArtElement& shape, int width, int height,
                             double scale) {
  LayerRaster raster;
  if (shape.numChildren() > 0) {
    raster.hasBackground = true;
    raster.background = platform::Surface(width, height);
    shape.childAt(0).render(raster.background, scale);
    raster.backgroundArea = platform::Bitmap::drawnAreaOf(raster.background);
    raster.mask =
        platform::outerGlow(raster.background, MASK_GLOW_COLOR, MASK_GLOW_ALPHA, MASK_GLOW_BLUR,
                            MASK_GLOW_BLUR, MASK_GLOW_STRENGTH, MASK_GLOW_PASSES);
    raster.working = platform::Surface(width, height);
  } else {
    raster.working = platform::Surface(width, height);
    shape.render(raster.working, scale);
  }
  return raster;
}

void Layer::setShape(LayerRaster raster, platform::Point offset) {
  setPosition(offset.x, offset.y);
  const int w = static_cast<int>(_width);
  const int h = static_cast<int>(_height);
  if (raster.hasBackground) {
    _maskBmd = std::move(raster.mask);
    if (_bkgnBmp) removeChild(_bkgnBmp.get());
    _bkgnBmp = std::make_shared<platform::Bitmap>(std::move(raster.background));
    // Drawn (and tinted by the pulse) over the region's own pixels only, not the whole layer.
    _bkgnBmp->setDrawnArea(raster.backgroundArea);
    // The pulse recolours the background every frame over a picture that stays still.
    _bkgnBmp->setKeepsBackdrop(true);
    addChildAt(_bkgnBmp, 0);
  } else {
    _maskBmd.emplace(w, h);
  }
  // An empty working surface stays as it is (the layer may have been made with it).
  if (_workingBmp && !raster.working.empty() && raster.working.width() == w &&
      raster.working.height() == h) {
    _workingBmp->setSurface(std::move(raster.working));
    // A region's working surface starts empty; an element without children is drawn whole.
    _workingBmp->setDrawnArea(raster.hasBackground ? platform::PixelRect{}
                                                   : platform::PixelRect{0, 0, w, h});
  }
}

void Layer::addManualyMask(bool transparent) {
  const int w = static_cast<int>(_width);
  const int h = static_cast<int>(_height);
  _maskBmd = transparent ? platform::Surface(w, h) : platform::Surface::filled(w, h, 0xFFFFFFFF);
}

platform::Point Layer::_toLocal(platform::Point stagePoint) const {
  return globalToLocal(stagePoint);
}

void Layer::draw(const platform::Surface& particle, platform::Point point) {
  if (!_workingBmp || particle.empty()) return;
  const platform::Point local = _toLocal(point);
  const std::optional<int> x = toPixel(local.x);
  const std::optional<int> y = toPixel(local.y);
  if (!x || !y) return;
  platform::Surface& working = _workingBmp->surface();
  if (checkMask && !_maskBmd) return;
  if (_recorder) {
    const int x0 = std::max(*x, 0);
    const int y0 = std::max(*y, 0);
    const int x1 = static_cast<int>(
        std::min<long long>(working.width(), static_cast<long long>(*x) + particle.width()));
    const int y1 = static_cast<int>(
        std::min<long long>(working.height(), static_cast<long long>(*y) + particle.height()));
    if (x0 < x1 && y0 < y1) _recorder->willChange(*this, x0, y0, x1, y1);
  }
  if (checkMask) {
    platform::copyOverMasked(particle, working, *x, *y, *_maskBmd);
  } else {
    platform::copyOver(particle, working, *x, *y);
  }
  _workingBmp->growDrawnArea(
      platform::PixelRect{*x, *y, particle.width(), particle.height()}.intersected(
          platform::PixelRect{0, 0, working.width(), working.height()}));
  // Only the stamp's pixels changed: the rest of the layer is not drawn again.
  _workingBmp->invalidateRect(platform::Rect{static_cast<double>(*x), static_cast<double>(*y),
                                             static_cast<double>(particle.width()),
                                             static_cast<double>(particle.height())});
}

void Layer::_workingChanged() { _workingBmp->invalidate(); }

void Layer::writePixels(int x, int y, int width, int height, const std::uint32_t* pixels,
                        int stride) {
  if (!_workingBmp) return;
  platform::Surface& working = _workingBmp->surface();
  const int x0 = std::max(x, 0);
  const int y0 = std::max(y, 0);
  const int x1 = std::min(working.width(), x + width);
  const int y1 = std::min(working.height(), y + height);
  if (x0 >= x1 || y0 >= y1) return;
  working.flush();
  const auto count = static_cast<std::size_t>(x1 - x0);
  for (int row = y0; row < y1; ++row) {
    std::uint32_t* out = working.row(row) + x0;
    if (pixels == nullptr) {
      std::fill(out, out + count, 0u);
    } else {
      const std::uint32_t* in = pixels + static_cast<std::ptrdiff_t>(row - y) * stride + (x0 - x);
      std::copy(in, in + count, out);
    }
  }
  working.markDirty();
  if (pixels != nullptr) _workingBmp->growDrawnArea(platform::PixelRect{x0, y0, x1 - x0, y1 - y0});
  _workingChanged();
}

void Layer::clearWorkingBmp() {
  if (!_workingBmp) return;
  _workingBmp->surface().clear();
  _workingBmp->setDrawnArea(platform::PixelRect{});
  _filledPoints = 0;
  _workingChanged();
}

void Layer::addBlink(const BlinkPtr& blink, platform::Point point, bool useLocalPosition) {
  if (!blink) return;
  const platform::Point local = useLocalPosition ? point : _toLocal(point);
  blink->setPosition(local.x, local.y);
  blink->setGlobalPosition(point);
  blink->setLocalPosition(local);
  if (!_blinksCont) {
    _blinksCont = std::make_shared<platform::Container>();
    _blinksCont->setName("blinksCont");
    // Room for the whole pool at once: painting never grows the list.
    _blinksCont->reserveChildren(BlinksManager::BLINKS_NO);
    addChild(_blinksCont);
  }
  _blinksCont->addChild(blink);
  if (_recorder) _recorder->blinkAdded(*this, blink);
}

void Layer::restoreBlink(const BlinkPtr& blink, platform::Point local, platform::Point screen) {
  if (!blink) return;
  addBlink(blink, local, true);
  blink->setGlobalPosition(screen);
}

bool Layer::checkBlinkWithMask(const BlinkPtr& blink, platform::Point point) {
  if (!blink) return false;
  const platform::Point local = _toLocal(point);
  blink->setPosition(local.x, local.y);
  // The pixel holding the point: floor, so points just left of or above the layer stay out.
  if (_maskBmd && !std::isnan(local.x) && !std::isnan(local.y) && std::abs(local.x) < INT_MAX / 2 &&
      std::abs(local.y) < INT_MAX / 2) {
    const int x = static_cast<int>(std::floor(local.x));
    const int y = static_cast<int>(std::floor(local.y));
    if ((_maskBmd->getPixel(x, y) >> 24) > 0) return true;
  }
  BlinksManager::backBlinkToArr(blink.get());
  return false;
}

void Layer::removeBlinks(std::string_view layerName) {
  if (!_blinksCont) return;
  for (int i = _blinksCont->numChildren() - 1; i >= 0; --i) {
    const auto blink = std::dynamic_pointer_cast<Blink>(_blinksCont->getChildAt(i));
    if (!blink || blink->layerName() != layerName) continue;
    BlinksManager::backBlinkToArr(blink.get());
    _blinksCont->removeChild(blink.get());  // in case the pool did not know it
  }
}

void Layer::_countMask() { _maskPointsLength = _maskBmd ? platform::countSetPixels(*_maskBmd) : 0; }

double Layer::getFilledPointsByPercent(bool force) {
  // A layer asked before its first selection counts its mask now.
  if (_maskPointsLength == 0) _countMask();
  if (force || _filledPoints == 0) {
    // Nothing drawn yet (a region not painted): no pixel to look at.
    const bool blank =
        _workingBmp && _workingBmp->drawnArea() && _workingBmp->drawnArea()->empty();
    _filledPoints = _workingBmp && _maskBmd && !blank
                        ? platform::countCoveredPixels(_workingBmp->surface(), *_maskBmd)
                        : 0;
  }
  // A mask without a set pixel has nothing to fill.
  if (_maskPointsLength == 0) return 0;
  return static_cast<double>(_filledPoints) / static_cast<double>(_maskPointsLength) * 100.0;
}

void Layer::setSelected(bool selected) {
  _selected = selected;
  if (_bkgnBmp) _bkgnBmp->setVisible(selected);
  _updatePulse();
  if (selected && _maskPointsLength == 0) _countMask();
}

void Layer::setLightedOn(bool lightedOn) {
  _lightedOn = lightedOn;
  _updatePulse();
}

void Layer::_stopPulse() {
  if (_flashLightTimeline) {
    _flashLightTimeline->kill();
    _flashLightTimeline.reset();
  }
}

void Layer::_updatePulse() {
  if (LocalStorageManager::getInstance().getData(AppManager::TURN_OFF_THE_BACKLIGHT) == true) {
    return;
  }
  _stopPulse();
  if (!_bkgnBmp) return;
  _context.tweens().killTweensOf(_bkgnBmp.get());
  if (!_lightedOn) {
    _bkgnBmp->setTint(std::nullopt);
    return;
  }
  // A hidden background would pulse unseen, changing the picture's drawing every frame:
  // the pulse starts again when the region is selected.
  if (!_selected) return;
  const std::uint32_t from = flashlightColor1 & 0xFFFFFF;
  const std::uint32_t to = flashlightColor2 & 0xFFFFFF;
  _bkgnBmp->setTint(platform::Tint{from, 1});
  std::weak_ptr<platform::Bitmap> target = _bkgnBmp;
  platform::TweenOptions options;
  options.repeat = -1;
  options.yoyo = true;
  _flashLightTimeline = _context.tweens().value(
      0, 1, PULSE_SECONDS,
      [target, from, to](double t) {
        if (auto bkgn = target.lock()) bkgn->setTint(platform::Tint{mixRgb(from, to, t), 1});
      },
      options, this);
}

void Layer::removeLightBkgn() { _stopPulse(); }

platform::Surface* Layer::bitmapData() {
  if (!_workingBmp) return nullptr;
  // The caller may write anywhere: the drawn area is no longer known to be smaller.
  _workingBmp->setDrawnArea(platform::PixelRect{0, 0, static_cast<int>(_width), static_cast<int>(_height)});
  return &_workingBmp->surface();
}

const platform::Surface* Layer::bitmapData() const {
  return _workingBmp ? &_workingBmp->surface() : nullptr;
}

void Layer::setBitmapData(platform::Surface surface) {
  if (!_workingBmp) {
    _workingBmp = std::make_shared<platform::Bitmap>();
    addChildAt(_workingBmp, _bkgnBmp ? 1 : 0);
  }
  _workingBmp->setSurface(std::move(surface));
  // Found once here (saved work comes this way), so that empty and sparse regions cost
  // nothing to draw afterwards.
  _workingBmp->measureDrawnArea();
}

void Layer::removeWorkingBmp() {
  if (!_workingBmp) return;
  _workingBmp->releasePixels();
  removeChild(_workingBmp.get());
  _workingBmp.reset();
}

void Layer::dispose() {
  if (_disposed) return;
  _disposed = true;
  _stopPulse();
  // A picture's layers hold tens of megabytes: they are given back a few a frame.
  platform::DeferredRelease& release = _context.deferredRelease();
  if (_bkgnBmp) {
    _context.tweens().killTweensOf(_bkgnBmp.get());
    release.release(_bkgnBmp->takePixels());
  }
  if (_workingBmp) release.release(_workingBmp->takePixels());
  if (_maskBmd) release.release(std::move(*_maskBmd));
  _maskBmd.reset();
}

}  // namespace pimora
