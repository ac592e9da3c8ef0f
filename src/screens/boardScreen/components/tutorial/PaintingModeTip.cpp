/*
 * Builds a tutorial bubble from art, fills its labels with localised copy and passes clicks on its
 * button to a callback. _init needs a stage context to create the art and find the button, and
 * _addEventListeners connects only to a button found there. appear then places or animates the
 * tip, and dispose stops that animation.
 */
#include "screens/boardScreen/components/tutorial/PaintingModeTip.h"

#include <utility>

#include "platform/anim/Ease.h"
#include "platform/app/Context.h"
#include "platform/display/Stage.h"
#include "screens/boardScreen/components/tutorial/TutorialArt.h"
#include "utils/managers/LanguageManager.h"
#include "utils/managers/SoundsManager.h"

namespace pimora {

PaintingModeTip::PaintingModeTip(std::function<void()> onUnderstand)
    : _onUnderstand(std::move(onUnderstand)) {
  setName(ART);
}

void PaintingModeTip::_init() {
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (context != nullptr) _art = context->art().create(ART);
  if (_art) {
    // The arrow's point, at the top centre of the art, is the tip's origin.
    _art->setX(-context->art().size(ART).width / 2);
    addChild(_art);
    TutorialArt::setText(_art, "copy1Tfd",
                         LanguageManager::getCopy("choose_how_you_want_to_paint"));
    TutorialArt::setText(_art, "copy2Tfd", LanguageManager::getCopy("sprinkling_from_above"));
    TutorialArt::setText(_art, "copy3Tfd", LanguageManager::getCopy("brush_under_your_finger"));
    TutorialArt::setText(_art, "understandBtnCopyTfd", LanguageManager::getCopy("understand"));
    // The label is a separate node from the button; with its mouse input off, it does not take
    // presses meant for the button.
    if (auto label = TutorialArt::find(_art, "understandBtnCopyTfd")) label->setMouseEnabled(false);
    _understandBtn = TutorialArt::find(_art, "understandBtn");
  }
  AbstractSprite::_init();
}

void PaintingModeTip::_addEventListeners() {
  if (_understandBtn) {
    _connections += _understandBtn->onClick().add(
        [this](platform::PointerEvent&) { _understandBtn_clickHandler(); });
  }
  AbstractSprite::_addEventListeners();
}

void PaintingModeTip::_understandBtn_clickHandler() {
  SoundsManager::playSound(SoundsManager::CLICK);
  // Calling an empty std::function would throw, so a tip made without a callback only plays the
  // sound.
  if (_onUnderstand) _onUnderstand();
}

void PaintingModeTip::appear(double x, double restY, double drop) {
  setX(x);
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (context == nullptr) {
    setY(restY);
    setAlpha(1);
    return;
  }
  // The start state is set before the delay, so the tip stays invisible while waiting. With restY
  // 100 and drop 20 it starts at 120 and rises to 100.
  setY(restY + drop);
  setAlpha(0);
  platform::TweenOptions options;
  options.delay = APPEAR_DELAY;
  options.ease = platform::eases::quadOut;
  context->tweens().to(self(), APPEAR_TIME,
                       {{platform::TweenProperty::Y, restY}, {platform::TweenProperty::Alpha, 1}},
                       options);
}

void PaintingModeTip::dispose() {
  // The tween is stopped first, while the stage can still supply the context.
  if (platform::Context* context = stage() ? stage()->context() : nullptr) {
    context->tweens().killTweensOf(this);
  }
  _understandBtn.reset();
  AbstractSprite::dispose();
}

}  // namespace pimora
