#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/display/Clip.h"
#include "platform/display/DamageList.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {

class SvgDocument;

/// Serves the app's named art pieces, one SVG file per piece in a folder
/// (`<dir>/<Piece>.svg`). Documents are parsed once and kept.
class ArtLibrary {
 public:
  explicit ArtLibrary(std::filesystem::path dir);
  ~ArtLibrary();
  ArtLibrary(const ArtLibrary&) = delete;
  ArtLibrary& operator=(const ArtLibrary&) = delete;

  /// True when the piece's file exists and parses.
  bool has(std::string_view piece);
  /// A new node tree of the piece (named children, frames); null with one
  /// log line when the piece is missing or broken.
  ClipPtr create(std::string_view piece);
  /// The piece's size in design units (its SVG width and height); 0 x 0 when missing.
  Size size(std::string_view piece);
  /// The whole piece rasterised at a scale (width and height rounded up);
  /// an empty surface when missing.
  Surface render(std::string_view piece, double scale);
  /// The same raster, drawn once per piece and scale and kept: later calls return a copy
  /// (a copy of the pixels costs far less than drawing a full-screen piece again).
  Surface renderKept(std::string_view piece, double scale);
  /// The kept raster itself, without a copy (for reading it); it lives as long as the library.
  const Surface& kept(std::string_view piece, double scale);
  /// Every pixel of the kept raster inside `area` is opaque: looked at once per piece, scale
  /// and area.
  bool keptIsOpaque(std::string_view piece, double scale, const PixelRect& area);
  /// The piece's parsed document (shared with the nodes drawn from it); null when missing.
  std::shared_ptr<const SvgDocument> documentOf(std::string_view piece);

 private:
  std::shared_ptr<SvgDocument> document(std::string_view piece);
  std::filesystem::path dir_;
  /// Loaded pieces; a null entry remembers a piece that failed (it was logged once).
  std::map<std::string, std::shared_ptr<SvgDocument>, std::less<>> documents_;
  /// Rasters kept by renderKept, by piece and scale.
  std::map<std::pair<std::string, double>, Surface> rasters_;
  /// What keptIsOpaque found, by piece, scale and area (x, y, width, height).
  std::map<std::tuple<std::string, double, int, int, int, int>, bool> opaque_;
};

}  // namespace pimora::platform
