/*
 * Checks a loaded catalogue against the library's own limits. thinTags() looks across all entries
 * for each strip tag, while minPieceSide() judges one entry by its tags.
 */
#include "utils/assets/LibraryRules.h"

#include <algorithm>

#include "utils/managers/ContentManager.h"

namespace pimora {
namespace {

// Compares exactly with tags that CatalogueFile has lower-cased and stripped of spaces, so the tag
// asked for must be in that form to match.
bool hasTag(const CatalogueFile::Entry& entry, const std::string& tag) {
  return std::find(entry.tags.begin(), entry.tags.end(), tag) != entry.tags.end();
}

}  // namespace

std::vector<LibraryRules::ThinTag> LibraryRules::thinTags(const CatalogueFile& catalogue) {
  std::vector<ThinTag> thin;
  const auto& tags = catalogue.tags();
  for (std::size_t i = FIRST_STRIP_TAG; i < tags.size(); ++i) {
    if (tags[i].empty()) continue;
    std::size_t count = 0;
    for (const CatalogueFile::Entry& entry : catalogue.entries()) {
      if (entry.shownAtFirstStart && hasTag(entry, tags[i]) &&
          !hasTag(entry, ContentManager::COMING_NEXT)) {
        ++count;
      }
    }
    // Three pictures are reported with their count and four are enough; a tag that no picture uses
    // is reported with 0.
    if (count < MIN_TAG_PICTURES) thin.push_back({tags[i], count});
  }
  return thin;
}

bool LibraryRules::forOlderChildren(const CatalogueFile::Entry& entry) {
  for (const char* tag : OLDER_CHILDREN_TAGS) {
    if (hasTag(entry, tag)) return true;
  }
  return false;
}

int LibraryRules::minPieceSide(const CatalogueFile::Entry& entry) {
  return forOlderChildren(entry) ? OLDER_MIN_PIECE : YOUNG_MIN_PIECE;
}

}  // namespace pimora
