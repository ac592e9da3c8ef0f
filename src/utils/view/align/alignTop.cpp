/*
 * Uses the scaled offset alone as y, because the top edge is 0.
 */
#include "utils/view/align/alignTop.h"

#include "utils/managers/ScaleManager.h"

namespace pimora {

double alignTop(double offset) {
  const double scaled = ScaleManager::getScaledValue(static_cast<int>(offset));
  return scaled;
}

}  // namespace pimora
