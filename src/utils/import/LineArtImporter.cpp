/*
 * Runs the import of a drawing from file to stored picture, and turns each way it can stop into a
 * failure kind and a message. importFile decodes the page, has makePicture build the art in
 * memory, chooses a free name and only then adds the entry to the user's catalogue. makePicture
 * touches no files, so a page without usable areas ends the import before anything is stored.
 */
#include "utils/import/LineArtImporter.h"

#include <algorithm>

#include "platform/image/ImageDecoder.h"
#include "utils/assets/CatalogueFile.h"
#include "utils/import/ColourGrouping.h"
#include "utils/import/ImportedArtWriter.h"
#include "utils/import/LineThreshold.h"
#include "utils/import/PictureName.h"
#include "utils/import/PieceAdjacency.h"
#include "utils/import/UserCatalogue.h"

namespace pimora {
namespace fs = std::filesystem;

LineArtImporter::Failure LineArtImporter::failureOf(platform::ImageDecodeError error) {
  switch (error) {
    case platform::ImageDecodeError::None:
      return Failure::None;
    case platform::ImageDecodeError::NotAnImage:
      return Failure::NotAnImage;
    case platform::ImageDecodeError::Damaged:
      return Failure::Damaged;
    case platform::ImageDecodeError::TooLarge:
      return Failure::TooLarge;
    case platform::ImageDecodeError::Unreadable:
      return Failure::Unreadable;
  }
  // Reached only by a value outside the listed ones, which is treated as an unreadable file.
  return Failure::Unreadable;
}

std::optional<LineArtImporter::Picture> LineArtImporter::makePicture(
    const platform::GreyImage& page, Failure& failure) {
  const PieceFinder::Options options;
  // The paper around the drawing is cut away, so a small drawing on a large sheet still
  // fills the picture.
  const PieceFinder::Result found = PieceFinder::findInLines(
      PieceFinder::cropToDrawing(LineThreshold::findLines(page), DRAWING_MARGIN), options);
  if (found.count == 0) {
    failure = Failure::NoClosedAreas;
    return std::nullopt;
  }
  // Pieces are neighbours across a line up to about twice the closed gap.
  const int reach = 4 * PieceFinder::gapRadius(found.pieces.width, options);
  const auto neighbours = PieceAdjacency::find(found.pieces, found.count, reach);
  int groups = 0;
  // assign sets `groups` as well as the result, so it must run before the palette is cut to
  // length.
  const std::vector<int> group =
      ColourGrouping::assign(found.areas, neighbours, ColourGrouping::MAX_GROUPS, groups);
  const std::vector<std::uint32_t>& palette = ColourGrouping::palette();
  Picture picture;
  // Copies the first colours of the palette, one per group, so group g is drawn in colours[g]:
  // four groups take the first four. The min keeps the copy inside the palette.
  picture.colours.assign(palette.begin(),
                         palette.begin() + std::min<std::size_t>(groups, palette.size()));
  auto art = ImportedArtWriter::write(found, group, groups, picture.colours);
  if (!art) {
    failure = Failure::CannotWrite;
    return std::nullopt;
  }
  picture.art = std::move(*art);
  picture.pieces = found.count;
  failure = Failure::None;
  return picture;
}

// Names are stored as PictureName::key gives them, not as written, so a lookup in this set has to
// use the same key.
std::unordered_set<std::string> LineArtImporter::takenNames(const fs::path& dataDir,
                                                            const fs::path& assetsDir) {
  std::unordered_set<std::string> taken;
  const auto take = [&](std::string_view name) { taken.insert(PictureName::key(name)); };
  // The catalogue's own folder name is reserved even when the folder is not on disk yet.
  take(UserCatalogue::FOLDER);
  CatalogueFile package;
  std::string ignored;
  // A package catalogue that does not load adds no names and does not stop the import; its error
  // text is dropped.
  if (package.load(assetsDir / "data/content.xml", ignored)) {
    for (const auto& entry : package.entries()) {
      take(entry.name);
      // A class name "Content<name>" must stay free too.
      if (entry.className.rfind("Content", 0) == 0) take(entry.className.substr(7));
    }
  }
  for (const std::string& name : UserCatalogue(dataDir).names()) take(name);
  // The error code overloads keep a storage directory that does not exist from throwing: the
  // iterator then equals the end and adds no names. An error while stepping ends the loop.
  std::error_code ec;
  for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec))
    take(it->path().filename().string());
  return taken;
}

LineArtImporter::Outcome LineArtImporter::importFile(const Request& request) {
  Outcome outcome;
  const std::string shown = request.file.filename().string();
  // Fills the shared outcome and returns a copy, so each failing step can leave in one statement.
  const auto fail = [&](Failure failure, const std::string& message) {
    outcome.failure = failure;
    outcome.message = message;
    return outcome;
  };
  const platform::ImageDecodeResult decoded = platform::readGreyImage(request.file);
  if (!decoded) {
    return fail(failureOf(decoded.error),
                shown + " " + platform::describe(decoded.error) + ": " + decoded.detail);
  }
  Failure failure = Failure::None;
  const auto picture = makePicture(*decoded.image, failure);
  if (!picture) {
    // Only this failure is one the user can cure by changing the drawing, so its message says how.
    if (failure == Failure::NoClosedAreas) {
      return fail(failure, shown +
                               " holds no closed areas to colour: draw dark outlines that "
                               "close around each area, on a light ground");
    }
    return fail(failure, shown + " could not be traced into a picture");
  }
  // Without a requested name the file name minus its extension serves: "fox.png" asks for "fox".
  const std::string wanted = request.name.value_or(request.file.stem().string());
  // The name is made safe first and unique second, because the safe form is the one stored and
  // must be the one checked against the taken names.
  const std::string name = PictureName::makeUnique(PictureName::makeSafe(wanted),
                                                   takenNames(request.dataDir, request.assetsDir));
  UserCatalogue catalogue(request.dataDir);
  const UserCatalogue::Entry entry{name, UserCatalogue::classNameOf(name), picture->colours};
  // The art and record are handed over together, once both are complete.
  if (!catalogue.add(entry, picture->art)) {
    return fail(Failure::CannotWrite,
                "the picture could not be written into " + catalogue.folder().string());
  }
  // Name and counts are filled in only after the catalogue has accepted the picture, so a failed
  // outcome carries none of them.
  outcome.name = name;
  outcome.pieces = picture->pieces;
  outcome.colours = static_cast<int>(picture->colours.size());
  return outcome;
}

}  // namespace pimora
