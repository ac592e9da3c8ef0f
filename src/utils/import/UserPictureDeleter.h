#pragma once

#include <filesystem>

#include "model/vo/ContentVO.h"

namespace pimora {

/// Deletes a picture the user imported, with everything of it: its catalogue record, its art
/// file, its folder of saved work and its record in the local store; then the catalogue drops
/// it from its lists. Shipped pictures are never deleted.
class UserPictureDeleter {
 public:
  /// False (and nothing changed) when the picture is not one of the user's or its record
  /// cannot be removed.
  static bool remove(const std::filesystem::path& dataDir, const ContentVO& record);
};

}  // namespace pimora
