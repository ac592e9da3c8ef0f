/*
 * Shows an explanatory bubble to the left of its origin and lets touches pass through. _init
 * creates the art and its text when a stage context exists; appear then slides the whole tip, not
 * the art inside it, so the offset set in _init is kept.
 */
#include "screens/boardScreen/components/tutorial/SpeedUpTip.h"

#include "platform/anim/Ease.h"
#include "platform/app/Context.h"
#include "platform/display/Stage.h"
#include "screens/boardScreen/components/tutorial/TutorialArt.h"
#include "utils/managers/LanguageManager.h"

namespace pimora {

SpeedUpTip::SpeedUpTip() {
  setName(NAME);
  // The bubble only explains; touches go to what is under it.
  setMouseEnabled(false);
  setMouseChildren(false);
}

void SpeedUpTip::_init() {
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (context != nullptr) _art = context->art().create(ART);
  if (_art) {
    const platform::Size size = context->art().size(ART);
    // Puts the art's right edge BUTTON_GAP left of the origin and centres it vertically. Art of
    // 300 x 100 goes to (-370, -50), so its right edge is at -70.
    _art->setPosition(-size.width - BUTTON_GAP, -size.height / 2);
    addChild(_art);
    TutorialArt::setText(_art, "copyTfd",
                         LanguageManager::getCopy("accelerate_spreading_glitter_for_30_seconds"));
  }
  AbstractSprite::_init();
}

void SpeedUpTip::appear(double restX, double y, double shift) {
  setY(y);
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (context == nullptr) {
    setX(restX);
    setAlpha(1);
    return;
  }
  // With restX 500 and shift 40 the tip starts at 460, invisible until the delay is over.
  setX(restX - shift);
  setAlpha(0);
  platform::TweenOptions options;
  options.delay = APPEAR_DELAY;
  options.ease = platform::eases::quadOut;
  context->tweens().to(self(), APPEAR_TIME,
                       {{platform::TweenProperty::X, restX}, {platform::TweenProperty::Alpha, 1}},
                       options);
}

void SpeedUpTip::dispose() {
  if (platform::Context* context = stage() ? stage()->context() : nullptr) {
    context->tweens().killTweensOf(this);
  }
  AbstractSprite::dispose();
}

}  // namespace pimora
