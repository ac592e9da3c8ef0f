#pragma once

#include <functional>
#include <string>

namespace pimora {

/// One step of the tutorial as a screen registers it.
struct TutorialStepVO {
  int stepNo = 0;
  std::string name;
  /// Shows the step; cleared once it has run, so a step shows once.
  std::function<void()> showTutorialFunc;
  /// Hides the step.
  std::function<void()> hideTutorialFunc;
};

}  // namespace pimora
