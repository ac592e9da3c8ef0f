#include "utils/assets/PictureArt.h"

#include <string_view>

#include "platform/art/ArtElement.h"
#include "platform/storage/Files.h"

namespace pimora {
namespace {

using platform::ArtElement;
using platform::Matrix;
using platform::Rect;

bool isGroup(const ArtElement& element) {
  std::string_view tag = element.node().name();
  if (const std::size_t colon = tag.find(':'); colon != std::string_view::npos) {
    tag.remove_prefix(colon + 1);
  }
  return tag == "g";
}

}  // namespace

std::filesystem::path PictureArt::fileOf(const std::filesystem::path& assets,
                                         const std::string& name) {
  return assets / ART_DIR / (name + ".svg");
}

bool PictureArt::load(const std::filesystem::path& file, std::string& error) {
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
  // The board's own reading of the file: by position, drawing elements only.
  const ArtElement root = ArtElement::firstGroupOf(document_);
  if (!root.valid()) {
    error = "the art file has no root group (the document's first <g>)";
    return false;
  }
  const ArtElement content = root.firstGroupChild();
  if (!content.valid()) {
    error = "the art file's root group has no content group (its first child <g>)";
    return false;
  }
  contentBounds_ = document_->layerBounds(platform::SvgDocument::idOf(content.node()));
  for (int i = 0; i < content.numChildren(); ++i) {
    const ArtElement element = content.childAt(i);
    Child child;
    child.id = std::string(platform::SvgDocument::idOf(element.node()));
    child.name = element.name();
    child.isGroup = isGroup(element);
    child.position = element.position();
    child.bounds = element.boundsInParent();
    if (child.isGroup) {
      if (const ArtElement art = element.childAt(0); art.valid()) {
        child.artId = std::string(platform::SvgDocument::idOf(art.node()));
        child.artBounds = art.boundsInParent();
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

const PictureArt::Child& PictureArt::region(int colour) const {
  return children_.at(children_.size() - 1 - static_cast<std::size_t>(colour));
}

platform::Surface PictureArt::renderArt(const Child& child, double scale) const {
  if (child.artId.empty() || child.bounds.empty()) return {};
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
  document_->renderElement(
      preview.artId, target,
      Matrix::scaling(scale, scale) *
          Matrix::translation(preview.position.x - content.x, preview.position.y - content.y));
}

}  // namespace pimora
