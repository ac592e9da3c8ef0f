/*
 * Shows one colour record on a clip whose named pieces are looked up on demand, so a piece missing
 * from the art is skipped. Progress and the filled flag live in the record; their setters write it
 * first and then update the art. Rising and sinking share one tween target while the ring has its
 * own key, so either animation can be stopped without the other. Off stage there is no tween
 * engine, and the same calls jump straight to the end state.
 */
#include "screens/boardScreen/components/palette/ColorPaletteButton.h"

#include <cmath>
#include <utility>

#include "platform/anim/Ease.h"
#include "platform/anim/TweenEngine.h"
#include "platform/app/Context.h"
#include "platform/display/Stage.h"
#include "utils/managers/ScaleManager.h"
#include "utils/managers/SoundsManager.h"

namespace pimora {

ColorPaletteButton::ColorPaletteButton(platform::ClipPtr view, ColorVOPtr colorVO)
    : _view(std::move(view)), _colorVO(std::move(colorVO)) {
  // The other methods read _colorVO without a check, so a null record is replaced by a fresh one
  // here.
  if (!_colorVO) _colorVO = std::make_shared<ColorVO>();
  setupBkgn();
  // The glitter texture is larger than the disc (it is shifted at random): the body keeps
  // to the round of its bkgn.
  if (const platform::DisplayObjectPtr bkgn = _child("body", "bkgn")) {
    // The bounds are taken in the parent's coordinates because the clip rectangle is set on that
    // parent.
    const platform::Rect disc = bkgn->getBounds(bkgn->parent());
    bkgn->parent()->setClipRect(disc);
    bkgn->parent()->setClipShape(platform::ClipShape::Ellipse);
  }
  if (const platform::DisplayObjectPtr mark = filledMark())
    mark->setVisible(_colorVO->progress == 100);
  // The ring's frame number is the percentage itself, so the stored progress shows at once,
  // without animation.
  if (platform::Clip* r = ring()) r->gotoAndStop(_colorVO->progress);
  if (_view) addChild(_view);
}

ColorPaletteButton::~ColorPaletteButton() = default;

platform::Context* ColorPaletteButton::_context() const {
  return stage() ? stage()->context() : nullptr;
}

// Looks two levels down, and gives null if the view or the holder is missing or the holder is not
// a container.
platform::DisplayObjectPtr ColorPaletteButton::_child(const char* parent, const char* name) const {
  if (!_view) return nullptr;
  const platform::DisplayObjectPtr holder = _view->getChildByName(parent);
  if (!holder || !holder->asContainer()) return nullptr;
  return holder->asContainer()->getChildByName(name);
}

// The raw pointer does not own the clip; it is valid only while the view keeps that child.
platform::Clip* ColorPaletteButton::ring() const {
  return _view ? dynamic_cast<platform::Clip*>(_view->getChildByName("ringFilling").get())
               : nullptr;
}

platform::DisplayObjectPtr ColorPaletteButton::filledMark() const {
  return _view ? _view->getChildByName("filled") : nullptr;
}

void ColorPaletteButton::setupBkgn() {
  // An empty list gives white. The mask keeps the low 24 bits, so 0xFF4CCBD2 becomes 0x4CCBD2.
  const std::uint32_t rgb =
      _colorVO->colors.empty() ? 0xFFFFFF : (_colorVO->colors.front() & 0xFFFFFF);
  for (const char* parent : {"body", "ringFilling"}) {
    if (const platform::DisplayObjectPtr bkgn = _child(parent, "bkgn"))
      bkgn->setTint(platform::Tint{rgb, 1});
  }
}

void ColorPaletteButton::_init() {
  if (platform::Context* context = _context()) {
    if (const platform::DisplayObjectPtr brokat = _child("body", "paletteBrokat")) {
      // Two named draws fix the order, x before y; inside one call's argument list the order would
      // be unspecified. A draw of 0.5 moves the texture 25 units left or up.
      const double rx = context->random().next();
      const double ry = context->random().next();
      brokat->setPosition(brokat->x() - BROKAT_SHIFT * rx, brokat->y() - BROKAT_SHIFT * ry);
    }
  }
  AbstractSprite::_init();
}

void ColorPaletteButton::select(bool withSound) {
  // With an unchanged scale the button rises to -30 + 0.5 = -29.5; clear brings it back to 0, the
  // row's resting height.
  const double y = ScaleManager::getScaledValue(-30) + 0.5;
  if (platform::Context* context = _context()) {
    // A sink still in progress also writes Y, so it must stop before the rise starts.
    context->tweens().killTweensOf(static_cast<platform::DisplayObject*>(this));
    platform::TweenOptions options;
    options.ease = platform::eases::quartInOut;
    context->tweens().to(std::static_pointer_cast<platform::DisplayObject>(self()), RISE_DURATION,
                         {{platform::TweenProperty::Y, y}}, options);
  } else {
    setY(y);
  }
  if (withSound) SoundsManager::playSound(SoundsManager::CLICK);
}

void ColorPaletteButton::clear() {
  if (platform::Context* context = _context()) {
    context->tweens().killTweensOf(static_cast<platform::DisplayObject*>(this));
    platform::TweenOptions options;
    options.ease = platform::eases::quartInOut;
    context->tweens().to(std::static_pointer_cast<platform::DisplayObject>(self()), SINK_DURATION,
                         {{platform::TweenProperty::Y, 0}}, options);
  } else {
    setY(0);
  }
  // The mark is decided by the stored progress here, not by the filled flag.
  if (const platform::DisplayObjectPtr mark = filledMark())
    mark->setVisible(_colorVO->progress == 100);
}

int ColorPaletteButton::progress() const { return _colorVO->progress; }

void ColorPaletteButton::setProgress(int value) {
  // Stored before the animation starts, so progress() returns the new value while the ring is
  // still moving.
  _colorVO->progress = value;
  platform::Clip* r = ring();
  if (!r) return;
  platform::Context* context = _context();
  if (!context) {
    r->gotoAndStop(value);
    return;
  }
  // Only the address of _ringTweenKey matters, as a key that leaves the rise and sink tweens
  // alone.
  context->tweens().killTweensOf(static_cast<const void*>(&_ringTweenKey));
  platform::TweenOptions options;
  options.delay = PROGRESS_DELAY;
  options.ease = platform::eases::quartOut;
  // The ring is held weakly through the view: a disposed button's tween is killed anyway.
  std::weak_ptr<platform::Clip> view = _view;
  // Starts from the frame now showing, not from the old progress, so a call in mid-animation
  // continues without a jump. Frames are whole, so each step is rounded: 40.4 shows frame 40 and
  // 40.5 shows frame 41.
  context->tweens().value(
      r->currentFrame(), value, PROGRESS_DURATION,
      [this, view](double frame) {
        if (view.expired()) return;
        if (platform::Clip* rr = ring()) rr->gotoAndStop(static_cast<int>(std::lround(frame)));
      },
      options, &_ringTweenKey);
}

bool ColorPaletteButton::filled() const { return _colorVO->filled; }

void ColorPaletteButton::setFilled(bool value) {
  _colorVO->filled = value;
  // Going through setProgress stores 100, so a later clear keeps the mark visible. False leaves
  // the progress as it was.
  if (value) setProgress(100);
  if (const platform::DisplayObjectPtr mark = filledMark()) mark->setVisible(value);
}

void ColorPaletteButton::dispose() {
  // The ring's tween captures this, so both animations are stopped before the base class disposes.
  if (platform::Context* context = _context()) {
    context->tweens().killTweensOf(static_cast<const void*>(&_ringTweenKey));
    context->tweens().killTweensOf(static_cast<platform::DisplayObject*>(this));
  }
  AbstractSprite::dispose();
}

}  // namespace pimora
