#pragma once

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pimora {

/// Checks an app package the way content authors (and CI) need: the catalogue, the strings and
/// every picture's art file, reporting per picture what would break or look wrong on the board.
class AssetChecker {
 public:
  /// The tallest and widest content the design stage (720 x 1280) shows whole.
  static constexpr double STAGE_WIDTH = 720;
  static constexpr double STAGE_HEIGHT = 1280;
  /// Free space wanted above and below a picture; less makes the board shrink it.
  static constexpr double MARGIN = 230;
  /// The range of regions a library picture should have.
  static constexpr int MIN_REGIONS = 4;
  static constexpr int MAX_REGIONS = 24;
  /// Fewer set pixels than this (at design size) make a region too small to paint.
  static constexpr std::size_t MIN_REGION_PIXELS = 400;

  struct Problem {
    /// The picture's name; empty for the catalogue or the strings as a whole.
    std::string picture;
    std::string message;
    /// A warning is reported but does not fail the check.
    bool warning = false;
  };

  /// What the check measured of one picture whose art could be read.
  struct PictureSummary {
    std::string picture;
    std::vector<std::string> tags;
    /// The shortest side a piece may have for the picture's audience.
    int minPieceSide = 0;
    /// The smallest piece over all regions (shortest side first), its colour and region name;
    /// colour 0 when no region has a piece.
    int pieceWidth = 0;
    int pieceHeight = 0;
    int pieceColour = 0;
    std::string pieceRegion;
  };

  explicit AssetChecker(std::filesystem::path assets);

  /// Runs every check; the problems in catalogue order, package-wide ones first.
  std::vector<Problem> check();
  /// The number of pictures the last check looked at (their catalogue entries at least).
  std::size_t pictureCount() const { return pictures_; }
  /// The measures of the last check, in catalogue order.
  const std::vector<PictureSummary>& summaries() const { return summaries_; }

  /// The string ids the app's code asks LanguageManager for (the tag names come from the
  /// catalogue and are checked on their own).
  static const std::vector<std::string_view>& usedStringIds();

  /// Checks the package and prints one line per picture with its smallest piece, one line per
  /// problem and a summary; the program's exit status: 0 when there is no problem but
  /// warnings, else 1.
  static int run(const std::filesystem::path& assets, std::ostream& out,
                 const std::vector<std::string>& only = {});

  /// Checks the art of only these pictures (every picture when empty); the catalogue and the
  /// strings are always checked whole.
  void setOnly(std::vector<std::string> pictures) { only_ = std::move(pictures); }

 private:
  std::filesystem::path assets_;
  std::size_t pictures_ = 0;
  std::vector<PictureSummary> summaries_;
  std::vector<std::string> only_;
};

}  // namespace pimora
