/*
 * Builds a horizontal strip of colour buttons and keeps the current choice in a small model.
 * setupPalette must run first, since it creates the buttons and selects the first one. Taps,
 * clickNextButton and selectFirstNotFilledColorButton all end in _selectButton, which sinks the
 * old button, raises the new one, centres it and dispatches CHANGE. The colour, fill and progress
 * accessors act on whichever button the model holds.
 */
#include "screens/boardScreen/components/palette/ColorPalette.h"

#include <utility>

#include "platform/anim/Ease.h"
#include "platform/anim/TweenEngine.h"
#include "platform/app/Context.h"
#include "platform/display/Stage.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {

namespace {
int s(int v) { return ScaleManager::getScaledValue(v); }
}  // namespace

ColorPalette::ColorPalette()
    : _model(std::make_shared<ColorPaletteModel>()),
      _horizontalScroller(std::make_shared<HorizontalScroller>()) {}

ColorPalette::~ColorPalette() = default;

// The context exists only while the palette is on a stage, so callers must handle null.
platform::Context* ColorPalette::_context() const { return stage() ? stage()->context() : nullptr; }

void ColorPalette::_init() {
  _horizontalScroller->setScrollerWidth(ScaleManager::stageWidth());
  addChild(_horizontalScroller);
  AbstractSprite::_init();
}

void ColorPalette::setupPalette(const ColorVOList& colors) {
  platform::Context* context = _context();
  // Everything from an earlier set-up is dropped first, so a second call replaces the strip. With
  // the selection emptied too, resetPalette has no button of the previous strip to sink.
  _horizontalScroller->setX(0);
  _horizontalScroller->clear();
  _buttonConnections.clear();
  _palleteButtons.clear();
  _model->setSelected(nullptr);
  const double k = ScaleManager::contentScaleFactor();
  for (std::size_t i = 0; i < colors.size(); ++i) {
    platform::ClipPtr art = context ? context->art().create(BUTTON_ART) : nullptr;
    // Without a context or the art, an empty clip stands in, so the button still gets its name,
    // place and handler.
    if (!art) art = std::make_shared<platform::Clip>();
    auto button = std::make_shared<ColorPaletteButton>(std::move(art), colors[i]);
    button->setName(std::to_string(i + 1));
    // Pitch and margin are scaled before the multiplication, so neighbours stay evenly spaced.
    // With an unchanged scale, the third button (i = 2) lands at 2 * 130 + 30 = 290.
    button->setPosition(static_cast<double>(i) * s(130) + s(30), 0);
    button->setScale(k);
    button->setMouseChildren(false);
    // The handler holds the button weakly; a strong reference would let the button's own click
    // handler keep it alive.
    std::weak_ptr<ColorPaletteButton> weak = button;
    _buttonConnections += button->onClick().add([this, weak](platform::PointerEvent& e) {
      if (const ColorPaletteButtonPtr b = weak.lock()) _button_clickHandler(b, e);
    });
    _horizontalScroller->addItem(button);
    _palleteButtons.push_back(std::move(button));
  }
  if (!_palleteButtons.empty()) {
    const ColorPaletteButtonPtr& last = _palleteButtons.back();
    _horizontalScroller->addBkgn(last->x() + 0.1 * last->width(), s(110));
  }
  // The mask starts s(40) above the strip, which leaves room for a selected button raised by a
  // scaled 30.
  _horizontalScroller->addMask(platform::Rect{0, static_cast<double>(-s(40)),
                                              static_cast<double>(ScaleManager::stageWidth()),
                                              static_cast<double>(s(160))});
  // This must be set before resetPalette, which otherwise returns at once and leaves nothing
  // selected.
  _isEnabled = true;
  resetPalette();
}

// Bypasses _selectButton, so there is neither sound nor centring. CHANGE goes out even if the
// first button was already selected.
void ColorPalette::resetPalette() {
  if (!_isEnabled || _palleteButtons.empty()) return;
  if (const ColorPaletteButtonPtr old = _model->selected()) old->clear();
  _model->setSelected(nullptr);
  const ColorPaletteButtonPtr& first = _palleteButtons.front();
  _model->setSelected(first);
  first->select(false);
  dispatchEvent(CHANGE);
}

