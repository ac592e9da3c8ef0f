#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/display/Clip.h"

namespace pimora::platform {

class SvgDocument;

/// Builds display trees from a loaded SVG document:
/// - every group with a name (`data-name`, else an id of the author's) is a
///   named Clip, in document order, its `transform` split into x, y, scale and
///   rotation (a group whose transform skews is drawn whole as a named leaf);
/// - a group with `data-frames` is a Clip with one frame per child group
///   (labelled with the child's name), showing frame 1; its other drawing
///   stays under the frames; an `<svg>` root with `data-frames` makes the
///   whole document such a clip;
/// - a group with `data-ring` is a RingClip drawn by code (see RingClip);
/// - consecutive unnamed drawing (shapes, paths, unnamed groups without
///   named groups inside) becomes one VectorNode leaf; an unnamed group with
///   named groups inside is an unnamed Clip;
/// - a named `<text>` is a named TextField showing the element's text, with
///   its font size, fill colour, weight and opacity; `text-anchor` start,
///   middle, end puts the field's origin (and aligns its lines) left, centre,
///   right, at the element's x, its first baseline on the element's y;
///   unnamed text is drawn.
class ArtLoader {
 public:
  explicit ArtLoader(std::shared_ptr<const SvgDocument> document);

  /// The whole document as one Clip named `name`, its local coordinates being
  /// the document's; null when the document is not loaded.
  ClipPtr loadDocument(std::string name) const;
  /// The tree of one group, its node placed by the group's whole document
  /// transform (so the node's parent space is document coordinates); null when
  /// the element is null.
  ClipPtr loadElement(pugi::xml_node element) const;
  /// The document's first group (the art root of a picture file); null when none.
  pugi::xml_node firstGroup() const;
  /// loadElement(firstGroup()).
  ClipPtr loadArtRoot() const { return loadElement(firstGroup()); }

 private:
  /// Adds the nodes for the children of `container` to `node`. `space` maps
  /// the node's local coordinates to document ones; `containerToLocal` maps
  /// the container element's own coordinates to the node's local ones.
  void fill(Clip& node, pugi::xml_node container, const Matrix& space,
            const Matrix& containerToLocal) const;
  /// The node of a named (or structural) group placed by `placement` (its own
  /// coordinates to its parent node's local ones).
  ClipPtr buildGroup(pugi::xml_node group, const Matrix& placement,
                     const Matrix& parentSpace) const;
  /// Adds the drawing and text beside the frame groups of `container` to
  /// `node`, then one frame per child group (labelled with its name).
  void fillFrames(Clip& node, pugi::xml_node container, const Matrix& space,
                  const Matrix& containerToLocal) const;
  DisplayObjectPtr buildText(pugi::xml_node text, const Matrix& containerToLocal) const;
  /// Whether an element becomes a node of its own rather than part of a drawn leaf.
  bool isStructural(pugi::xml_node element) const;

  std::shared_ptr<const SvgDocument> document_;
};

}  // namespace pimora::platform
