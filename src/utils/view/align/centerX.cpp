/*
 * Measures x from the stage's middle; dividing by 2.0 keeps an odd width's half.
 */
#include "utils/view/align/centerX.h"

#include "utils/managers/ScaleManager.h"

namespace pimora {

double centerX(double offset) {
  const double scaled = ScaleManager::getScaledValue(static_cast<int>(offset));
  return ScaleManager::stageWidth() / 2.0 + scaled;
}

}  // namespace pimora
