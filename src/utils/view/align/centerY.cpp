/*
 * Measures y from the stage's middle; dividing by 2.0 keeps an odd height's half.
 */
#include "utils/view/align/centerY.h"

#include "utils/managers/ScaleManager.h"

namespace pimora {

double centerY(double offset) {
  const double scaled = ScaleManager::getScaledValue(static_cast<int>(offset));
  return ScaleManager::stageHeight() / 2.0 + scaled;
}

}  // namespace pimora
