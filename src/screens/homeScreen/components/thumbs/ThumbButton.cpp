/*
 * Shows one round gallery thumbnail and loads or drops its picture as it enters and leaves the
 * window. setStateProp drives it: true looks in the generated icons map first, and on a miss
 * _startLoad reads the saved stamp or, without one, draws the art file's preview. Both results
 * pass through _cache into that map and then through _show, which gives the preview bitmap a cut
 * copy. _status goes from not created to loading to created, and _hide takes it back.
 */
#include "screens/homeScreen/components/thumbs/ThumbButton.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/app/Context.h"
#include "platform/display/Stage.h"
#include "screens/homeScreen/components/thumbs/RoundThumbImages.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/FilesManager.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {
namespace {

constexpr const char* kVisibilityProp = "outOfScrollArea";

/// The shared disc and the radius it was made for.
struct CircleCache {
  std::shared_ptr<const platform::Surface> surface;
  unsigned radius = 0;
};
CircleCache& circleCache() {
  static CircleCache cache;
  return cache;
}

bool hasTag(const ContentVO& vo, std::string_view tag) {
  return std::find(vo.tag.begin(), vo.tag.end(), tag) != vo.tag.end();
}

}  // namespace

// Both bitmaps are made here and not in _init, so _show, _hide and dispose can use them without a
// null check even before set-up.
ThumbButton::ThumbButton(ContentVOPtr contentVO, unsigned imageWidth, std::string fileStampName)
    : _contentVO(std::move(contentVO)),
      _imageWidth(imageWidth),
      _fileStampName(std::move(fileStampName)),
      _circleBmp(std::make_shared<platform::SharedBitmap>()),
      _previewBmp(std::make_shared<platform::SharedBitmap>()) {}

ThumbButton::~ThumbButton() = default;

// Where scaling leaves values unchanged, 255 - 20 = 235 and 235 / 2 gives 117. A scaled width of
// zero or less gives 0, so the cast cannot wrap.
unsigned ThumbButton::circleRadius() {
  const int scaled = ScaleManager::getScaledValue(static_cast<int>(IMAGE_WIDTH) - 20);
  return scaled > 0 ? static_cast<unsigned>(scaled / 2) : 0u;
}

// Subtracts in signed numbers, so a rim wider than the disc gives 0 and not a huge unsigned value.
// A radius of 117 and a rim of 9 give 108.
unsigned ThumbButton::imageRadius() {
  const int r = static_cast<int>(circleRadius()) - ScaleManager::getScaledValue(RIM);
  return r > 0 ? static_cast<unsigned>(r) : 0u;
}

