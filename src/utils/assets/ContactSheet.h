#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/raster/Surface.h"

namespace pimora {

/// A sheet for picture authors: every picture of the catalogue, in gallery order, drawn as the
/// board builds it (the template at the bottom, each region's shape placed by its group and
/// filled flat with the region's first palette colour), in a grid with the pictures' names and,
/// under each name, a strip of small glitter swatches, one per palette colour. The swatch sheet
/// is the other layout: one row per picture with its colours' glitter at its real grain size.
class ContactSheet {
 public:
  struct Options {
    /// Width of one cell in pixels; a picture is scaled to fit it.
    int cellWidth = 260;
    int columns = 5;
    /// Only these pictures (all when empty).
    std::vector<std::string> only;
    /// Draw the swatch sheet instead of the pictures.
    bool swatches = false;
  };

  /// Renders the sheet of the package at `assets`; pictures whose catalogue entry or art cannot
  /// be read are drawn as a crossed cell and named in `log`. An empty surface when the catalogue
  /// cannot be read (the reason goes to `log`).
  static platform::Surface render(const std::filesystem::path& assets, const Options& options,
                                  std::ostream& log);

  /// Renders and writes the sheet as a PNG; the program's exit status (0 when written).
  static int run(const std::filesystem::path& assets, const std::filesystem::path& out,
                 const Options& options, std::ostream& log);
};

}  // namespace pimora
