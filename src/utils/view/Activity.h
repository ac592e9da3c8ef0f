#pragma once

#include <memory>

#include "platform/anim/Tween.h"
#include "utils/view/AbstractSprite.h"
#include "utils/view/IActivity.h"

namespace pimora {

class Intent;

/// A module that can slide in and out along x as its intent says.
class Activity : public AbstractSprite, public IActivity {
 public:
  Activity();
  ~Activity() override;

  /// The intent that created this activity, or the one taking it away
  /// (set just before its out-transition); null at first.
  const std::shared_ptr<Intent>& intent() const { return _intent; }
  void setIntent(std::shared_ptr<Intent> intent) { _intent = std::move(intent); }
  /// True once the transition-in has ended.
  bool transitionInCompleted() const { return _transitionInCompleted; }

  /// Places the activity where its intent's in-transition starts: x = -W for
  /// LEFT_TO_RIGHT, +W for RIGHT_TO_LEFT, else 0 (W: stage width). Works detached.
  virtual void doPretransitionIn();
  /// Places it as doPretransitionIn does, then tweens x to 0 with the
  /// in-transition's time, delay and ease; _transitionInCompleteHandler runs at the end.
  virtual void doTransitionIn();
  /// Tweens x to +W for LEFT_TO_RIGHT, -W for RIGHT_TO_LEFT, else 0, with the
  /// out-transition of the current intent; at the end the activity is detached.
  virtual void doTransitionOut();

  /// Stops a running transition and disposes the sprite.
  void dispose() override;

  /// A slide moves the screen by whole pixels: its bitmaps, kept groups and caches are put
  /// down again as they are instead of being resampled or drawn afresh every frame.
  void setTweenValue(platform::TweenProperty property, double value) override;

 protected:
  /// Marks the transition-in completed; subclasses start their work after calling up.
  virtual void _transitionInCompleteHandler();
  /// Detaches the activity, which disposes it.
  virtual void _transitionOutCompleteHandler();

  std::shared_ptr<Intent> _intent;
  bool _transitionInCompleted = false;

 private:
  platform::TweenPtr _transitionTween;
};

}  // namespace pimora
