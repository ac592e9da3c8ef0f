/*
 * Loads SVG pieces by name and answers for their size, pixels and node trees. The methods get
 * their document through document(), which parses on first use and remembers the outcome, good or
 * bad. Above that sit two more caches that are filled on demand: rasters by piece and scale, and
 * opacity answers that are computed from those rasters. Nothing is dropped from the caches while
 * the library lives, so a changed file is not read again.
 */
#include "platform/art/ArtLibrary.h"

#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

#include "platform/art/ArtLoader.h"
#include "platform/art/SvgDocument.h"
#include "platform/core/Log.h"

namespace pimora::platform {
namespace {

/// A piece name is one plain file name without its extension.
bool validPiece(std::string_view piece) {
  // A separator would let the name reach into another folder.
  return !piece.empty() && piece.find_first_of("/\\") == std::string_view::npos &&
         piece.find('\0') == std::string_view::npos && piece != "." && piece != "..";
}

}  // namespace

ArtLibrary::ArtLibrary(std::filesystem::path dir) : dir_(std::move(dir)) {}

ArtLibrary::~ArtLibrary() = default;

std::shared_ptr<SvgDocument> ArtLibrary::document(std::string_view piece) {
  // A stored null counts as found, so a piece that failed is neither parsed nor logged again.
  if (const auto it = documents_.find(piece); it != documents_.end()) return it->second;
  std::shared_ptr<SvgDocument> doc;
  if (!validPiece(piece)) {
    log::error("art: \"" + std::string(piece) + "\" is not a piece name");
  } else {
    doc = std::make_shared<SvgDocument>();
    if (!doc->loadFile(dir_ / (std::string(piece) + ".svg"))) doc.reset();
  }
  documents_.emplace(std::string(piece), doc);
  return doc;
}

bool ArtLibrary::has(std::string_view piece) {
  if (!documents_.contains(piece)) {
    // Asking is not an error: only a file that is there but broken gets logged.
    std::error_code ec;
    if (!validPiece(piece) ||
        !std::filesystem::is_regular_file(dir_ / (std::string(piece) + ".svg"), ec)) {
      // Returns without storing anything, so a file that appears later can still be found.
      return false;
    }
  }
  return document(piece) != nullptr;
}

ClipPtr ArtLibrary::create(std::string_view piece) {
  std::shared_ptr<SvgDocument> doc = document(piece);
  if (!doc) return nullptr;
  return ArtLoader(std::move(doc)).loadDocument(std::string(piece));
}

Size ArtLibrary::size(std::string_view piece) {
  const std::shared_ptr<SvgDocument> doc = document(piece);
  return doc ? doc->size() : Size{};
}

Surface ArtLibrary::render(std::string_view piece, double scale) {
  const std::shared_ptr<SvgDocument> doc = document(piece);
  // !(scale > 0) catches zero, negatives and NaN; isfinite catches infinity, which could not
  // become a pixel count.
  if (!doc || !(scale > 0) || !std::isfinite(scale)) return {};
  // A hair below whole numbers so that 720 x 0.5 stays 360 despite rounding errors.
  const auto side = [scale](double length) {
    return static_cast<int>(std::ceil(length * scale - 1e-6));
  };
  Surface surface(side(doc->size().width), side(doc->size().height));
  if (surface.empty()) return {};
  doc->renderDocument(surface, scale);
  return surface;
}

Surface ArtLibrary::renderKept(std::string_view piece, double scale) {
  return kept(piece, scale).clone();
}

const Surface& ArtLibrary::kept(std::string_view piece, double scale) {
  // Scales match only when exactly equal, so two nearly equal ones keep separate rasters.
  const std::pair<std::string, double> key{std::string(piece), scale};
  auto it = rasters_.find(key);
  if (it == rasters_.end()) it = rasters_.emplace(key, render(piece, scale)).first;
  // References to map entries stay valid when others are added, so callers may hold this one while
  // more rasters are made. A missing piece keeps an empty surface.
  return it->second;
}

bool ArtLibrary::keptIsOpaque(std::string_view piece, double scale, const PixelRect& area) {
  const auto key =
      std::make_tuple(std::string(piece), scale, area.x, area.y, area.width, area.height);
  const auto found = opaque_.find(key);
  if (found != opaque_.end()) return found->second;
  const Surface& raster = kept(piece, scale);
  const PixelRect inside = area.intersected(PixelRect{0, 0, raster.width(), raster.height()});
  // An area that is empty or reaches past the raster's edge is not opaque, because some of it has
  // no pixels.
  bool opaque = !inside.empty() && inside == area;
  if (opaque) {
    // Pending drawing must reach the pixel memory before row() reads it directly.
    raster.flush();
    std::uint32_t all = 0xFFFFFFFFu;
    for (int y = inside.y; y < inside.bottom(); ++y) {
      const std::uint32_t* row = raster.row(y);
      // ANDing the pixels keeps an alpha bit only if all of them have it: a single pixel with
      // alpha 0xFE leaves 0xFE in the top byte, and the test below fails.
      for (int x = inside.x; x < inside.right(); ++x) all &= row[x];
    }
    opaque = (all >> 24) == 0xFF;
  }
  opaque_.emplace(key, opaque);
  return opaque;
}

std::shared_ptr<const SvgDocument> ArtLibrary::documentOf(std::string_view piece) {
  return document(piece);
}

}  // namespace pimora::platform
