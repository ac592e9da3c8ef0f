#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/art/SvgDocument.h"
#include "platform/core/Geometry.h"
#include "platform/raster/Surface.h"

namespace pimora {

/// One picture's art file read the way the board reads it: the first group of the document is
/// the root, the root's first child group is the content, and the content's children are, by
/// position, the preview (child 0), the colour regions in reverse palette order (children 1 to
/// N - 2, child N - 2 being colour 1) and the unused top child (N - 1). Each used child is a
/// group placed in the content whose first child, drawn in the group's own coordinates from
/// (0, 0), is its artwork: the template for the preview, the shape for a region.
class PictureArt {
 public:
  /// The folder of the picture art files inside the app package.
  static constexpr const char* ART_DIR = "art/pictures";

  /// One child of the content.
  struct Child {
    /// The element's id (every element of a loaded document has one) and its name.
    std::string id;
    std::string name;
    /// The id of the group's first child element: the artwork; empty when it has none.
    std::string artId;
    /// Where the group's origin lies in the content (its translation).
    platform::Point position;
    /// The group's ink box in content coordinates (empty when nothing is drawn).
    platform::Rect bounds;
    /// The artwork's ink box in the group's own coordinates (empty when nothing is drawn).
    platform::Rect artBounds;
    /// Whether the child is a group element.
    bool isGroup = false;
  };

  /// The art file of a picture inside the package: `assets`/art/pictures/`name`.svg.
  static std::filesystem::path fileOf(const std::filesystem::path& assets, const std::string& name);

  /// Reads an art file; false with a one-line reason in `error` when it is missing, does not
  /// parse, or lacks the root group or the content group.
  bool load(const std::filesystem::path& file, std::string& error);

  /// The content's children in document order.
  const std::vector<Child>& children() const { return children_; }
  /// The number of colour regions: the content's child count minus 2 (0 when below 2).
  int regionCount() const;
  /// The child holding colour c (1 to regionCount()): child N - 1 - c.
  const Child& region(int colour) const;
  /// The preview: child 0. Call only when children() is not empty.
  const Child& preview() const { return children_.front(); }
  /// The content's ink box in document coordinates.
  platform::Rect contentBounds() const { return contentBounds_; }

  /// A child's artwork drawn alone in the group's own coordinates scaled by `scale`, into a
  /// surface of trunc(width x scale) by trunc(height x scale) of the child as placed, as a layer
  /// of the board draws it; an empty surface when the child has no artwork.
  platform::Surface renderArt(const Child& child, double scale) const;
  /// The template under the regions (the preview's artwork) at its place, scaled.
  void renderPreview(platform::Surface& target, double scale) const;

  const platform::SvgDocument& document() const { return *document_; }

 private:
  std::shared_ptr<platform::SvgDocument> document_;
  std::vector<Child> children_;
  platform::Rect contentBounds_;
};

}  // namespace pimora
