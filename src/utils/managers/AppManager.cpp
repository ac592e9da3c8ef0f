#include "utils/managers/AppManager.h"

#include <nlohmann/json.hpp>

#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {

double AppManager::autoFillPercentage() {
  const nlohmann::json setting = LocalStorageManager::getInstance().getData(AUTOFILL_THRESHOLD);
  // Only a stored true turns it on: absent, false or a stray value of another kind read as off.
  const bool on = setting.is_boolean() && setting.get<bool>();
  return on ? AUTOFILL_LOW_THRESHOLD_PERCENTAGE : AUTOFILL_HIGH_THRESHOLD_PERCENTAGE;
}

bool AppManager::isItIpad() { return ScaleManager::isItIpad(); }

}  // namespace pimora
