#pragma once

#include <optional>
#include <vector>

#include "model/vo/ContentVO.h"
#include "screens/boardScreen/model/vo/SaveManifestVO.h"
#include "utils/view/Layer.h"

namespace pimora {

/// Keeps a picture's record in the store in step with the files of its saved work. The record
/// carries the generation of the save whose files it goes with; a record that does not match
/// its folder's manifest (a save cut short between its files and its record, or a record
/// written by other means) has its colours' progress measured again from the images.
class SavedWorkRecord {
 public:
  /// The record's key holding the generation of the save it goes with.
  static constexpr const char* GENERATION_KEY = "saveGeneration";

  /// Writes the picture's record to the store, marked with the save generation (none when 0).
  static void write(ContentVO& content, long long generation);
  /// The generation the stored record of the picture goes with; 0 when it carries none.
  static long long storedGeneration(const ContentVO& content);
  /// Whether the stored record can be trusted for the files: there is no manifest (work saved
  /// before manifests existed), or the manifest is complete and of the record's generation.
  static bool agrees(const std::optional<SaveManifestVO>& manifest, long long recordGeneration);

  /// When the record does not agree with the manifest: each colour's progress and filled flag
  /// from its region's image (regions[i] belongs to palette colour i; a colour is filled when
  /// its region reaches the colour's completion threshold), and the record written again with
  /// the manifest's generation. True when it measured.
  static bool reconcile(ContentVO& content, const std::vector<LayerPtr>& regions,
                        const std::optional<SaveManifestVO>& manifest);
};

}  // namespace pimora
