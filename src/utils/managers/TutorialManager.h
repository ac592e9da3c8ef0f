#pragma once

#include <string_view>

#include "model/vo/TutorialStepVO.h"

namespace pimora {

/// A small sequencer of numbered tutorial steps that screens register with a show and a
/// hide operation. Once the tutorial is completed (store key "isTutorialCompleted" true)
/// nothing of it runs again. Static; its counters live for the whole process.
class TutorialManager {
 public:
  /// The board's only step.
  static constexpr const char* PAINTING_MODE = "painting mode";
  /// The store key recording that the tutorial is done.
  static constexpr const char* IS_TUTORIAL_COMPLETED = "isTutorialCompleted";

  /// Unless completed: keeps `step` under its number and counts it.
  static void registerTutorial(TutorialStepVO step);
  /// Unless completed: when the current step exists, is called `name` and has not been
  /// shown, runs its show operation (once).
  static void showTutorial(std::string_view name);
  /// Unless completed: when the current step is called `name`, runs its hide operation and
  /// moves to the next step; then, matched or not, completes the tutorial once the step
  /// number has reached the number of steps.
  static void hideTutorial(std::string_view name);
  /// Hides the current step if there is one, skips to the end and completes the tutorial.
  static void cancelTutorial();

  /// Whether "isTutorialCompleted" is true in the store.
  static bool isTutorialCompleted();
  static int stepNo();
  static int totalSteps();

  /// Forgets every step and counter (for test fixtures).
  static void resetForTests();

  TutorialManager() = delete;

 private:
  struct State;
  static State& state();
  static void _complete();
};

}  // namespace pimora
