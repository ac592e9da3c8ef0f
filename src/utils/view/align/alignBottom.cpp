/*
 * Measures a y position up from the stage's bottom; 10.9 counts as 10.
 */
#include "utils/view/align/alignBottom.h"

#include "utils/managers/ScaleManager.h"

namespace pimora {

double alignBottom(double offset) {
  const double scaled = ScaleManager::getScaledValue(static_cast<int>(offset));
  return ScaleManager::stageHeight() - scaled;
}

}  // namespace pimora
