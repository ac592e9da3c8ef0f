/*
 * Turns pointer input on a panel into colour picks and lets the panel be dragged. At set-up the
 * palette field is rendered once into a surface, and each pick reads a pixel of that image. The
 * colour updates the swatch and goes through `PaletteGenerator` to `setColors`, which stores the
 * list and dispatches it. The stage listeners share `_isDraging`, so a move either drags the panel
 * or picks, not both. `show` and `hide` each cancel the other's scale tween before starting their
 * own.
 */
#include "screens/boardScreen/components/ColorPicker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/anim/Ease.h"
#include "platform/anim/TweenEngine.h"
#include "platform/app/Context.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/raster/SurfaceOps.h"
#include "utils/managers/PaletteGenerator.h"
#include "utils/managers/ScaleManager.h"
#include "utils/managers/SoundsManager.h"

namespace pimora {

using platform::PointerEvent;

namespace {
/// The drag shadow: black at half opacity, blurred 3 px each way, 4 px down and right.
constexpr double kShadowDistance = 4;
constexpr double kShadowAngle = 45;
constexpr double kShadowAlpha = 0.5;
constexpr int kShadowBlur = 3;
}  // namespace

// A null record is replaced by an empty one, and `setColorVO` ignores null, so `_colorVO` can be
// dereferenced throughout without a test.
ColorPicker::ColorPicker(ColorVOPtr colorVO) : _colorVO(std::move(colorVO)) {
  if (!_colorVO) _colorVO = std::make_shared<ColorVO>();
}

ColorPicker::~ColorPicker() = default;

platform::Context* ColorPicker::_context() const { return stage() ? stage()->context() : nullptr; }

platform::Signal<const ColorList&>& ColorPicker::onColorChange() {
  if (!_signalOnColorChange)
    _signalOnColorChange = std::make_unique<platform::Signal<const ColorList&>>();
  return *_signalOnColorChange;
}

// Gives null before `_init`, after `dispose` and for a name the art lacks, so callers test each
// result.
platform::DisplayObjectPtr ColorPicker::_part(const char* name) const {
  return _colorPickerView ? _colorPickerView->getChildByName(name) : nullptr;
}

void ColorPicker::_init() {
  platform::Context* context = _context();
  if (context) _colorPickerView = context->art().create(ART);
  // An empty clip stands in when there is no context or no art, so the rest of the set-up can use
  // the view untested and merely finds no parts in it.
  if (!_colorPickerView) _colorPickerView = std::make_shared<platform::Clip>();
  if (const platform::DisplayObjectPtr field = _part("palette")) {
    const platform::Rect b = field->getBounds(field.get());
    const int w = static_cast<int>(std::ceil(b.width));
    const int h = static_cast<int>(std::ceil(b.height));
    if (w > 0 && h > 0) {
      // The field's bounds may start at a negative or fractional point, while the image starts at
      // 0, 0. The floored corner is kept so that `pickAt` can subtract the same shift: bounds
      // starting at -100.5 give an origin of -101, and position -101 then reads column 0.
      _paletteOrigin = {std::floor(b.x), std::floor(b.y)};
      _paletteBmd = platform::Surface(w, h);
      platform::Renderer renderer;
      renderer.renderNode(*field, _paletteBmd,
                          platform::Matrix::translation(-_paletteOrigin.x, -_paletteOrigin.y));
    }
  }
  // The panel is centred on the picker's position.
  const platform::Rect b = _colorPickerView->getBounds(_colorPickerView.get());
  _colorPickerView->setPosition(-(b.x + b.width / 2), -(b.y + b.height / 2));
  addChild(_colorPickerView);
  if (!_colorVO->colors.empty()) _setSwatch(_colorVO->colors.front());
  AbstractSprite::_init();
}

void ColorPicker::_addEventListeners() {
  if (const platform::DisplayObjectPtr border = _part("border")) {
    _connections +=
        border->onPointerDown().add([this](PointerEvent& e) { _border_mouseDownHandler(e); });
  }
  if (const platform::DisplayObjectPtr reset = _part("resetBtn")) {
    _connections += reset->onClick().add([this](PointerEvent& e) { _resetBtn_clickHandler(e); });
  }
  if (const platform::DisplayObjectPtr close = _part("closeBtn")) {
    _connections += close->onClick().add([this](PointerEvent& e) { _closeBtn_clickHandler(e); });
  }
  // Moves and releases are taken from the stage, not from the border, so a drag continues when the
  // pointer outruns the panel and ends wherever the pointer is let go.
  if (stage()) {
    _connections +=
        stage()->onPointerMove().add([this](PointerEvent& e) { _stage_mouseMoveHandler(e); });
    _connections +=
        stage()->onPointerUp().add([this](PointerEvent& e) { _stage_mouseUpHandler(e); });
    // A press over the field picks at once, before any move.
    _connections += stage()->onPointerDown().add([this](PointerEvent& e) {
      if (visible() && !disposed() && !_isDraging) _pickUnder(e);
    });
  }
  AbstractSprite::_addEventListeners();
}

void ColorPicker::setColors(ColorList colors) {
  // The list is stored before the dispatch, so a listener that reads `colors()` already gets the
  // new one. If `onColorChange` was never called there is no signal and nothing to announce.
  _colors = std::move(colors);
  if (_signalOnColorChange) _signalOnColorChange->dispatch(_colors);
}

void ColorPicker::setColorVO(ColorVOPtr colorVO) {
  if (!colorVO) return;
  _colorVO = std::move(colorVO);
  // A record without colours is still adopted, so a later reset uses it, but the swatch and the
  // current list stay as they were and nothing is announced.
  if (_colorVO->colors.empty()) return;
  const std::uint32_t first = _colorVO->colors.front() & 0xFFFFFF;
  _setSwatch(first);
  setColors(PaletteGenerator::generate(first));
}

void ColorPicker::_setSwatch(std::uint32_t rgb) {
  const platform::DisplayObjectPtr swatch = _part("choosenColor");
  if (!swatch || !swatch->asContainer()) return;
  if (const platform::DisplayObjectPtr bkgn = swatch->asContainer()->getChildByName("bkgn"))
    bkgn->setTint(platform::Tint{rgb & 0xFFFFFF, 1});
}

bool ColorPicker::pickAt(int x, int y) {
  const int px = x - static_cast<int>(_paletteOrigin.x);
  const int py = y - static_cast<int>(_paletteOrigin.y);
  // The range is tested before the pixel is read; an empty surface, as before `_init` and after
  // `dispose`, is refused too.
  if (_paletteBmd.empty() || px < 0 || py < 0 || px >= _paletteBmd.width() ||
      py >= _paletteBmd.height())
    return false;
  const std::uint32_t argb = _paletteBmd.getPixel(px, py);
  // The top byte is the alpha. Only a fully transparent pixel is refused, so a faint edge pixel
  // with alpha 1 still counts as a pick.
  if ((argb >> 24) == 0) return false;
  const std::uint32_t rgb = argb & 0xFFFFFF;
  _setSwatch(rgb);
  setColors(PaletteGenerator::generate(rgb));
  return true;
}

void ColorPicker::_stage_mouseMoveHandler(PointerEvent& event) {
  if (!visible() || disposed()) return;
  if (_isDraging) {
    Container* holder = parent();
    if (!holder) return;
    // The pointer is converted to the parent's coordinates, because the position set below is
    // expressed in them.
    const platform::Point p = holder->globalToLocal(event.stagePoint());
    // The panel's size without its drag shadow (a filter, not part of the panel).
    const platform::Rect size =
        _colorPickerView ? _colorPickerView->getBounds(holder) : getBounds(holder);
    const double w = size.width;
    const double h = size.height;
    const double stageW = ScaleManager::stageWidth();
    const double stageH = ScaleManager::stageHeight();
    // The position is the panel's centre, so it must stay half a panel away from each edge: a 300
    // wide panel on a 1000 wide stage may move from x 150 to 850. For a panel larger than the
    // stage, `std::max` raises the upper limit to the lower one, since `std::clamp` is undefined
    // when the limits are reversed; the panel then stays at the lower limit.
    const double minX = w / 2, minY = h / 2;
    const double maxX = std::max(minX, minX + (stageW - w));
    const double maxY = std::max(minY, minY + (stageH - h));
    setPosition(std::clamp(p.x + _dragOffset.x, minX, maxX),
                std::clamp(p.y + _dragOffset.y, minY, maxY));
    return;
  }
  // A mouse moves without a press too; only a held pointer (a finger) picks.
  if (event.buttonDown) _pickUnder(event);
}

void ColorPicker::_pickUnder(const PointerEvent& event) {
  const platform::DisplayObjectPtr field = _part("palette");
  if (!field || !field->hitTestPoint(event.stagePoint())) return;
  const platform::Point local = field->globalToLocal(event.stagePoint());
  // Rounding down keeps negative coordinates in the right pixel: -0.5 becomes -1, where a plain
  // cast would give 0.
  pickAt(static_cast<int>(std::floor(local.x)), static_cast<int>(std::floor(local.y)));
}

void ColorPicker::_border_mouseDownHandler(PointerEvent& event) {
  if (Container* holder = parent()) {
    // The picker is raised above its siblings for the drag and stays there afterwards.
    holder->setChildIndex(this, holder->numChildren() - 1);
    const platform::Point p = holder->globalToLocal(event.stagePoint());
    // The gap between the picker's position and the pointer is kept for the whole drag, so the
    // panel does not jump to centre itself on the pointer. Pressed at 360 with the picker at 400,
    // the gap is 40, and a move to 380 puts the picker at 420.
    _dragOffset = {x() - p.x, y() - p.y};
  }
  _isDraging = true;
  _setShadow(true);
  if (const platform::DisplayObjectPtr border = _part("border"))
    border->setTint(platform::Tint{DRAG_BORDER_COLOR, 1});
}

void ColorPicker::_stage_mouseUpHandler(PointerEvent&) {
  // Every release on the stage arrives here, so those that end no drag must leave at once.
  if (!_isDraging) return;
  _isDraging = false;
  _setShadow(false);
  if (const platform::DisplayObjectPtr border = _part("border")) border->setTint(std::nullopt);
}

void ColorPicker::_setShadow(bool on) {
  // The old bitmap goes first, so repeated calls with true leave a single shadow and a call with
  // false is just this removal.
  if (_shadow) {
    removeChild(_shadow.get());
    _shadow.reset();
  }
  if (!on || !_colorPickerView) return;
  // The panel drawn once at its device scale, over its blurred shadow, lies behind the art.
  const platform::Matrix m = concatenatedMatrix();
  // This is the length on the device of one horizontal unit of the picker. The lower limit keeps
  // `1 / scale` finite when the picker is scaled down to nothing.
  const double scale = std::max(0.05, std::hypot(m.a, m.b));
  const platform::Rect b = _colorPickerView->getBounds(this);
  const int w = static_cast<int>(std::ceil(b.width * scale));
  const int h = static_cast<int>(std::ceil(b.height * scale));
  if (w <= 0 || h <= 0) return;
  platform::Surface panel(w, h);
  platform::Renderer renderer;
  // Read from right to left: the view's own matrix brings its drawing into the picker's
  // coordinates, the translation moves its top-left corner to 0, 0, and the scaling turns units
  // into device pixels.
  renderer.renderNode(*_colorPickerView, panel,
                      platform::Matrix::scaling(scale, scale) *
                          platform::Matrix::translation(-b.x, -b.y) *
                          _colorPickerView->localMatrix());
  platform::PlacedSurface placed = platform::dropShadow(
      panel, kShadowDistance, kShadowAngle, 0x000000, kShadowAlpha, kShadowBlur, kShadowBlur, 1);
  _shadow = std::make_shared<platform::Bitmap>(std::move(placed.surface));
  _shadow->setMouseEnabled(false);
  // The image is in device pixels, so its size and its offsets are divided by the scale again. At
  // scale 2 a panel 200 units wide is rendered 400 pixels wide and shown at 0.5.
  _shadow->setScale(1 / scale);
  _shadow->setPosition(b.x + placed.originX / scale, b.y + placed.originY / scale);
  addChildAt(_shadow, 0);
}

void ColorPicker::_resetBtn_clickHandler(PointerEvent&) {
  SoundsManager::playSound(SoundsManager::CLICK);
  // The starting list is announced as it stands, without generating shades. An empty one is
  // announced too, but leaves the swatch alone.
  setColors(_colorVO->oryginalColors);
  if (!_colorVO->oryginalColors.empty()) _setSwatch(_colorVO->oryginalColors.front());
}

void ColorPicker::_closeBtn_clickHandler(PointerEvent&) {
  SoundsManager::playSound(SoundsManager::CLICK);
  hide();
}

void ColorPicker::show() {
  _shown = true;
  setVisible(true);
  const double k = ScaleManager::contentScaleFactor();
  platform::Context* context = _context();
  // Without a context no tween can run, so the final state is set at once.
  if (!context) {
    setScale(k);
    return;
  }
  // A `hide` still in progress has to be cancelled, or its completion would make the reopened
  // panel invisible. The cast matches the pointer type the tween is created with, so both name the
  // same target.
  context->tweens().killTweensOf(static_cast<platform::DisplayObject*>(this));
  platform::TweenOptions options;
  options.ease = platform::eases::backOut;
  context->tweens().to(std::static_pointer_cast<platform::DisplayObject>(self()), SHOW_DURATION,
                       {{platform::TweenProperty::ScaleX, k}, {platform::TweenProperty::ScaleY, k}},
                       options);
}

void ColorPicker::hide() {
  _shown = false;
  const double s = HIDDEN_SCALE * ScaleManager::contentScaleFactor();
  platform::Context* context = _context();
  if (!context) {
    setScale(s);
    setVisible(false);
    return;
  }
  context->tweens().killTweensOf(static_cast<platform::DisplayObject*>(this));
  platform::TweenOptions options;
  options.ease = platform::eases::backIn;
  // The panel stays visible until the tween ends, otherwise the shrinking would not be seen;
  // `isShown` already answers false meanwhile.
  options.onComplete = [this] { setVisible(false); };
  context->tweens().to(std::static_pointer_cast<platform::DisplayObject>(self()), SHOW_DURATION,
                       {{platform::TweenProperty::ScaleX, s}, {platform::TweenProperty::ScaleY, s}},
                       options);
}

void ColorPicker::dispose() {
  // The completion set in `hide` captures `this`, so its tween is cancelled before the picker is
  // torn down. The context is reached through the stage, so the picker must still be on it here.
  if (platform::Context* context = _context())
    context->tweens().killTweensOf(static_cast<platform::DisplayObject*>(this));
  AbstractSprite::dispose();
  _isDraging = false;
  _setShadow(false);
  if (_colorPickerView) {
    removeChild(_colorPickerView.get());
    _colorPickerView.reset();
  }
  _paletteBmd = platform::Surface();
}

}  // namespace pimora
