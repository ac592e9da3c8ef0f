#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "utils/assets/CatalogueFile.h"

namespace pimora {

/// What the picture library promises its young users, beyond a package that merely loads: every
/// tag of the gallery's strip lists enough pictures, and the pieces of a picture are big enough
/// for the children it is meant for.
class LibraryRules {
 public:
  /// Tags from this position on are buttons of the gallery's tag strip (the first is "all",
  /// the next two are the "last_open" and "finished" tabs).
  static constexpr std::size_t FIRST_STRIP_TAG = 3;
  /// The fewest pictures a first start shows under a strip tag.
  static constexpr std::size_t MIN_TAG_PICTURES = 4;
  /// The tags of the pictures meant for older children: patterns and mandalas, and the
  /// realistic pictures, whose detail is the point. Every other picture is for young children.
  static constexpr const char* OLDER_CHILDREN_TAGS[] = {"patterns", "real"};
  /// The shortest side, in design pixels, of a piece of a region.
  static constexpr int YOUNG_MIN_PIECE = 30;
  static constexpr int OLDER_MIN_PIECE = 12;

  /// A strip tag that holds too few pictures.
  struct ThinTag {
    std::string tag;
    std::size_t pictures = 0;
  };

  /// The strip tags of the catalogue that a first start shows with fewer than
  /// MIN_TAG_PICTURES pictures, in tag order ("coming_next" pictures are not shown).
  static std::vector<ThinTag> thinTags(const CatalogueFile& catalogue);
  /// Whether the picture has a tag for older children.
  static bool forOlderChildren(const CatalogueFile::Entry& entry);
  /// The shortest piece side the picture may have.
  static int minPieceSide(const CatalogueFile::Entry& entry);
};

}  // namespace pimora
