/*
 * Runs numbered tutorial steps in order, with _stepNo pointing at the current one. Screens
 * register steps, then ask by name to show or hide; a name that is not the current step's has no
 * step to act on. Hiding advances the counter, and reaching the total writes the completed flag to
 * the store, after which registering, showing and hiding return at once.
 */
#include "utils/managers/TutorialManager.h"

#include <map>
#include <utility>

#include "utils/managers/LocalStorageManager.h"

namespace pimora {

struct TutorialManager::State {
  // Numbering starts at 0, so the first step must carry stepNo 0 to be found.
  int _stepNo = 0;
  int _totalSteps = 0;
  std::map<int, TutorialStepVO> _tutorialReferences;
};

TutorialManager::State& TutorialManager::state() {
  static State s;
  return s;
}

bool TutorialManager::isTutorialCompleted() {
  const nlohmann::json value = LocalStorageManager::getInstance().getData(IS_TUTORIAL_COMPLETED);
  return value.is_boolean() && value.get<bool>();
}

void TutorialManager::_complete() {
  LocalStorageManager::getInstance().setData(IS_TUTORIAL_COMPLETED, true);
}

void TutorialManager::registerTutorial(TutorialStepVO step) {
  if (isTutorialCompleted()) return;
  State& s = state();
  const int number = step.stepNo;
  s._tutorialReferences[number] = std::move(step);
  ++s._totalSteps;
}

void TutorialManager::showTutorial(std::string_view name) {
  if (isTutorialCompleted()) return;
  State& s = state();
  const auto it = s._tutorialReferences.find(s._stepNo);
  // An empty showTutorialFunc also serves as the mark that the step has already been shown.
  if (it == s._tutorialReferences.end() || it->second.name != name ||
      !it->second.showTutorialFunc) {
    return;
  }
  // Cleared before it runs, so a show that re-enters cannot run twice.
  const std::function<void()> show = std::move(it->second.showTutorialFunc);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly for the test
  // above to work.
  it->second.showTutorialFunc = nullptr;
  show();
}

void TutorialManager::hideTutorial(std::string_view name) {
  if (isTutorialCompleted()) return;
  State& s = state();
  const auto it = s._tutorialReferences.find(s._stepNo);
  if (it != s._tutorialReferences.end() && it->second.name == name) {
    const std::function<void()> hide = it->second.hideTutorialFunc;
    // Advanced before the hide operation runs, so a hide that calls showTutorial already finds the
    // next step. The local copy keeps the function alive even if its map entry is replaced
    // meanwhile.
    ++s._stepNo;
    if (hide) hide();
  }
  // With the single step 0 registered, hiding it moves _stepNo from 0 to 1, which equals
  // _totalSteps, and the tutorial completes.
  if (s._stepNo >= s._totalSteps) _complete();
}

void TutorialManager::cancelTutorial() {
  State& s = state();
  const auto it = s._tutorialReferences.find(s._stepNo);
  const std::function<void()> hide =
      it != s._tutorialReferences.end() ? it->second.hideTutorialFunc : nullptr;
  s._stepNo = s._totalSteps;
  // Recorded before the hide runs, so calls to showTutorial or hideTutorial from inside it return
  // early.
  _complete();
  if (hide) hide();
}

int TutorialManager::stepNo() { return state()._stepNo; }
int TutorialManager::totalSteps() { return state()._totalSteps; }

void TutorialManager::resetForTests() { state() = State{}; }

}  // namespace pimora