std::shared_ptr<const platform::Surface> ThumbButton::circle() {
  CircleCache& cache = circleCache();
  const unsigned r = circleRadius();
  // The radius is compared because a change of scale changes it. A new disc replaces only the
  // cache's pointer: whoever still holds the old one keeps it alive.
  if (cache.surface && cache.radius == r) return cache.surface;
  auto disc = std::make_shared<platform::Surface>(static_cast<int>(2 * r), static_cast<int>(2 * r));
  if (!disc->empty()) {
    cairo_t* cr = cairo_create(disc->cairo());
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    cairo_set_source_rgb(cr, ((CIRCLE_COLOR >> 16) & 0xFF) / 255.0,
                         ((CIRCLE_COLOR >> 8) & 0xFF) / 255.0, (CIRCLE_COLOR & 0xFF) / 255.0);
    cairo_arc(cr, r, r, r, 0, 2 * M_PI);
    cairo_fill(cr);
    // A thin aqua ring in the rim that the image leaves uncovered.
    const double ringWidth = std::max(1.0, RING_WIDTH * ScaleManager::contentScaleFactor());
    // The ring runs midway between the image's edge and the disc's edge: radii 117 and 108 give
    // 112.5, so a width of 3 covers 111 to 114 and touches neither.
    const double ringRadius = (r + imageRadius()) / 2.0;
    cairo_set_source_rgba(cr, ((RING_COLOR >> 16) & 0xFF) / 255.0,
                          ((RING_COLOR >> 8) & 0xFF) / 255.0, (RING_COLOR & 0xFF) / 255.0, 0.85);
    cairo_set_line_width(cr, ringWidth);
    cairo_arc(cr, r, r, ringRadius, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_destroy(cr);
    disc->flush();
  }
  cache.surface = std::move(disc);
  cache.radius = r;
  return cache.surface;
}

// Sizes the image from the preview's box: imageWidth 256, a box of 128 x 64 and k = 1.5 give 384 x
// 192 pixels and a render scale of 384 / 128 = 3.
std::shared_ptr<platform::Surface> ThumbButton::drawPreview(const platform::ArtElement& root,
                                                            unsigned imageWidth) {
  const platform::ArtElement preview = root.firstGroupChild().childAt(0);
  if (!preview.valid()) return nullptr;
  const platform::Rect box = preview.boundsInParent();
  // The negated comparisons also turn away NaN, before either side is used as a divisor.
  if (!(box.width > 0) || !(box.height > 0)) return nullptr;
  const double k = ScaleManager::contentScaleFactor();
  const double heightAtWidth = imageWidth / box.width * box.height;
  auto image = std::make_shared<platform::Surface>(static_cast<int>(std::trunc(imageWidth * k)),
                                                   static_cast<int>(std::trunc(heightAtWidth * k)));
  if (image->empty()) return nullptr;
  // The longer side sets the scale, because cutting it to whole pixels distorts it least.
  const double scale =
      image->width() > image->height() ? image->width() / box.width : image->height() / box.height;
  if (!preview.render(*image, scale)) return nullptr;
  return image;
}

// Children go in from back to front: disc, picture, badge, delete button. The badge comes from the
// art library of the stage's context, so a thumbnail set up without a stage gets none.
void ThumbButton::_init() {
  const unsigned r = circleRadius();
  _circleBmp->setSurface(circle());
  _circleBmp->setSmoothing(true);
  _circleBmp->setPosition(-static_cast<double>(r), -static_cast<double>(r));
  addChild(_circleBmp);
  _previewBmp->setSmoothing(true);
  // The picture is shown cut to a circle inside the disc (see _show), so every thumbnail is
  // round whatever the shape of its stamp or preview.
  const double ri = imageRadius();
  _previewBmp->setPosition(-ri, -ri);
  addChild(_previewBmp);
  if (_contentVO && hasTag(*_contentVO, ContentManager::COMING_NEXT)) {
    setMouseEnabled(false);
    setMouseChildren(false);
  }
  if (_contentVO && _contentVO->isNew && stage() && stage()->context()) {
    _badge = stage()->context()->art().create(NEW_BADGE);
    if (_badge) {
      _badge->setScale(ScaleManager::contentScaleFactor());
      _badge->setPosition(ScaleManager::getScaledValue(static_cast<int>(_imageWidth / -2.1)),
                          ScaleManager::getScaledValue(static_cast<int>(_imageWidth / -2.0)));
      addChild(_badge);
    }
  }
  if (_contentVO && ContentManager::isUserContent(*_contentVO)) _addDeleteButton();
  AbstractSprite::_init();
}

platform::Signal<ThumbButton&>& ThumbButton::onDeleteClick() {
  if (!_deleteClick) _deleteClick = std::make_unique<platform::Signal<ThumbButton&>>();
  return *_deleteClick;
}

void ThumbButton::_addDeleteButton() {
  // A pink disc with a white cross, on the thumbnail's upper right rim.
  const int side = std::max(8, ScaleManager::getScaledValue(DELETE_BUTTON_SIZE));
  platform::Surface surface(side, side);
  if (surface.empty()) return;
  cairo_t* cr = cairo_create(surface.cairo());
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  const double r = side / 2.0;
  cairo_arc(cr, r, r, r - 1, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0xFB / 255.0, 0x72 / 255.0, 0xA9 / 255.0);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, std::max(1.0, side / 16.0));
  cairo_stroke(cr);
  cairo_set_line_width(cr, std::max(1.5, side / 10.0));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // For a side of 64 the arms of the cross run from 20.48 to 43.52.
  const double a = side * 0.32;
  cairo_move_to(cr, a, a);
  cairo_line_to(cr, side - a, side - a);
  cairo_move_to(cr, side - a, a);
  cairo_line_to(cr, a, side - a);
  cairo_stroke(cr);
  cairo_destroy(cr);
  surface.markDirty();
  _deleteButton = std::make_shared<platform::Bitmap>(std::move(surface));
  _deleteButton->setName("deleteBtn");
  // 0.7071 is the sine and cosine of 45 degrees, so the button's middle lies on the disc's edge: a
  // radius of 117 puts it about 82.7 to the right and 82.7 up.
  const double at = circleRadius() * 0.7071;
  _deleteButton->setPosition(at - side / 2.0, -at - side / 2.0);
  // The event stops here, so a tap on the button does not count as a tap on the thumbnail as well.
  _deleteConnection = _deleteButton->onClick().add([this](platform::PointerEvent& event) {
    event.stopPropagation();
    if (_deleteClick) _deleteClick->dispatch(*this);
  });
  addChild(_deleteButton);
}

