/*
 * Slides a screen along x with a tween whose side, time, delay and ease come from its intent, so
 * the intent must be set before the transition starts. When a leaving screen first moves, a
 * picture of it is laid over its pieces and the screen hidden beneath it is shown. The end of the
 * way out detaches the screen, and the base class then disposes it.
 */
#include "utils/view/Activity.h"

#include <cmath>

#include "platform/app/Context.h"
#include "platform/display/OpaqueCover.h"
#include "platform/display/Stage.h"
#include "utils/managers/ScaleManager.h"
#include "utils/view/ScreenSnapshot.h"
#include "utils/view/content/Intent.h"
#include "utils/view/enum/TransitionDirection.h"

namespace pimora {
namespace {

double stageWidth() { return static_cast<double>(ScaleManager::stageWidth()); }

/// Where a screen starts its transition-in.
double inStartX(unsigned direction) {
  // On a stage 1000 wide, a left-to-right entry starts at -1000 and ends at 0, and a left-to-right
  // exit ends at 1000.
  if (direction == TransitionDirection::LEFT_TO_RIGHT) return -stageWidth();
  if (direction == TransitionDirection::RIGHT_TO_LEFT) return stageWidth();
  return 0;
}

/// Where a screen ends its transition-out.
double outEndX(unsigned direction) {
  if (direction == TransitionDirection::LEFT_TO_RIGHT) return stageWidth();
  if (direction == TransitionDirection::RIGHT_TO_LEFT) return -stageWidth();
  return 0;
}

}  // namespace

Activity::Activity() = default;
Activity::~Activity() = default;

void Activity::doPretransitionIn() {
  setX(_intent ? inStartX(_intent->transitionInVO().direction) : 0);
}

void Activity::doTransitionIn() {
  const auto keepAlive = self();  // a zero-time tween completes inside to()
  doPretransitionIn();
  const TransitionVO vo = _intent ? _intent->transitionInVO() : TransitionVO{};
  platform::Context* context = stage() ? stage()->context() : nullptr;
  // Off the stage there is nothing to run a tween, so the screen takes its final place and
  // completes at once.
  if (context == nullptr) {
    setX(0);
    _transitionInCompleteHandler();
    return;
  }
  std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
  platform::TweenOptions options;
  options.delay = vo.delay;
  options.ease = vo.ease;
  options.onComplete = [weak] {
    if (auto held = weak.lock()) {
      std::static_pointer_cast<Activity>(held)->_transitionInCompleteHandler();
    }
  };
  _transitionTween =
      context->tweens().to(self(), vo.time, {{platform::TweenProperty::X, 0}}, std::move(options));
}

void Activity::doTransitionOut() {
  const auto keepAlive = self();  // completing detaches, which may drop the last owner
  const TransitionVO vo = _intent ? _intent->transitionOutVO() : TransitionVO{};
  const double endX = outEndX(vo.direction);
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (context == nullptr) {
    setX(endX);
    _transitionOutCompleteHandler();
    return;
  }
  // A zero-time exit or one that ends where the screen already stands needs no picture.
  _leaving = vo.time > 0 && endX != x();
  // The delay is used to prepare the pixels ahead, and only for a screen that covers the stage.
  if (_leaving && vo.delay > 0 && !_snapshot && coversStage()) {
    _snapshotPixels = std::make_unique<SnapshotPixels>(
        context->scheduler(), ScaleManager::stageWidth(), ScaleManager::stageHeight());
  }
  std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
  platform::TweenOptions options;
  options.delay = vo.delay;
  options.ease = vo.ease;
  options.onComplete = [weak] {
    if (auto held = weak.lock()) {
      std::static_pointer_cast<Activity>(held)->_transitionOutCompleteHandler();
    }
  };
  _transitionTween = context->tweens().to(self(), vo.time, {{platform::TweenProperty::X, endX}},
                                          std::move(options));
}

void Activity::setTweenValue(platform::TweenProperty property, double value) {
  if (property == platform::TweenProperty::X) {
    value = std::round(value);
    // The picture is of the screen as the last frame showed it: before what it covered shows.
    if (_leaving && !_snapshot) _coverWithSnapshot();
    // Steps that round to the current x, such as 0.3 at 0, keep the other screen hidden.
    if (value != x()) _uncover();
  }
  AbstractSprite::setTweenValue(property, value);
}

void Activity::_coverWithSnapshot() {
  // The leaving screen takes no input and slides away as it looks now: one picture of it is
  // put down each frame instead of all of its pieces (what still moves inside it is hidden).
  platform::Surface ahead = _snapshotPixels ? _snapshotPixels->take() : platform::Surface();
  _snapshotPixels.reset();
  _snapshot = ScreenSnapshot::take(*this, ScaleManager::stageWidth(), ScaleManager::stageHeight(),
                                   std::move(ahead));
  if (_snapshot) addChild(_snapshot);
}

void Activity::hideUntilUncovered(const std::shared_ptr<platform::DisplayObject>& screen) {
  if (!screen) return;
  // Shows a previously hidden screen first, so replacing it does not leave it invisible.
  _uncover();
  screen->setVisible(false);
  _covered = screen;
}

bool Activity::coversStage() {
  const int w = ScaleManager::stageWidth();
  const int h = ScaleManager::stageHeight();
  const platform::Matrix place = parent() ? concatenatedMatrix() : localMatrix();
  return w > 0 && h > 0 &&
         platform::OpaqueCover().ofBody(*this, place).contains(platform::PixelRect{0, 0, w, h});
}

void Activity::_uncover() {
  const auto covered = _covered.lock();
  // Cleared before the screen is shown, so a nested call finds nothing left to do.
  _covered.reset();
  if (!covered) return;
  covered->setVisible(true);
  if (const auto screen = std::dynamic_pointer_cast<Activity>(covered)) screen->_uncovered();
}

void Activity::dispose() {
  _uncover();
  if (_transitionTween) {
    platform::TweenPtr tween = std::move(_transitionTween);
    // A zero-time tween ends before its pointer is stored, so the one held here may already be
    // finished.
    if (tween->active()) tween->kill();
  }
  AbstractSprite::dispose();
  // The picture's pixels go with the screen, also when something still holds the screen.
  if (_snapshot) _snapshot->releasePixels();
  _snapshot.reset();
  _snapshotPixels.reset();
}

void Activity::_transitionInCompleteHandler() {
  _transitionTween.reset();
  _transitionInCompleted = true;
}

void Activity::_transitionOutCompleteHandler() {
  _transitionTween.reset();
  // Needed for exits without movement, where setTweenValue has not uncovered the other screen.
  _uncover();
  removeFromParent();
}

}  // namespace pimora
