/*
 * Uses the scaled offset alone as x, because the left edge is 0.
 */
#include "utils/view/align/alignLeft.h"

#include "utils/managers/ScaleManager.h"

namespace pimora {

double alignLeft(double offset) {
  const double scaled = ScaleManager::getScaledValue(static_cast<int>(offset));
  return scaled;
}

}  // namespace pimora
