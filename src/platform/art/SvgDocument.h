#pragma once

#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Geometry.h"
#include "platform/raster/Surface.h"

typedef struct _RsvgHandle RsvgHandle;

namespace pimora::platform {

/// One SVG file: its XML structure (pugixml) and its drawing (librsvg).
/// Every element gets an id (`_aN` when it had none) so that any element can
/// be measured and drawn alone. "Document coordinates" are the pixels of the
/// document drawn at its own size; an element's "own coordinates" are those
/// its content is drawn in, inside its own and its ancestors' transforms.
/// A document that failed to load logs one line and then draws nothing.
class SvgDocument {
 public:
  SvgDocument() = default;
  ~SvgDocument();
  SvgDocument(const SvgDocument&) = delete;
  SvgDocument& operator=(const SvgDocument&) = delete;

  /// Loads a file; false (with a log line) when it is missing or broken.
  bool loadFile(const std::filesystem::path& path);
  /// Loads SVG text; `source` names it in log lines.
  bool loadString(std::string_view text, std::string_view source = "<memory>");
  /// True when a load succeeded.
  bool loaded() const { return handle_ != nullptr; }
  /// True when the last load failed.
  bool failed() const { return failed_; }

  /// The parsed XML (ids added); empty when not loaded.
  const pugi::xml_document& xml() const { return xml_; }
  /// The `<svg>` element; null when not loaded.
  pugi::xml_node root() const;
  /// The element with the id, null when none has it.
  pugi::xml_node element(std::string_view id) const;
  /// Whether an element can draw something: an element of the SVG namespace other than
  /// definitions, metadata, paint servers and animation.
  static bool isDrawingElement(pugi::xml_node element);
  /// The element's id (every element of a loaded document has one).
  static std::string_view idOf(pugi::xml_node element);
  /// The element's name: its `data-name`, else its id unless the loader made it up; empty when
  /// none.
  std::string_view nameOf(pugi::xml_node element) const;

  /// The document size: its width and height attributes, else its viewBox size; 0 x 0 when not
  /// loaded.
  Size size() const { return size_; }
  /// The element's own coordinates to document coordinates: the root's viewBox
  /// mapping and the transforms of the element and its ancestors. Identity when null.
  Matrix documentMatrix(pugi::xml_node element) const;
  Matrix documentMatrix(std::string_view id) const { return documentMatrix(element(id)); }

  /// Draws one element (with its descendants and its ancestors' opacity and
  /// clips) onto a surface; `ownToPixels` maps its own coordinates to surface
  /// pixels. False when the element is missing or librsvg fails.
  bool renderElement(std::string_view id, Surface& target, const Matrix& ownToPixels) const;
  /// Same, with a matrix from document coordinates to surface pixels.
  bool renderLayer(std::string_view id, Surface& target, const Matrix& documentToPixels) const;
  /// The element's ink box in its own coordinates (the bounding box of the document
  /// box mapped back when transforms rotate); empty when missing or nothing is drawn.
  Rect elementBounds(std::string_view id) const;
  /// The element's ink box in document coordinates; empty when missing or nothing is drawn.
  /// Measured once per element (librsvg measures by drawing); later calls read the result.
  Rect layerBounds(std::string_view id) const;
  /// Draws the whole document at a scale with its top-left corner at the surface origin.
  bool renderDocument(Surface& target, double scale) const;

 private:
  bool finishLoad(std::string_view source);
  /// Asks librsvg for the ink box of an element (no cache).
  Rect measureLayer(pugi::xml_node node, std::string_view id) const;
  /// layerBounds of a node of this document, measured once. Parts of a group are reached
  /// through the tree, not by their ids, which a damaged file may repeat (an inner "root"
  /// would otherwise lead back to the outer one for ever).
  Rect boundsOf(pugi::xml_node node) const;
  void assignIds();
  void computeSize();
  void reset();

  pugi::xml_document xml_;
  RsvgHandle* handle_ = nullptr;
  bool failed_ = false;
  Size size_;
  /// The root's viewBox mapping (user units to document pixels).
  Matrix viewBox_;
  std::string source_;
  std::map<std::string, pugi::xml_node, std::less<>> ids_;
  std::unordered_set<const void*> generated_;
  /// Ink boxes measured so far, by element; the document does not change once loaded.
  mutable std::unordered_map<const void*, Rect> bounds_;
};

}  // namespace pimora::platform
