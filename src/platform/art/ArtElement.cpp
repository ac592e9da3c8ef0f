/*
 * Wraps one XML node together with shared ownership of its document, so that the node stays usable
 * as long as the wrapper lives. Navigation walks the XML children and skips those that draw
 * nothing, handing out new wrappers on the same document. Geometry and drawing are passed to the
 * document by the element's id, and matrices then bring results into the parent's coordinates. An
 * invalid element answers with empty values, so calls can be chained without a check after each
 * step.
 */
#include "platform/art/ArtElement.h"

#include <string_view>
#include <utility>

#include "platform/art/SvgDocument.h"

namespace pimora::platform {

ArtElement::ArtElement(std::shared_ptr<const SvgDocument> document, pugi::xml_node element)
    : document_(std::move(document)), element_(element) {
  // Both members are cleared together, so an element is either wholly valid or wholly empty, even
  // if only one argument was unusable.
  if (!document_ || !document_->loaded() || element_.type() != pugi::node_element) {
    document_.reset();
    element_ = pugi::xml_node();
  }
}

ArtElement ArtElement::firstGroupOf(std::shared_ptr<const SvgDocument> document) {
  if (!document || !document->loaded()) return {};
  for (pugi::xml_node child : document->root().children()) {
    std::string_view tag = child.name();
    if (tag.starts_with("svg:")) tag.remove_prefix(4);
    if (child.type() == pugi::node_element && tag == "g") return {std::move(document), child};
  }
  return {};
}

std::string ArtElement::name() const {
  if (!valid()) return {};
  return std::string(document_->nameOf(element_));
}

std::vector<pugi::xml_node> ArtElement::drawingChildren() const {
  std::vector<pugi::xml_node> out;
  if (!valid()) return out;
  for (pugi::xml_node child : element_.children()) {
    if (SvgDocument::isDrawingElement(child)) out.push_back(child);
  }
  return out;
}

int ArtElement::numChildren() const { return static_cast<int>(drawingChildren().size()); }

ArtElement ArtElement::childAt(int index) const {
  // Counts drawing children on the fly without building a list; a childless or invalid element
  // simply runs out of children and gives an invalid result.
  if (index < 0) return {};
  int i = 0;
  for (pugi::xml_node child : element_.children()) {
    if (!SvgDocument::isDrawingElement(child)) continue;
    if (i++ == index) return {document_, child};
  }
  return {};
}

ArtElement ArtElement::firstGroupChild() const {
  for (pugi::xml_node child : drawingChildren()) {
    std::string_view tag = child.name();
    if (tag.starts_with("svg:")) tag.remove_prefix(4);
    if (tag == "g") return {document_, child};
  }
  return {};
}

Matrix ArtElement::placement() const {
  if (!valid()) return {};
  const Matrix parent = document_->documentMatrix(element_.parent());
  // Undoing the parent's document matrix leaves the element's own step: a parent scaled by 2 and
  // an element scaled by 6 in the document give a placement scale of 3.
  return parent.inverted() * document_->documentMatrix(element_);
}

Point ArtElement::position() const {
  const Matrix m = placement();
  return {m.tx, m.ty};
}

Rect ArtElement::boundsInParent() const {
  if (!valid()) return {};
  const Rect box = document_->layerBounds(SvgDocument::idOf(element_));
  if (box.empty()) return {};
  // The box comes in document coordinates, so the inverse of the parent's matrix takes it back.
  return document_->documentMatrix(element_.parent()).inverted().apply(box);
}

Rect ArtElement::ownBounds() const {
  if (!valid()) return {};
  return document_->elementBounds(SvgDocument::idOf(element_));
}

bool ArtElement::render(Surface& target, double scale) const {
  // Written as !(scale > 0) so that NaN is refused too.
  if (!valid() || target.empty() || !(scale > 0)) return false;
  return document_->renderElement(SvgDocument::idOf(element_), target,
                                  Matrix::scaling(scale, scale));
}

}  // namespace pimora::platform
