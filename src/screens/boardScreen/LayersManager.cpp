/*
 * Turns a picture's vector art into a stack of layers and runs the view on which they are painted,
 * zoomed, saved and restored. Art arrives either from rasters drawn ahead or through the files
 * manager, and both paths end in buildLayers(), which fills the layer dictionary once and then
 * announces it. Glitter, blinks and autofill go to the region chosen with setActiveLayer();
 * without one they are dropped. The picture's scale and origin, fixed while building, later serve
 * to place saved blinks when the stage size has changed. Saving comes in two halves, with the
 * stamp held between them.
 */
#include "screens/boardScreen/LayersManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/anim/Ease.h"
#include "platform/app/Context.h"
#include "platform/art/SvgDocument.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/input/GestureEvent.h"
#include "platform/input/PointerEvent.h"
#include "platform/raster/SurfaceOps.h"
#include "platform/storage/Files.h"
#include "screens/boardScreen/model/enum/LayerName.h"
#include "utils/managers/BlinksManager.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/FilesManager.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {

namespace {

/// An invisible node that takes every press inside its rectangle and draws nothing.
class HitSurface : public platform::DisplayObject {
 public:
  HitSurface(double width, double height) : bounds_{0, 0, width, height} {}

 protected:
  platform::Rect ownBounds() const override { return bounds_; }
  // Empty although ownBounds() is not, so the node takes up room for presses without adding
  // anything to the drawn area.
  platform::Rect drawnBounds() const override { return {}; }

