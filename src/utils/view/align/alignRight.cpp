/*
 * Measures an x position back from the stage's right; 10.9 counts as 10.
 */
#include "utils/view/align/alignRight.h"

#include "utils/managers/ScaleManager.h"

namespace pimora {

double alignRight(double offset) {
  const double scaled = ScaleManager::getScaledValue(static_cast<int>(offset));
  return ScaleManager::stageWidth() - scaled;
}

}  // namespace pimora
