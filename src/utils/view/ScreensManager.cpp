#include "utils/view/ScreensManager.h"

#include "model/enum/References.h"
#include "utils/view/Activity.h"
#include "utils/view/content/Intent.h"

namespace pimora {
namespace {

std::unique_ptr<ScreensManager>& instanceSlot() {
  static std::unique_ptr<ScreensManager> instance;
  return instance;
}

}  // namespace

ScreensManager& ScreensManager::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) slot.reset(new ScreensManager());
  return *slot;
}

void ScreensManager::resetForTests() { instanceSlot().reset(); }

ScreensManager::ScreensManager() : _screensContainer(std::make_shared<platform::Container>()) {
  _screensContainer->setName("screensContainer");
}

void ScreensManager::init(platform::Container* parent) {
  if (parent != nullptr) parent->addChild(_screensContainer);
}

void ScreensManager::addActivity(std::shared_ptr<Activity> activity) {
  if (!activity) return;
  _activeActivity = activity;
  _screensContainer->addChild(std::move(activity));
}

void ScreensManager::startActivity(const std::shared_ptr<Intent>& intent) {
  if (!intent) return;
  std::shared_ptr<Activity> activity = References::createInstance(intent->newActivity());
  if (!activity) return;
  _activeActivity = activity;

  std::weak_ptr<Activity> weakActivity = activity;
  activity->onSignalInitComplete()
      .addOnce([weakActivity, intent] {
        if (auto incoming = weakActivity.lock()) incoming->doTransitionIn();
        if (auto outgoing = intent->owner()) {
          outgoing->setIntent(intent);
          outgoing->doTransitionOut();
        }
      })
      .release();  // the listener lives with the signal and drops itself after one dispatch

  activity->setIntent(intent);
  activity->doPretransitionIn();
  // A screen coming in under one that covers the stage stays hidden until that one moves
  // away: appearing, it would have every pixel of the frame drawn again for nothing.
  const int index = static_cast<int>(intent->transitionInVO().index);
  if (const auto outgoing = intent->owner();
      outgoing && outgoing->parent() == _screensContainer.get() &&
      index <= _screensContainer->getChildIndex(outgoing.get()) && outgoing->coversStage()) {
    outgoing->hideUntilUncovered(activity);
  }
  _screensContainer->addChildAt(activity, index);
}

}  // namespace pimora
