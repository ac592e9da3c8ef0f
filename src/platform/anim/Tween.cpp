#include "platform/anim/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pimora::platform {

namespace {
// Frame times are sums of fractions; this much early still counts as on time.
constexpr double kTimeEpsilonMs = 1e-6;
}  // namespace

void Tween::kill() {
  if (!active_) return;
  const TweenPtr self = weak_from_this().lock();  // dropping callbacks may drop the last owner
  drop();
}

void Tween::complete() { finish(endProgress()); }

bool Tween::begin(double startMs) {
  started_ = true;
  startMs_ = startMs;
  if (kind_ != Kind::Target) return true;
  const std::shared_ptr<TweenTarget> target = target_.lock();
  if (!target) {
    drop();
    return false;
  }
  for (int i = 0; i < channelCount_; ++i) {
    channels_[i].from = target->tweenValue(channels_[i].property);
  }
  return true;
}

void Tween::advance(double nowMs) {
  if (!active_) return;
  if (targetDead()) {
    drop();
    return;
  }
  if (!started_) {
    const double due = createdMs_ + delayMs_;
    if (nowMs + kTimeEpsilonMs < due) return;
    if (!begin(due)) return;
  }
  const double elapsed = std::max(nowMs - startMs_, 0.0);
  const bool endless = options_.repeat < 0;
  if (durationMs_ <= 0 ||
      (!endless && elapsed + kTimeEpsilonMs >= durationMs_ * (options_.repeat + 1.0))) {
    finish(endProgress());
    return;
  }
  const double run = std::floor(elapsed / durationMs_);
  const double progress = std::clamp((elapsed - run * durationMs_) / durationMs_, 0.0, 1.0);
  const bool backwards = options_.yoyo && std::fmod(run, 2.0) == 1.0;
  const double t = backwards ? 1 - progress : progress;
  double eased = t;
  if (t <= 0) {
    eased = 0;
  } else if (t >= 1) {
    eased = 1;
  } else if (options_.ease != nullptr) {
    eased = options_.ease(t);
  }
  apply(eased);
  notifyUpdate();
}

void Tween::apply(double eased) {
  const auto mix = [eased](double from, double to) {
    return eased == 1 ? to : eased == 0 ? from : from + (to - from) * eased;
  };
  switch (kind_) {
    case Kind::Target:
      if (const std::shared_ptr<TweenTarget> target = target_.lock()) {
        for (int i = 0; i < channelCount_; ++i) {
          const Channel& c = channels_[i];
          target->setTweenValue(c.property, mix(c.from, c.to));
        }
      }
      break;
    case Kind::Value:
      if (setter_) setter_(mix(valueFrom_, valueTo_));
      break;
    case Kind::Call:
      break;
  }
}

void Tween::finish(double eased) {
  if (!active_) return;
  const TweenPtr self = weak_from_this().lock();  // a callback may drop the last owner
  if (!started_ && !begin(createdMs_ + delayMs_)) return;
  if (targetDead()) {
    drop();
    return;
  }
  active_ = false;  // from here on, kill() and complete() from callbacks do nothing
  apply(eased);
  std::function<void()> update = std::move(options_.onUpdate);
  std::function<void()> done = std::move(options_.onComplete);
  options_.onUpdate = nullptr;
  options_.onComplete = nullptr;
  if (update) update();
  if (done) done();
}

void Tween::drop() {
  active_ = false;
  // Callbacks are moved out while they run, so none of these is running now.
  std::function<void()> update = std::move(options_.onUpdate);
  std::function<void()> done = std::move(options_.onComplete);
  options_.onUpdate = nullptr;
  options_.onComplete = nullptr;
}

void Tween::notifyUpdate() {
  if (!options_.onUpdate) return;
  // Run it from a local so a kill or complete inside it cannot destroy it mid-call.
  std::function<void()> update = std::move(options_.onUpdate);
  options_.onUpdate = nullptr;
  update();
  if (active_ && !options_.onUpdate) options_.onUpdate = std::move(update);
}

double Tween::endProgress() const {
  if (options_.repeat < 0) return 1;
  const bool lastRunBackwards = options_.yoyo && options_.repeat % 2 == 1;
  return lastRunBackwards ? 0 : 1;
}

bool Tween::matches(const void* key) const {
  return key != nullptr && (targetKey_ == key || objectKey_ == key);
}

}  // namespace pimora::platform
