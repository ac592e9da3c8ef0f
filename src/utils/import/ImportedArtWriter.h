#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "utils/import/PieceFinder.h"

namespace pimora {

/// Writes the art file of an imported picture in the app's picture format: a root group,
/// its content group, and in the content the preview (white paper with the traced lines),
/// one region per colour group in reverse palette order (the last region is colour 1), and
/// the empty top. Each used child is translated to its place and draws from (0, 0).
class ImportedArtWriter {
 public:
  /// The picture's size in design units (that of the shipped pictures); the page is fitted
  /// into it, centred, with a margin of paper all round so round thumbnails show it whole.
  static constexpr double DESIGN_WIDTH = 680;
  static constexpr double DESIGN_HEIGHT = 800;
  static constexpr double MARGIN = 40;
  /// The colour of the lines.
  static constexpr const char* LINE_COLOUR = "#25343a";

  /// The SVG text; nullopt when tracing fails. `group[p]` is piece p's colour group
  /// (0..groups-1, group 0 being colour 1); each region is drawn in its group's colour.
  static std::optional<std::string> write(const PieceFinder::Result& pieces,
                                          const std::vector<int>& group, int groups,
                                          const std::vector<std::uint32_t>& colours);
  /// "#rrggbb".
  static std::string hex(std::uint32_t colour);
  /// The scale from page pixels to design units for a page of this size.
  static double designScale(int pageWidth, int pageHeight);
};

}  // namespace pimora