 private:
  platform::Rect bounds_;
};

constexpr double kSlideSeconds = 0.25;
constexpr double kSlideDelaySeconds = 0.1;
constexpr double kFadeSeconds = 1;
constexpr double kFadeDelaySeconds = 0.75;
constexpr double kStampBaseWidth = 300;
// One blink is tried for each 1000 square base units of the region's bounding box, and a try
// passes when its random draw exceeds the threshold below, about one in five. A box of 200 by 100
// units gets 20 tries, so some 4 pass.
constexpr double kBlinkTryArea = 1000;
constexpr double kBlinkProbabilityThreshold = 0.8;

double trunc(double v) { return std::trunc(v); }

int toPixel(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Creates a signal the first time it is asked for. Dispatching goes through the same accessors, so
// it also works when nobody has subscribed yet.
template <typename T>
platform::Signal<>& lazy(std::unique_ptr<T>& slot) {
  if (!slot) slot = std::make_unique<T>();
  return *slot;
}

}  // namespace

LayersManager::LayersManager(platform::Context& context, unsigned width, unsigned height)
    : _context(context), _width(width), _height(height) {
  setName("LayersManager");
  _layersCont = std::make_shared<platform::Container>();
  _layersCont->setName("layersCont");
  addChild(_layersCont);
  // Stays invisible until showContent() fades it in, so the building of the layers is not seen.
  setAlpha(0);
}

LayersManager::~LayersManager() = default;

platform::Signal<>& LayersManager::onVectorContentConvertionCompleted() {
  return lazy(_onVectorContentConvertionCompleted);
}
platform::Signal<>& LayersManager::onVectorContentFailed() { return lazy(_onVectorContentFailed); }
platform::Signal<>& LayersManager::onAllImagesLoadCompleted() {
  return lazy(_onAllImagesLoadCompleted);
}
platform::Signal<>& LayersManager::onAllImagesSaveCompleted() {
  return lazy(_onAllImagesSaveCompleted);
}

void LayersManager::_init() {
  // Presses are reported by the manager itself, not by single layers; which region gets painted
  // depends on setActiveLayer(), not on what lies under the finger.
  setMouseChildren(false);
  setClipRect(platform::Rect{0, 0, static_cast<double>(_width), static_cast<double>(_height)});
  _hitSurface = std::make_shared<HitSurface>(_width, _height);
  _hitSurface->setName("hitSurface");
  // Directly above the layers and as large as the view, so that bare spots of the picture take
  // presses too. It draws nothing and therefore hides nothing.
  addChildAt(_hitSurface, getChildIndex(_layersCont.get()) + 1);
  AbstractSprite::_init();
}

void LayersManager::_addEventListeners() {
  _connections +=
      FilesManager::onImageLoaded().add([this](const std::string& name, platform::Surface& image) {
        _filesManager_imageLoadedHandler(name, image);
      });
  _connections += onZoom().add([this](platform::GestureEvent& e) { _zoomHandler(e); });
  // A new press starts afresh: a zoom or pan before it (a wheel turn, say) is over, even when
  // the pointer has not moved since.
  _connections +=
      onPointerDown().add([this](platform::PointerEvent&) { isGestureRunning = false; });
  // Pans and pointer moves are heard on the stage, so these two are connected only if the manager
  // is on one when this runs.
  if (platform::Stage* s = stage()) {
    _connections += s->onPan().add([this](platform::GestureEvent& e) { _panHandler(e); });
    _connections +=
        s->onPointerMove().add([this](platform::PointerEvent& e) { _stage_pointerMoveHandler(e); });
  }
  AbstractSprite::_addEventListeners();
}

void LayersManager::_removeEventListeners() {
  AbstractSprite::_removeEventListeners();
  _allImagesLoadedConnection.disconnect();
  _allImagesSavedConnection.disconnect();
  // These signals belong to FilesManager and are shared: removeAll() drops every listener on them,
  // not just the ones added here. Anything else that listens must connect after this has run.
  FilesManager::onAllImagesLoaded().removeAll();
  FilesManager::onAllImagesSaved().removeAll();
  FilesManager::onBlinksLoaded().removeAll();
  FilesManager::onBlinksSaved().removeAll();
  FilesManager::onImageLoaded().removeAll();
  FilesManager::onImageSaved().removeAll();
}

// Starts the building of the layers and returns before they exist; success or failure is reported
// through the signals. Rasters prepared under the same name are used, else the art is loaded
// through the files manager.
void LayersManager::addVectorContent(const ContentVOPtr& contentVO) {
  if (!contentVO) return;
  _contentVO = contentVO;
  // The callbacks hold the manager weakly, so a load that ends late neither keeps it alive nor
  // builds into one already gone; the disposed() test covers a manager that is disposed but still
  // referenced elsewhere.
  std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
  if (_rasteriser && _preparedName == contentVO->name) {
    // Built on the next tick, as from the files manager, from the document the rasteriser
    // read and measured.
    _schedulePreparedBuild(contentVO);
    return;
  }
  FilesManager::loadSwf(
      contentVO->name,
      [weak, contentVO](const platform::ArtElement& root) {
        auto self = std::static_pointer_cast<LayersManager>(weak.lock());
        if (self && !self->disposed()) self->buildLayers(contentVO, root);
      },
      [weak] {
        auto self = std::static_pointer_cast<LayersManager>(weak.lock());
        if (self && !self->disposed()) self->onVectorContentFailed().dispatch();
      });
}

// Optional head start for addVectorContent(): begins drawing the rasters before the layers are
// asked for. It does nothing once layers exist, and every early return leaves the normal path
// through the files manager open.
void LayersManager::prepareVectorContent(const ContentVOPtr& contentVO) {
  if (!contentVO || !_layers_dic.empty()) return;
  const std::string fileName = contentVO->name + FilesManager::ART_EXTENSION;
  // The name becomes part of a file path, so both the bare name and the one with its extension
  // have to pass the check.
  if (!platform::files::safeChildName(contentVO->name) ||
      !platform::files::safeChildName(fileName)) {
    return;
  }
  const auto file = _context.paths().assets / FilesManager::PICTURES_FOLDER / fileName;
  if (!platform::files::fileExists(file)) return;  // addVectorContent says nothing either
  // Remembered because the rasters fit this picture only; addVectorContent() and buildLayers()
  // compare it before using them.
  _preparedName = contentVO->name;
  _rasteriser = std::make_unique<PictureRasteriser>(file, _width, _height,
                                                    ScaleManager::contentScaleFactor());
}

void LayersManager::_schedulePreparedBuild(const ContentVOPtr& contentVO, bool nextFrame) {
  std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
  auto build = [weak, contentVO] {
    auto self = std::static_pointer_cast<LayersManager>(weak.lock());
    if (self && !self->disposed()) self->_buildFromPrepared(contentVO);
  };
  // The connection is kept so that dispose() can cancel a build that has not run yet.
  _preparedBuild = nextFrame ? _context.scheduler().nextFrame(std::move(build))
                             : _context.scheduler().setTimeout(0, std::move(build));
}

// Builds from the prepared document once the rasteriser is ready, putting itself off by a frame at
// a time until then. Without a rasteriser there is nothing to do.
void LayersManager::_buildFromPrepared(const ContentVOPtr& contentVO) {
  if (!_rasteriser) return;
  // Still drawing (a slow or busy machine): the frames go on, the next one looks again. On a
  // clock that does not follow the wall clock, the build waits for the worker below.
  if (!_rasteriser->ready() && _context.scheduler().followsWallClock()) {
    _schedulePreparedBuild(contentVO, true);
    return;
  }
  // A file that does not load was logged by the worker: nothing is built and the board is
  // told, as from the files manager. One without an art root goes through the files manager,
  // which says so.
  const auto document = _rasteriser->document();
  if (!document) {
    _rasteriser.reset();
    onVectorContentFailed().dispatch();
    return;
  }
  const platform::ArtElement root = platform::ArtElement::firstGroupOf(document);
  if (root.valid()) {
    buildLayers(contentVO, root);
    return;
  }
  // Has to go before the next call: with the rasteriser still there under the same name,
  // addVectorContent() would schedule this method again, and the two would call each other without
  // end.
  _rasteriser.reset();
  addVectorContent(contentVO);
}

// Makes one layer from a child of the art. `index` is the child's place in the art, by which the
// rasteriser is asked for its raster; if it has none of this size and layout, the shape is drawn
// from the element here.
LayerPtr LayersManager::_makeLayer(const platform::ArtElement& element, int index,
                                   const std::string& name, const PictureLayout& layout) {
  const double s = layout.scale;
  const platform::Point o = layout.origin;
  const platform::Rect bounds = element.boundsInParent();
  const platform::Point at = element.position();
  const auto w = static_cast<unsigned>(layout.pixels(bounds.width));
  const auto h = static_cast<unsigned>(layout.pixels(bounds.height));
  std::optional<LayerRaster> drawn;
  if (_rasteriser) {
    drawn = _rasteriser->take(index, static_cast<int>(w), static_cast<int>(h), layout);
  }
  // The working surface is moved out first, before setShape() below takes the rest of the raster.
  // An empty one must not be passed on, since that is how a layer is made without a working
  // surface.
  auto layer = drawn && !drawn->working.empty()
                   ? std::make_shared<Layer>(_context, w, h, std::move(drawn->working))
                   : std::make_shared<Layer>(_context, w, h);
  layer->setName(name);
  // Art units to stage pixels: with an origin of (10, 20) and a scale of 2, an element at (5, 5)
  // lands at (20, 30).
  const platform::Point offset{o.x + at.x * s, o.y + at.y * s};
  if (drawn) {
    layer->setShape(std::move(*drawn), offset);
  } else {
    layer->addShape(element, s, offset);
  }
  return layer;
}

// Builds the whole stack in one go and only once: a filled dictionary ends the call at once. The
// art's first group holds the picture, its first child being the preview and the ones between
// first and last the regions. Completion is dispatched only after all layers are in place.
void LayersManager::buildLayers(const ContentVOPtr& contentVO, const platform::ArtElement& root) {
  if (!contentVO || !_layers_dic.empty()) return;
  const platform::ArtElement content = root.firstGroupChild();
  if (!content.valid()) return;
  _contentVO = contentVO;
  _contentName = contentVO->name;
  // Rasters drawn ahead for another picture are of no use.
  if (_rasteriser && _preparedName != contentVO->name) _rasteriser.reset();

  const double k = ScaleManager::contentScaleFactor();
  const double W = _width;
  const double H = _height;
  const PictureLayout layout = PictureLayout::of(content.ownBounds(), W, H, k);
  if (!layout.valid()) return;
  // Kept for stageManifest() and _fromSavedStage(), which need to know where the picture lies on
  // this stage.
  _pictureScale = layout.scale;
  _pictureOrigin = layout.origin;

  const int n = content.numChildren();
  const std::uint32_t global1 =
      contentVO->globalFlashlightColor1.value_or(ContentVO::FLASHLIGHT_COLOR_1);
  const std::uint32_t global2 =
      contentVO->globalFlashlightColor2.value_or(ContentVO::FLASHLIGHT_COLOR_2);

  if (n >= 1) {
    LayerPtr preview = _makeLayer(content.childAt(0), 0, std::string(LayerName::PREVIEW), layout);
    preview->setAlpha(PREVIEW_ALPHA);
    preview->flashlightColor1 = global1;
    preview->flashlightColor2 = global2;
    _layersCont->addChild(preview);
    _layers_dic.emplace(preview->name(), preview);
  }
  const ColorVOList& palette = contentVO->colorPalette();
  // Regions are numbered from the back of the child list, and the last child is left out. With n =
  // 5, regions 1, 2 and 3 come from children 3, 2 and 1; with n below 3 there are none.
  for (int c = 1; c <= n - 2; ++c) {
    LayerPtr region =
        _makeLayer(content.childAt(n - 1 - c), n - 1 - c, LayerName::shapeName(c), layout);
    // Region c uses palette entry c - 1. When the palette is shorter than the list of regions, or
    // the entry has no flash colours, the picture's global ones are used.
    const ColorVOPtr color =
        static_cast<std::size_t>(c - 1) < palette.size() ? palette[c - 1] : nullptr;
    region->flashlightColor1 = color ? color->flashColor.value_or(global1) : global1;
    region->flashlightColor2 = color ? color->flashColor2.value_or(global2) : global2;
    region->setSelected(false);
    _layersCont->addChild(region);
    _layers_dic.emplace(region->name(), region);
  }
  // The height is held at zero or more before the cast, as converting a negative double to
  // unsigned is undefined. With k = 1, a stage 1000 high gives a band of 670 and one 300 high
  // gives 0.
  const auto bandHeight = static_cast<unsigned>(std::max(0.0, trunc(H - 330 * k)));
  // The blink layer drops its working surface at once: it is made without one.
  _blinkLayer = std::make_shared<Layer>(_context, _width, bandHeight, platform::Surface());
  _blinkLayer->setName(std::string(LayerName::BLINK));
  _blinkLayer->setPosition(0, trunc(180 * k));
  _blinkLayer->checkMask = false;
  _blinkLayer->removeWorkingBmp();
  _layersCont->addChild(_blinkLayer);
  _layers_dic.emplace(_blinkLayer->name(), _blinkLayer);

  // Goes into the dictionary but not into the container, so it is neither drawn with the picture
  // nor part of stamps. The gesture handlers and addParticle() take its existence as the sign that
  // the layers are built.
  _overlayLayer = std::make_shared<Layer>(_context, _width, bandHeight);
  _overlayLayer->setName(std::string(LayerName::BKGN));
  _overlayLayer->setPosition(0, 180 * k);
  _overlayLayer->checkMask = false;
  _overlayLayer->flashlightColor1 = global1;
  _layers_dic.emplace(_overlayLayer->name(), _overlayLayer);
  // Counts all children of the art, the preview and the unused last one included, so the regions
  // number two fewer.
  _layersNo = static_cast<unsigned>(std::max(0, n));

  // The view's rectangle before any zoom or pan made after this; both gesture handlers measure
  // their limits against it.
  _origRect = platform::Rect{x(), y(), W * scaleX(), H * scaleY()};
  // A recorder set before the build found no layers to go to, so it is handed on now.
  setChangeRecorder(_recorder);
  // The layers have taken what they need; the rest is freed before the listeners run.
  _rasteriser.reset();
  onVectorContentConvertionCompleted().dispatch();
}

void LayersManager::showContent() {
  // A fade still running would change the alpha along with the new one. The view is fully visible
  // 1.75 seconds after the call: 0.75 of delay and 1 of fading.
  if (_fadeTween) _fadeTween->kill();
  setAlpha(0);
  platform::TweenOptions options;
  options.delay = kFadeDelaySeconds;
  _fadeTween = _context.tweens().to(std::static_pointer_cast<LayersManager>(shared_from_this()),
                                    kFadeSeconds, {{platform::TweenProperty::Alpha, 1}}, options);
}

LayerPtr LayersManager::layer(std::string_view name) const {
  const auto it = _layers_dic.find(name);
  return it == _layers_dic.end() ? nullptr : it->second;
}

// Lists the colour regions in the order of their numbers, without preview, blink and overlay
// layers; empty before the build.
std::vector<LayerPtr> LayersManager::_regions() const {
  std::vector<LayerPtr> out;
  // The 2 is added on the left because _layersNo is unsigned: with 0 or 1 layers, subtracting 2
  // from it would wrap to a huge bound.
  for (unsigned c = 1; c + 2 <= _layersNo; ++c) {
    if (LayerPtr region = layer(LayerName::shapeName(c))) out.push_back(std::move(region));
  }
  return out;
}

std::vector<LayerContentVO> LayersManager::contentDatas(bool toWrite) {
  std::vector<LayerContentVO> out;
  for (const LayerPtr& region : _regions()) {
    // A side effect callers should know: collecting the data takes the selection off every region,
    // the active one included.
    region->setSelected(false);
    // Lent for writing, a working surface counts as drawn all over; read, it keeps its area.
    platform::Surface* working =
        toWrite ? region->bitmapData()
                : const_cast<platform::Surface*>(std::as_const(*region).bitmapData());
    out.emplace_back(region->name(), working);
  }
  return out;
}

// --- Gestures ------------------------------------------------------------------------------

void LayersManager::_scaleAbout(platform::Point center, double factor) {
  setPosition(center.x + (x() - center.x) * factor, center.y + (y() - center.y) * factor);
  setScaleX(scaleX() * factor);
  setScaleY(scaleY() * factor);
}

// Zooms about the gesture's point, holds the scale within its limits and, if that leaves a gap at
// an edge of the original rectangle, slides the view to close it.
void LayersManager::_zoomHandler(platform::GestureEvent& event) {
  if (!_overlayLayer) return;
  const double g = event.scale;
  // Written as a negation so that NaN is turned away too; a zero factor would make the division by
  // the scale below meaningless.
  if (!(g > 0) || !std::isfinite(g)) return;
  isGestureRunning = true;
  const platform::Point c = event.stagePoint();
  _scaleAbout(c, g);
  // Back inside the limits about the same point; the last step lands exactly on the limit.
  for (const double bound : {MAX_SCALE, MIN_SCALE}) {
    const bool out = bound == MAX_SCALE ? scaleX() > bound : scaleX() < bound;
    if (!out) continue;
    _scaleAbout(c, bound / scaleX());
    setScaleX(bound);
    setScaleY(bound);
  }
  scale = scaleX();
  // The old slide aims at a position worked out for the previous scale, so it must not go on.
  if (_slideTween) {
    _slideTween->kill();
    _slideTween.reset();
  }

  const double vx = x();
  const double vy = y();
  const double right = vx + _width * scale;
  const double bottom = vy + _height * scale;
  const double R = _origRect.right();
  const double B = _origRect.bottom();
  double tx = vx;
  double ty = vy;
  // An edge is corrected only if the view reaches past the opposite one. Say the width and R are
  // 800 and the scale is 2: at x = -900 the right edge is at 700, so the target is -800; at x = 50
  // the right edge is at 1650, so the target is 0. A view with a gap on both sides is left where
  // it is.
  if (right < R && vx < 0) {
    tx = vx + (R - right);
  } else if (right > R && vx > 0) {
    tx = 0;
  }
  if (bottom > B && vy > 0) {
    ty = 0;
  } else if (bottom < B && vy < 0) {
    ty = vy + (B - bottom);
  }
  if (tx != vx || ty != vy) {
    platform::TweenOptions options;
    // The next zoom step kills the slide, so while steps keep coming faster than this delay the
    // view does not start to slide under the fingers.
    options.delay = kSlideDelaySeconds;
    options.ease = platform::eases::quadOut;
    _slideTween = _context.tweens().to(
        std::static_pointer_cast<LayersManager>(shared_from_this()), kSlideSeconds,
        {{platform::TweenProperty::X, tx}, {platform::TweenProperty::Y, ty}}, options);
  }
}

// Moves the view at once, only along an axis on which it is larger than the original rectangle,
// and never past its edges.
void LayersManager::_panHandler(platform::GestureEvent& event) {
  if (!_overlayLayer) return;
  isGestureRunning = true;
  const double viewWidth = _width * scaleX();
  const double viewHeight = _height * scaleY();
  double nx = x();
  double ny = y();
  if (viewWidth > _origRect.width && std::isfinite(event.dx)) nx += event.dx * scale;
  if (viewHeight > _origRect.height && std::isfinite(event.dy)) ny += event.dy * scale;
  // For a right edge at 800 and a view 1600 wide, x may run from -800 to 0. For a view narrower
  // than the original the lower bound would come out positive; min() brings it down to 0, because
  // std::clamp needs its bounds in order, and the view is put at 0.
  nx = std::clamp(nx, std::min(0.0, _origRect.right() - viewWidth), 0.0);
  ny = std::clamp(ny, std::min(0.0, _origRect.bottom() - viewHeight), 0.0);
  // A slide still running from the last zoom would pull the view back over this move.
  if (_slideTween) {
    _slideTween->kill();
    _slideTween.reset();
  }
  setPosition(nx, ny);
}

// A pointer move counts as the end of a zoom or pan; a gesture that goes on sets the flag again
// with its next event.
void LayersManager::_stage_pointerMoveHandler(platform::PointerEvent&) { isGestureRunning = false; }

// --- Active region, glitter and blinks -----------------------------------------------------

void LayersManager::setActiveLayer(std::string_view colorNo, bool select) {
  _layerNo = std::string(colorNo);
  if (_activeLayer) {
    _activeLayer->setLightedOn(false);
    _activeLayer->setSelected(false);
  }
  _activeLayer = layer(LayerName::shapeName(colorNo));
  if (!_activeLayer) return;
  if (select) _activeLayer->setSelected(true);
  // Takes over the state last set with light(), which is remembered even while no region is
  // active.
  _activeLayer->setLightedOn(_isLightedOn);
}

void LayersManager::light(bool on) {
  _isLightedOn = on;
  if (_activeLayer) _activeLayer->setLightedOn(on);
}

void LayersManager::removeFlash() {
  for (const LayerPtr& region : _regions()) region->removeLightBkgn();
}

// Touches only regions and the blink layer, so the preview stays visible. The active region is
// skipped in both directions, and with none active a true value hides every region.
void LayersManager::setShowActiveLayerOnlyAndHideOthers(bool value) {
  for (const LayerPtr& region : _regions()) {
    if (region != _activeLayer) region->setVisible(!value);
  }
  if (_blinkLayer) _blinkLayer->setVisible(!value);
}

void LayersManager::addParticle(const platform::Surface& image, platform::Point point) {
  if (_overlayLayer && _activeLayer) _activeLayer->draw(image, point);
}

void LayersManager::addBlink(const BlinkPtr& blink, platform::Point point,
                             std::string_view colorNo) {
  if (!blink) return;
  if (!_activeLayer || !_blinkLayer) {
    // The blink came from the shared pool; with nowhere to put it, it is given back, or the pool
    // would lose it.
    BlinksManager::backBlinkToArr(blink.get());
    return;
  }
  // Ties the blink to its region: clearContent() and dispose() remove blinks by this name.
  blink->setLayerName(LayerName::shapeName(colorNo));
  if (_activeLayer->checkBlinkWithMask(blink, point)) _blinkLayer->addBlink(blink, point);
}

// Fills the bare parts of the active region with glitter: it makes four random tiles, joins them
// into a mosaic, repeats that over the region's rectangle and draws it as one image. Blinks are
// then strewn over it if asked for.
void LayersManager::fillLayerByColor(const ColorList& colors, bool addBlinks) {
  if (!_activeLayer || colors.empty()) return;
  platform::Surface* working = _activeLayer->bitmapData();
  if (!working) return;
  const double k = ScaleManager::contentScaleFactor();
  const int t = static_cast<int>(trunc(60 * k));
  // The mosaic's side is 2 * t - 8, which is zero at t = 4, so smaller tiles would leave nothing
  // to repeat.
  if (t <= 4) return;
  platform::Random& random = _context.random();
  const int n = static_cast<int>(colors.size());
  // Picks one of the colours at random and makes it opaque, whatever its top byte holds.
  auto pick = [&] { return 0xFF000000u | (colors[random.nextInt(n)] & 0xFFFFFF); };

  // Made at the first fill and used again for later ones; dispose() releases them.
  if (_stamps.empty()) {
    _stamps.reserve(FILL_STAMPS);
    for (int i = 0; i < FILL_STAMPS; ++i) {
      _stamps.push_back(std::make_shared<ParticleAnimNoMc>(_context, FILL_STAMP_SIZE));
    }
  }
  platform::Surface tiles[4];
  for (platform::Surface& tile : tiles) {
    tile = platform::Surface::filled(t, t, pick());
    for (const ParticleAnimNoMcPtr& stamp : _stamps) {
      stamp->randomRotation();
      // Stamps start between -2 and t - 2, so some run over the tile's edges and the grain does
      // not stop short of them.
      const double sx = random.next() * t - 2;
      const double sy = random.next() * t - 2;
      stamp->setStartPoint(platform::Point{sx, sy});
      stamp->setColor(colors[random.nextInt(n)]);
      if (const platform::Surface* image = stamp->bufferedBitmapData()) {
        platform::copyOver(*image, tile, toPixel(sx), toPixel(sy));
      }
    }
  }
  // The tiles overhang the mosaic on all sides, which cuts off their outermost pixels. With t = 60
  // the side is 112: the first tile covers -1 to 58, the second 59 to 118, of which the last 7
  // columns fall away.
  const int side = 2 * t - 8;
  platform::Surface mosaic = platform::Surface::filled(side, side, pick());
  platform::copyOver(tiles[0], mosaic, -1, -1);
  platform::copyOver(tiles[1], mosaic, t - 1, -1);
  platform::copyOver(tiles[2], mosaic, -1, t - 1);
  platform::copyOver(tiles[3], mosaic, t - 1, t - 1);

  const double regionW = _activeLayer->layerWidth() * _activeLayer->scaleX();
  const double regionH = _activeLayer->layerHeight() * _activeLayer->scaleY();
  platform::Surface pattern(static_cast<int>(regionW), static_cast<int>(regionH));
  platform::fillPattern(pattern, platform::Rect{0, 0, regionW, regionH}, mosaic);
  // Glitter already painted stays exactly as it is, on top: the mosaic only goes where the
  // region is still bare (a half-transparent grain over the mosaic would turn to its colour).
  platform::clearWhereSet(pattern, *working);
  // draw() is given a stage point, so the region's own corner is converted first; this keeps the
  // pattern in place while the view is zoomed or panned.
  _activeLayer->draw(pattern, _activeLayer->localToGlobal(platform::Point{0, 0}));

  if (addBlinks && k > 0) {
    // Pixels are turned back into base units, so the number of blinks does not depend on the
    // screen's density. A region of 400 by 250 pixels at k = 2 is 200 by 125 units and gets 25
    // tries.
    const auto tries = static_cast<long long>(trunc((regionW / k) * (regionH / k) / kBlinkTryArea));
    const platform::Point origin{_activeLayer->x(), _activeLayer->y()};
    for (long long i = 0; i < tries; ++i) {
      const platform::Point inView{origin.x + random.next() * regionW,
                                   origin.y + random.next() * regionH};
      const platform::Point screen = localToGlobal(inView);
      if (random.next() > kBlinkProbabilityThreshold) {
        // A blink is taken from the pool only after the draw has passed, and a pool with none to
        // give merely means fewer blinks. addBlink() still tests the point against the region's
        // mask.
        if (BlinkPtr blink = BlinksManager::blink()) addBlink(blink, screen, _layerNo);
      }
    }
  }
}

// Hands the recorder to the existing layers and keeps it for those still to be built. It is not
// owned: set another one, or null, before it is destroyed.
void LayersManager::setChangeRecorder(LayerChangeRecorder* recorder) {
  _recorder = recorder;
  for (const auto& [name, layer] : _layers_dic) layer->setChangeRecorder(recorder);
}

void LayersManager::clearContent() {
  for (const LayerPtr& region : _regions()) {
    region->clearWorkingBmp();
    if (_blinkLayer) _blinkLayer->removeBlinks(region->name());
  }
}

// --- Stamp, saving and restoring -----------------------------------------------------------

std::pair<int, int> LayersManager::_stampSize() const {
  const LayerPtr preview = layer(LayerName::PREVIEW);
  if (!preview) return {0, 0};
  const double pw = preview->layerWidth() * preview->scaleX();
  const double ph = preview->layerHeight() * preview->scaleY();
  if (!(pw > 0) || !(ph > 0)) return {0, 0};
  const double k = ScaleManager::contentScaleFactor();
  const double baseWidth = trunc(kStampBaseWidth * ScaleManager::iconWidthMultipler);
  const double baseHeight = baseWidth / pw * ph;
  return {static_cast<int>(trunc(baseWidth * k)), static_cast<int>(trunc(baseHeight * k))};
}

platform::Surface LayersManager::makeStamp() {
  const auto [width, height] = _stampSize();
  if (width == 0 && height == 0) return {};
  return _renderPicture(width, height, 0);
}

// Draws the preview at stamp size ahead of time, so that makeStamp() has only the other layers to
// add. Size and matrix have to be worked out just as _renderPicture() does, since it asks for the
// copy by them.
void LayersManager::preparePreviewStamp() {
  const LayerPtr preview = layer(LayerName::PREVIEW);
  const auto [width, height] = _stampSize();
  if (!preview || width <= 0 || height <= 0) return;
  const double pw = preview->layerWidth() * preview->scaleX();
  _previewStamp.keep(*preview, _pictureMatrix(width / pw) * preview->localMatrix(), width,
                     height);
}

platform::Surface LayersManager::makeSharePicture(int minWidth) {
  const LayerPtr preview = layer(LayerName::PREVIEW);
  if (!preview) return {};
  const double pw = preview->layerWidth() * preview->scaleX();
  const double ph = preview->layerHeight() * preview->scaleY();
  if (!(pw > 0) || !(ph > 0)) return {};
  // At least `minWidth`, or the preview's own width if that is larger; the height keeps the
  // proportions. A preview of 500 by 250 with a minimum of 1000 gives 1000 by 500.
  const double width = std::max(static_cast<double>(minWidth), trunc(pw));
  return _renderPicture(static_cast<int>(width), static_cast<int>(trunc(width / pw * ph)),
                        0xFFFFFFFF);
}

// Renders the layers with the preview's corner at the top left of a new surface. Drawing starts at
// the inner container with its own matrix, so the manager's zoom, position and fade do not show in
// the result.
platform::Surface LayersManager::_renderPicture(int width, int height, std::uint32_t ground) {
  const LayerPtr preview = layer(LayerName::PREVIEW);
  if (!preview) return {};
  const double pw = preview->layerWidth() * preview->scaleX();
  const platform::Matrix place = _pictureMatrix(pw > 0 ? width / pw : 0);
  const auto& children = _layersCont->children();
  // The preview drawn ahead stands for the bottom of a picture over nothing: the rest is
  // drawn over it one child after another, as the container would draw them.
  const bool drawnAsChildren = ground == 0 && pw > 0 && _layersCont->alpha() == 1 &&
                               !_layersCont->tint() && !_layersCont->clipRect() &&
                               !children.empty() && children.front() == preview;
  std::optional<platform::Surface> kept;
  if (drawnAsChildren) {
    kept = _previewStamp.copyFor(*preview, place * preview->localMatrix(), width, height);
  }
  platform::Renderer renderer;
  if (kept) {
    platform::Surface picture = std::move(*kept);
    // Starts at 1 because child 0 is the preview, which the kept copy already shows.
    for (std::size_t i = 1; i < children.size(); ++i) {
      if (children[i]->visible()) {
        renderer.renderNode(*children[i], picture, place * children[i]->localMatrix(), true);
      }
    }
    return picture;
  }
  platform::Surface picture = ground != 0 ? platform::Surface::filled(width, height, ground)
                                          : platform::Surface(width, height);
  if (picture.empty() || !(pw > 0)) return picture;
  renderer.renderNode(*_layersCont, picture, place, true);
  return picture;
}

// Scales and then moves the preview's corner to (0, 0). With the preview at (40, 100) and a scale
// of 0.5 the shift is (-20, -50).
platform::Matrix LayersManager::_pictureMatrix(double scale) const {
  const LayerPtr preview = layer(LayerName::PREVIEW);
  const platform::Point at =
      preview ? platform::Point{preview->x(), preview->y()} : platform::Point{};
  return platform::Matrix{scale, 0, 0, scale, -at.x * scale, -at.y * scale};
}

void LayersManager::_filesManager_imageLoadedHandler(const std::string& layerName,
                                                     platform::Surface& image) {
  // Only colour regions take saved images; other names (or unknown ones) are ignored.
  if (!layerName.starts_with(LayerName::SHAPE)) return;
  const LayerPtr target = layer(layerName);
  // The image is handed over by move, so whoever lent it must not count on its pixels afterwards.
  if (target) target->setBitmapData(std::move(image));
}

// Maps a point saved on another stage to this one by way of the picture. The offsets are the tops
// of the band the point is relative to, then and now. From scale 1, origin (0, 100) and band 90 to
// scale 2, origin (50, 200) and band 180, (10, 60) becomes x = 50 + 10 * 2 = 70 and y = 200 + 50 *
// 2 - 180 = 120. Without a usable manifest the point is returned unchanged.
platform::Point LayersManager::_fromSavedStage(platform::Point point, double savedOffsetY,
                                               double offsetY) const {
  const std::optional<SaveManifestVO>& m = _loadedManifest;
  if (!m || !(m->pictureScale > 0) || !(_pictureScale > 0)) return point;
  const double f = _pictureScale / m->pictureScale;
  return platform::Point{_pictureOrigin.x + (point.x - m->pictureX) * f,
                         _pictureOrigin.y + (point.y + savedOffsetY - m->pictureY) * f - offsetY};
}

void LayersManager::loadContent() {
  // Read first, because the blinks below are placed by it.
  _loadedManifest = FilesManager::loadManifest(_contentName);
  // Drops the listener of an earlier call, so completion is not announced twice; the new one is
  // connected before loading starts, so that no completion can be missed.
  _allImagesLoadedConnection.disconnect();
  _allImagesLoadedConnection =
      FilesManager::onAllImagesLoaded().addOnce([this] { onAllImagesLoadCompleted().dispatch(); });
  // The loader only reads the surfaces' sizes: saved images come back through setBitmapData.
  FilesManager::loadAllImages(_contentName, contentDatas(false));

  const auto saved = FilesManager::loadBlinks(_contentName);
  if (!saved || !_blinkLayer) return;
  // Saved at another stage size, the blinks move with the picture.
  const double savedBandTop = _loadedManifest ? _loadedManifest->blinkLayerY : 0;
  for (const BlinkVO& record : *saved) {
    const BlinkPtr blink = BlinksManager::blink();
    if (!blink) continue;
    blink->setLayerName(record.layerName);
    // Records with local coordinates hold two points: one within the blink layer, which needs the
    // band's offsets, and one on the stage, which does not. The others have only the stage point
    // and are added like new blinks.
    if (record.localX && record.localY) {
      _blinkLayer->restoreBlink(
          blink,
          _fromSavedStage(platform::Point{double(*record.localX), double(*record.localY)},
                          savedBandTop, _blinkLayer->y()),
          _fromSavedStage(platform::Point{double(record.x), double(record.y)}, 0, 0));
    } else {
      _blinkLayer->addBlink(
          blink, _fromSavedStage(platform::Point{double(record.x), double(record.y)}, 0, 0));
    }
  }
}

// Writes down where the picture and the blink band lie on this stage; _fromSavedStage() reads the
// same fields when the work is opened again.
SaveManifestVO LayersManager::stageManifest() const {
  SaveManifestVO manifest;
  manifest.stageWidth = _width;
  manifest.stageHeight = _height;
  manifest.pictureScale = _pictureScale;
  manifest.pictureX = _pictureOrigin.x;
  manifest.pictureY = _pictureOrigin.y;
  manifest.blinkLayerY = _blinkLayer ? _blinkLayer->y() : 0;
  return manifest;
}

FilesManager::PictureSaveResult LayersManager::saveContent() {
  startSavingContent();
  return finishSavingContent();
}

// First half of a save: renders the stamp and hands everything to the files manager.
// finishSavingContent() must follow to get the result.
void LayersManager::startSavingContent() {
  _allImagesSavedConnection.disconnect();
  _allImagesSavedConnection =
      FilesManager::onAllImagesSaved().addOnce([this] { onAllImagesSaveCompleted().dispatch(); });
  _pendingStamp = makeStamp();
  FilesManager::startPictureSave(_contentName, contentDatas(false), BlinksManager::activeBlinks(),
                                 *_pendingStamp, stageManifest());
}

FilesManager::PictureSaveResult LayersManager::finishSavingContent() {
  // The pending stamp doubles as the sign that a save is under way: without one there is nothing
  // to finish, and a second call returns an empty result.
  if (!_pendingStamp) return {};
  platform::Surface stamp = std::move(*_pendingStamp);
  _pendingStamp.reset();
  FilesManager::PictureSaveResult result = FilesManager::finishPictureSave();
  // The icon in memory is replaced only after the files are written, so a failed save does not
  // leave it showing work that was not stored.
  if (result.written && !_contentName.empty() && !stamp.empty()) {
    ContentManager::generatedIconsMap()[_contentName] =
        std::make_shared<platform::Surface>(std::move(stamp));
  }
  return result;
}

// --- Disposal ------------------------------------------------------------------------------

void LayersManager::dispose() {
  if (disposed()) return;
  removeFlash();
  // _regions() returns its own list of owning pointers, so taking the regions out of the container
  // does not disturb the loop. Their blinks go while the blink layer is still in use.
  for (const LayerPtr& region : _regions()) {
    region->dispose();
    if (_blinkLayer) _blinkLayer->removeBlinks(region->name());
    _layersCont->removeChild(region.get());
  }
  if (_blinkLayer) {
    _layersCont->removeChild(_blinkLayer.get());
    _blinkLayer->dispose();
  }
  // The overlay is not a child of the container, so it has to be released on its own.
  if (_overlayLayer) _overlayLayer->dispose();
  if (const LayerPtr preview = layer(LayerName::PREVIEW)) preview->dispose();
  for (const ParticleAnimNoMcPtr& stamp : _stamps) stamp->dispose();
  _stamps.clear();
  // Cancels a build still waiting for its turn before the rasteriser it would use is released.
  _preparedBuild.disconnect();
  _rasteriser.reset();
  _previewStamp.clear();
  if (_slideTween) _slideTween->kill();
  if (_fadeTween) _fadeTween->kill();
  _activeLayer.reset();
  AbstractSprite::dispose();
}

}  // namespace pimora
