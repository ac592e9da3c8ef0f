#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {

class SvgDocument;

/// One element of a loaded SVG document, read by position: its drawing children in document
/// order, where it is placed in its parent, its size as placed, and its drawing in its own
/// coordinates. Cheap to copy; keeps the document alive. Coordinates are user units of the
/// SVG: an element's "own" coordinates are those its content is drawn in (inside its own
/// transform), its parent's are those of the element that holds it.
class ArtElement {
 public:
  /// An invalid element (no document).
  ArtElement() = default;
  /// `element` of `document`; invalid when either is null.
  ArtElement(std::shared_ptr<const SvgDocument> document, pugi::xml_node element);

  /// The document's first group (the art root of a picture file); invalid when there is none.
  static ArtElement firstGroupOf(std::shared_ptr<const SvgDocument> document);

  bool valid() const { return document_ != nullptr && element_; }
  /// The element's name: its `data-name`, else an author's id; empty when none.
  std::string name() const;
  /// Number of drawing child elements (definitions, metadata and text nodes do not count).
  int numChildren() const;
  /// The drawing child at `index` in document order (0 is drawn first); invalid out of range.
  ArtElement childAt(int index) const;
  /// The first drawing child that is a group; invalid when there is none.
  ArtElement firstGroupChild() const;

  /// The element's own coordinates to its parent's (its `transform`; identity when none).
  Matrix placement() const;
  /// Where its own origin lies in its parent's coordinates.
  Point position() const;
  /// Its ink box in its parent's coordinates; empty when it draws nothing.
  Rect boundsInParent() const;
  /// Its ink box in its own coordinates; empty when it draws nothing.
  Rect ownBounds() const;

  /// Draws the element (with its descendants) into `target` in its own coordinates scaled by
  /// `scale` about the origin, with no translation: its origin lands on the surface's (0, 0)
  /// and what falls outside the surface is cut off. Smoothed (librsvg's antialiasing).
  /// False when invalid or librsvg fails.
  bool render(Surface& target, double scale) const;

  const std::shared_ptr<const SvgDocument>& document() const { return document_; }
  pugi::xml_node node() const { return element_; }

 private:
  std::vector<pugi::xml_node> drawingChildren() const;

  std::shared_ptr<const SvgDocument> document_;
  pugi::xml_node element_;
};

}  // namespace pimora::platform
