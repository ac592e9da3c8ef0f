/*
 * Compares a picture's stored record with the manifest of its saved images and, on a mismatch,
 * rebuilds colour progress from the regions. The regions must therefore already hold the restored
 * images when reconciling starts. No state is kept here: results go into the content passed in and
 * into the local store under its class name.
 */
#include "screens/boardScreen/SavedWorkRecord.h"

#include <cmath>

#include "platform/core/Log.h"
#include "utils/managers/AppManager.h"
#include "utils/managers/LocalStorageManager.h"

namespace pimora {

void SavedWorkRecord::write(ContentVO& content, long long generation) {
  nlohmann::json record = content.toObject();
  if (generation > 0) record[GENERATION_KEY] = generation;
  LocalStorageManager::getInstance().setData(content.className, record);
}

long long SavedWorkRecord::storedGeneration(const ContentVO& content) {
  if (content.className.empty()) return 0;
  const nlohmann::json record = LocalStorageManager::getInstance().getData(content.className);
  if (!record.is_object()) return 0;
  const auto it = record.find(GENERATION_KEY);
  // A missing or non-integer value counts as 0, the same as an unmarked record.
  return it != record.end() && it->is_number_integer() ? it->get<long long>() : 0;
}

bool SavedWorkRecord::agrees(const std::optional<SaveManifestVO>& manifest,
                             long long recordGeneration) {
  // An incomplete manifest disagrees even when the generations are equal.
  return !manifest || (manifest->complete && manifest->generation == recordGeneration);
}

bool SavedWorkRecord::reconcile(ContentVO& content, const std::vector<LayerPtr>& regions,
                                const std::optional<SaveManifestVO>& manifest) {
  const long long generation = storedGeneration(content);
  if (agrees(manifest, generation)) return false;
  const nlohmann::json setting =
      LocalStorageManager::getInstance().getData(AppManager::AUTOFILL_THRESHOLD);
  // Without a stored boolean, each colour's own threshold applies.
  const bool lowThreshold = setting.is_boolean() ? setting.get<bool>() : true;
  const ColorVOList& palette = content.colorPalette();
  // Stops at the shorter list; colours without a region keep their progress.
  for (std::size_t i = 0; i < palette.size() && i < regions.size(); ++i) {
    if (!palette[i] || !regions[i]) continue;
    const double percent = regions[i]->getFilledPointsByPercent(true);
    const double threshold = lowThreshold ? palette[i]->autoFillPercentage
                                          : AppManager::AUTOFILL_HIGH_THRESHOLD_PERCENTAGE;
    palette[i]->filled = percent >= threshold;
    // Truncation keeps unfinished colours below 100: with a threshold of 90, 89.9 gives 89, while
    // 93.5 counts as filled and gives 100.
    palette[i]->progress = palette[i]->filled ? 100 : static_cast<int>(std::trunc(percent));
  }
  platform::log::info(
      "the saved record of " + content.className + " did not match its images (save " +
      std::to_string(generation) + " against " +
      (manifest ? std::to_string(manifest->generation) + (manifest->complete ? "" : ", cut short")
                : std::string("none")) +
      "); its progress was measured again");
  write(content, manifest ? manifest->generation : 0);
  return true;
}

}  // namespace pimora
