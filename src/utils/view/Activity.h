#pragma once

#include <memory>

#include "platform/anim/Tween.h"
#include "platform/display/Bitmap.h"
#include "utils/view/AbstractSprite.h"
#include "utils/view/IActivity.h"
#include "utils/view/SnapshotPixels.h"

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
  /// out-transition of the current intent; at the end the activity is detached. From its
  /// first move, a screen that slides away is covered by a picture of itself (ScreenSnapshot).
  virtual void doTransitionOut();

  /// Stops a running transition and disposes the sprite.
  void dispose() override;

  /// A slide moves the screen by whole pixels: its bitmaps, kept groups and caches are put
  /// down again as they are instead of being resampled or drawn afresh every frame.
  void setTweenValue(platform::TweenProperty property, double value) override;

  /// Keeps `screen` (coming in under this one) hidden while this one still covers it, and
  /// shows it once this one moves away or goes: hidden, it costs no frame anything.
  void hideUntilUncovered(const std::shared_ptr<platform::DisplayObject>& screen);
  /// Whether this screen's own pieces cover the whole stage with opaque pixels.
  bool coversStage();

 protected:
  /// Marks the transition-in completed; subclasses start their work after calling up.
  virtual void _transitionInCompleteHandler();
  /// Detaches the activity, which disposes it.
  virtual void _transitionOutCompleteHandler();
  /// This screen, kept hidden by the one leaving over it (hideUntilUncovered), is shown.
  virtual void _uncovered() {}

  std::shared_ptr<Intent> _intent;
  bool _transitionInCompleted = false;

 private:
  /// Lays the picture of the leaving screen over it.
  void _coverWithSnapshot();

  platform::TweenPtr _transitionTween;
  /// Sliding away (an out-transition that moves).
  bool _leaving = false;
  platform::BitmapPtr _snapshot;
  /// The picture's pixels, made while the slide waits for its delay.
  std::unique_ptr<SnapshotPixels> _snapshotPixels;
  /// The screen hideUntilUncovered keeps hidden.
  std::weak_ptr<platform::DisplayObject> _covered;
  void _uncover();
};

}  // namespace pimora