void ColorPalette::showPalette() {
  _horizontalScroller->setX(ScaleManager::stageWidth());
  setY(static_cast<double>(ScaleManager::stageHeight()) - s(200));
  platform::Context* context = _context();
  if (!context) {
    _horizontalScroller->setX(0);
    return;
  }
  // A slide still running from an earlier call would go on writing X, so it is stopped first.
  context->tweens().killTweensOf(static_cast<platform::DisplayObject*>(_horizontalScroller.get()));
  platform::TweenOptions options;
  options.delay = SHOW_DELAY;
  options.ease = platform::eases::quartOut;
  context->tweens().to(_horizontalScroller, SHOW_DURATION, {{platform::TweenProperty::X, 0}},
                       options);
}

void ColorPalette::_button_clickHandler(const ColorPaletteButtonPtr& button,
                                        platform::PointerEvent& event) {
  // Stopped before the checks, so a tap that is ignored below does not travel further up either.
  event.stopPropagation();
  if (_horizontalScroller->isScrolling() || button == _model->selected()) return;
  _selectButton(button);
}

void ColorPalette::_selectButton(const ColorPaletteButtonPtr& button) {
  if (const ColorPaletteButtonPtr old = _model->selected()) old->clear();
  _model->setSelected(button);
  button->select(true);
  // s(65) is half the s(130) pitch, so the strip centres on the middle of the button's slot. The
  // model is already updated by now, so CHANGE listeners read the new selection.
  _horizontalScroller->center({button->x() + s(65), 0}, CENTER_DURATION);
  dispatchEvent(CHANGE);
}

void ColorPalette::clickNextButton() {
  const ColorPaletteButtonPtr selected = _model->selected();
  // Comparing i + 1 leaves out the last button and avoids the wrap-around that size() - 1 would
  // give on an empty list.
  for (std::size_t i = 0; i + 1 < _palleteButtons.size(); ++i) {
    if (_palleteButtons[i] == selected) {
      _selectButton(_palleteButtons[i + 1]);
      return;
    }
  }
}

// With every colour filled, the selection stays as it is. If the match is already selected, it is
// still selected again and CHANGE is repeated.
void ColorPalette::selectFirstNotFilledColorButton() {
  for (const ColorPaletteButtonPtr& button : _palleteButtons) {
    if (!button->colorVO()->filled) {
      _selectButton(button);
      return;
    }
  }
}

ColorList ColorPalette::colorPalette() const {
  const ColorVOPtr vo = _model->selectedColorVO();
  return vo ? vo->colors : ColorList{};
}

void ColorPalette::setColorPalette(ColorList colors) {
  const ColorVOPtr vo = _model->selectedColorVO();
  if (!vo) return;
  vo->colors = std::move(colors);
  for (const ColorPaletteButtonPtr& button : _palleteButtons) button->setupBkgn();
}

std::string ColorPalette::colorNo() const {
  const ColorPaletteButtonPtr& selected = _model->selected();
  return selected ? selected->name() : std::string();
}

bool ColorPalette::filled() const {
  const ColorPaletteButtonPtr& selected = _model->selected();
  return selected && selected->filled();
}

void ColorPalette::setFilled(bool value) {
  if (const ColorPaletteButtonPtr& selected = _model->selected()) selected->setFilled(value);
}

void ColorPalette::setProgress(int value) {
  if (const ColorPaletteButtonPtr& selected = _model->selected()) selected->setProgress(value);
}

void ColorPalette::dispose() {
  _buttonConnections.clear();
  _horizontalScroller->clear();
  _palleteButtons.clear();
  _model->setSelected(nullptr);
  // Makes resetPalette do nothing until setupPalette runs again.
  _isEnabled = false;
  AbstractSprite::dispose();
}

}  // namespace pimora
