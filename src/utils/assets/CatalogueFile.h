#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pimora {

/// The catalogue file read as authors wrote it, for the asset tools: every entry is kept,
/// including the ones the app would skip (unsafe or repeated names), so they can be reported.
/// The app itself reads the catalogue through ContentManager.
class CatalogueFile {
 public:
  /// One palette entry: the colours it names and the items that are not colours.
  struct PaletteEntry {
    std::vector<std::uint32_t> colors;
    std::vector<std::string> badItems;
  };
  /// One content element.
  struct Entry {
    std::string name;
    std::string className;
    /// Tags as the app reads them: spaces removed, lower-cased, split at commas.
    std::vector<std::string> tags;
    std::vector<PaletteEntry> palette;
    bool hasPalette = false;
    bool hasBlinksPalette = false;
    /// The glitter grain size (the particle element's size; 6 when not given).
    double particleSize = 6;
    /// Whether a first start shows the picture: visible, or new and released on day 0.
    bool shownAtFirstStart = false;
    /// Where the element starts in the file, for messages.
    std::size_t offset = 0;
  };

  /// Reads the file; false with a one-line reason when it is missing, malformed or its root is
  /// not <contents>.
  bool load(const std::filesystem::path& file, std::string& error);

  /// Every tag element's name, in document order (empty names included).
  const std::vector<std::string>& tags() const { return tags_; }
  /// Every content element, in document order.
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<std::string> tags_;
  std::vector<Entry> entries_;
};

}  // namespace pimora
