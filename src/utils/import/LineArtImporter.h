#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/image/GreyImage.h"
#include "platform/image/ImageDecodeResult.h"
#include "utils/import/PieceFinder.h"

namespace pimora {

/// Turns a line drawing (PNG, JPEG or SVG: dark lines on a light ground) into a picture of
/// the user's own: decode, find the enclosed pieces, group them into colours, trace them,
/// and write the art file and the catalogue record into the storage directory.
class LineArtImporter {
 public:
  /// Paper kept round the drawing, as a fraction of the page's longer side.
  static constexpr double DRAWING_MARGIN = 0.02;

  enum class Failure {
    None,
    NotAnImage,
    Damaged,
    TooLarge,
    Unreadable,
    NoClosedAreas,
    CannotWrite
  };

  struct Request {
    std::filesystem::path file;
    /// The name asked for; the file's name when none. Made safe and unique either way.
    std::optional<std::string> name;
    std::filesystem::path dataDir;
    /// The app package, whose picture names are taken.
    std::filesystem::path assetsDir;
  };

  /// A picture made from a page, before it is written.
  struct Picture {
    std::string art;
    std::vector<std::uint32_t> colours;
    int pieces = 0;
  };

  struct Outcome {
    Failure failure = Failure::None;
    /// The new picture's name, when made.
    std::string name;
    /// A sentence for the user saying why not, when not.
    std::string message;
    int pieces = 0;
    int colours = 0;
    bool ok() const { return failure == Failure::None; }
  };

  /// Imports the file; nothing is written unless a picture comes out of it.
  static Outcome importFile(const Request& request);
  /// The picture of a decoded page; nullopt with `failure` NoClosedAreas (or CannotWrite
  /// when tracing fails).
  static std::optional<Picture> makePicture(const platform::GreyImage& page, Failure& failure);
  /// Every name a new picture may not take: the package's pictures, the user's pictures,
  /// and every entry of the storage directory (folders of saved work, the store).
  static std::unordered_set<std::string> takenNames(const std::filesystem::path& dataDir,
                                                    const std::filesystem::path& assetsDir);
  /// The failure kind of a decoder error.
  static Failure failureOf(platform::ImageDecodeError error);
};

}  // namespace pimora