void ThumbButton::setStateProp(const std::string& name, nlohmann::json value) {
  // Read before value is moved into the base class, after which it can no longer be relied on.
  const bool isBool = value.is_boolean();
  const bool visibleNow = isBool && value.get<bool>();
  AbstractSprite::setStateProp(name, std::move(value));
  if (!isBool || disposed() || !_contentVO) return;
  if (!visibleNow) {
    if (_status != STATUS_NOT_CREATED || _image) _hide();
    return;
  }
  if (_status == STATUS_CREATED && _image) return;
  // The map is asked even while a load is running, so an image stored there meanwhile is shown at
  // once. Without one, a repeated true during loading starts no second load.
  auto& icons = ContentManager::generatedIconsMap();
  if (const auto it = icons.find(_contentVO->name); it != icons.end() && it->second) {
    _show(it->second);
    _status = STATUS_CREATED;
    return;
  }
  if (_status == STATUS_NOT_CREATED) _startLoad();
}

void ThumbButton::_startLoad() {
  _status = STATUS_LOADING;
  const std::string name = _contentVO->name;
  // A load may finish after the thumbnail is gone, so the callbacks hold a weak pointer and their
  // own copy of the name, and still cache the result. shared_from_this needs the thumbnail to be
  // owned by a shared_ptr.
  std::weak_ptr<ThumbButton> weak = std::static_pointer_cast<ThumbButton>(shared_from_this());
  if (FilesManager::fileExists(name, _fileStampName, FilesManager::PNG_EXTENSION)) {
    FilesManager::loadImage(
        name, _fileStampName, FilesManager::PNG_EXTENSION, [weak, name](platform::Surface& image) {
          auto entry = _cache(name, std::make_shared<platform::Surface>(std::move(image)));
          if (auto self = weak.lock(); self && !self->disposed()) self->_stampLoaded(entry);
        });
  } else {
    const unsigned width = _imageWidth;
    FilesManager::loadSwf(name, [weak, name, width](const platform::ArtElement& root) {
      auto self = weak.lock();
      if (self && !self->disposed() && self->_loaded) return;
      auto drawn = drawPreview(root, width);
      if (!drawn) return;
      auto entry = _cache(name, std::move(drawn));
      if (self && !self->disposed()) self->_swfLoaded(entry);
    });
  }
}

std::shared_ptr<platform::Surface> ThumbButton::_cache(const std::string& name,
                                                       std::shared_ptr<platform::Surface> image) {
  // operator[] adds an empty slot for a new name, which is then filled like any other empty one.
  // Callers show the returned entry, not the image they passed in, so one picture keeps one
  // surface.
  auto& slot = ContentManager::generatedIconsMap()[name];
  if (!slot) slot = std::move(image);
  return slot;
}

void ThumbButton::_stampLoaded(std::shared_ptr<const platform::Surface> image) {
  _show(std::move(image));
  _loaded = true;
  _status = STATUS_CREATED;
}

void ThumbButton::_swfLoaded(std::shared_ptr<const platform::Surface> image) {
  _show(std::move(image));
  _created = true;
  _status = STATUS_CREATED;
}

void ThumbButton::_show(std::shared_ptr<const platform::Surface> image) {
  if (!image) return;
  // Cut once per image and kept: every gallery built later shows the same cut.
  _previewBmp->setSurface(RoundThumbImages::of(image, imageRadius()));
  // The uncut image is kept as well: image() returns it, and setStateProp tests it to see whether
  // something is shown.
  _image = std::move(image);
  setCacheAsBitmap(true);
}

// Lets go of this thumbnail's references only. The icons map keeps its entry, so the next true can
// show the picture without a load. _loaded and _created stay as they were.
void ThumbButton::_hide() {
  _previewBmp->setSurface(nullptr);
  _image.reset();
  _status = STATUS_NOT_CREATED;
}

void ThumbButton::dispose() {
  // The delete listener captures this, so it is cut before anything is taken down.
  _deleteConnection.disconnect();
  _previewBmp->setSurface(nullptr);
  _image.reset();
  _loaded = false;
  _created = false;
  AbstractSprite::dispose();
}

}  // namespace pimora
