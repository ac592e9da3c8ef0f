/*
 * Reads a picture's SVG into a list of placed children and draws their artwork on request. load()
 * finds the root and content groups and records each child's place and ink boxes; region() and
 * regionCount() then give the list its meaning purely by position. The render methods go back to
 * the loaded document by element id, so they depend on a successful load() and on children taken
 * from it.
 */
#include "utils/assets/PictureArt.h"

#include <cmath>
#include <string_view>

#include "platform/art/ArtLoader.h"
#include "platform/storage/Files.h"

namespace pimora {
namespace {

using platform::Matrix;
using platform::Point;
using platform::Rect;

/// The element's tag without a namespace prefix.
std::string_view tagOf(pugi::xml_node node) {
  std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool isGroup(pugi::xml_node node) {
  return node.type() == pugi::node_element && tagOf(node) == "g";
}

// Looks at direct children only; a group nested inside another element does not count.
pugi::xml_node firstGroupChild(pugi::xml_node node) {
  for (pugi::xml_node child : node.children()) {
    if (isGroup(child)) return child;
  }
  return {};
}

pugi::xml_node firstElementChild(pugi::xml_node node) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element) return child;
  }
  return {};
}

}  // namespace

std::filesystem::path PictureArt::fileOf(const std::filesystem::path& assets,
                                         const std::string& name) {
  return assets / ART_DIR / (name + ".svg");
}

bool PictureArt::load(const std::filesystem::path& file, std::string& error) {
  // The old picture is dropped before the first check, so after any failure the list is empty and
  // renderPreview() draws nothing.
  children_.clear();
  contentBounds_ = {};
  document_ = std::make_shared<platform::SvgDocument>();
  if (!platform::files::fileExists(file)) {
    error = "the art file " + file.string() + " is missing";
    return false;
  }
  if (!document_->loadFile(file)) {
    error = "the art file " + file.string() + " cannot be parsed as SVG";
    return false;
  }
  const pugi::xml_node root = platform::ArtLoader(document_).firstGroup();
  if (!root) {
    error = "the art file has no root group (the document's first <g>)";
    return false;
  }
  const pugi::xml_node content = firstGroupChild(root);
  if (!content) {
    error = "the art file's root group has no content group (its first child <g>)";
    return false;
  }
  // Undoes the content group's own placement, turning document coordinates into content
  // coordinates.
  const Matrix toContent = document_->documentMatrix(content).inverted();
  contentBounds_ = document_->layerBounds(platform::SvgDocument::idOf(content));
  for (pugi::xml_node node : content.children()) {
    // Text and comments are skipped, but elements that are not groups stay in the list: leaving
    // one out would shift the colour numbers of its neighbours.
    if (node.type() != pugi::node_element) continue;
    Child child;
    child.id = std::string(platform::SvgDocument::idOf(node));
    child.name = std::string(document_->nameOf(node));
    child.isGroup = isGroup(node);
    // The child's origin goes to the document and back into the content. With the content moved by
    // (10, 20) and the child by (5, 7), it lies at (15, 27) in the document and at (5, 7) here.
    child.position = (toContent * document_->documentMatrix(node)).apply(Point{0, 0});
    child.bounds = toContent.apply(document_->layerBounds(child.id));
    if (child.isGroup) {
      if (const pugi::xml_node art = firstElementChild(node)) {
        child.artId = std::string(platform::SvgDocument::idOf(art));
        child.artBounds =
            document_->documentMatrix(node).inverted().apply(document_->layerBounds(child.artId));
      }
    }
    children_.push_back(std::move(child));
  }
  return true;
}

int PictureArt::regionCount() const {
  const int n = static_cast<int>(children_.size());
  return n < 2 ? 0 : n - 2;
}

// Counts back from the end: with 10 children colour 1 is child 8 and colour 8 is child 1. The
// caller must keep to 1 to regionCount(), because at() throws only outside the list, and colour 0
// would return the top child.
const PictureArt::Child& PictureArt::region(int colour) const {
  return children_.at(children_.size() - 1 - static_cast<std::size_t>(colour));
}

platform::Surface PictureArt::renderArt(const Child& child, double scale) const {
  if (child.artId.empty() || child.bounds.empty()) return {};
  // The size comes from the placed bounds and is cut to whole pixels: 99.9 wide at scale 0.5 gives
  // 49. The artwork is only scaled, not moved, so the caller has to put the surface at the child's
  // position.
  platform::Surface surface(static_cast<int>(child.bounds.width * scale),
                            static_cast<int>(child.bounds.height * scale));
  if (surface.empty()) return surface;
  document_->renderElement(child.artId, surface, Matrix::scaling(scale, scale));
  return surface;
}

void PictureArt::renderPreview(platform::Surface& target, double scale) const {
  if (children_.empty()) return;
  const Child& preview = children_.front();
  if (preview.artId.empty()) return;
  const Rect content = contentBounds_;
  // The right-hand matrix applies first, so the shift is in unscaled units: a preview at (30, 40)
  // in content starting at (10, 10) lands at (10, 15) for scale 0.5.
  document_->renderElement(
      preview.artId, target,
      Matrix::scaling(scale, scale) *
          Matrix::translation(preview.position.x - content.x, preview.position.y - content.y));
}

}  // namespace pimora
