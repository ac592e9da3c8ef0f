#include "platform/art/ArtLoader.h"

#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/art/SvgDocument.h"
#include "platform/art/SvgTransform.h"
#include "platform/art/VectorNode.h"
#include "platform/core/Log.h"

namespace pimora::platform {
namespace {

/// The element's tag without an `svg:` prefix.
std::string_view tagOf(pugi::xml_node element) {
  std::string_view tag = element.name();
  if (tag.starts_with("svg:")) tag.remove_prefix(4);
  return tag;
}

/// Whether an element can draw something; definitions, metadata and other
/// namespaces' elements cannot.
bool isDrawing(pugi::xml_node element) {
  if (element.type() != pugi::node_element) return false;
  const std::string_view tag = tagOf(element);
  if (tag.find(':') != std::string_view::npos) return false;
  static constexpr std::string_view kNotDrawn[] = {
      "defs",    "style",     "title",  "desc",   "metadata", "linearGradient",   "radialGradient",
      "pattern", "clipPath",  "mask",   "filter", "symbol",   "marker",           "script",
      "font",    "font-face", "cursor", "view",   "animate",  "animateTransform", "animateMotion",
      "set"};
  for (const std::string_view skip : kNotDrawn) {
    if (tag == skip) return false;
  }
  return true;
}

bool hasFrames(pugi::xml_node element) {
  return static_cast<bool>(element.attribute("data-frames"));
}

/// The element's own transform attribute (identity when absent or malformed).
Matrix ownTransform(pugi::xml_node element) {
  const pugi::xml_attribute attr = element.attribute("transform");
  if (!attr) return {};
  return parseSvgTransform(attr.value()).value_or(Matrix{});
}

/// The first number of a coordinate list attribute (0 when none).
double firstNumber(pugi::xml_attribute attr) {
  std::string_view text = attr.value();
  while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

void place(DisplayObject& node, const NodeTransform& t) {
  node.setPosition(t.x, t.y);
  node.setScaleX(t.scaleX);
  node.setScaleY(t.scaleY);
  node.setRotation(t.rotation);
}

}  // namespace

ArtLoader::ArtLoader(std::shared_ptr<const SvgDocument> document)
    : document_(std::move(document)) {}

bool ArtLoader::isStructural(pugi::xml_node element) const {
  const std::string_view tag = tagOf(element);
  if (tag == "text") return !document_->nameOf(element).empty();
  if (tag != "g") return false;
  if (!document_->nameOf(element).empty() || hasFrames(element)) return true;
  for (pugi::xml_node child : element.children()) {
    if (isDrawing(child) && isStructural(child)) return true;
  }
  return false;
}

void ArtLoader::fill(Clip& node, pugi::xml_node container, const Matrix& space,
                     const Matrix& containerToLocal) const {
  std::vector<std::string> run;
  bool split = false;
  auto flush = [&] {
    if (run.empty()) return;
    node.addChild(std::make_shared<VectorNode>(document_, std::move(run), space));
    run.clear();
  };
  for (pugi::xml_node child : container.children()) {
    if (!isDrawing(child)) continue;
    if (isStructural(child)) {
      split = true;
      flush();
      if (tagOf(child) == "text") {
        node.addChild(buildText(child, containerToLocal));
      } else {
        node.addChild(buildGroup(child, containerToLocal * ownTransform(child), space));
      }
    } else {
      run.emplace_back(SvgDocument::idOf(child));
    }
  }
  // A group drawn whole is one librsvg call, and its opacity applies to the
  // composite as it should.
  if (!split && !run.empty() && container != document_->root()) {
    run.assign(1, std::string(SvgDocument::idOf(container)));
  }
  flush();
}

ClipPtr ArtLoader::buildGroup(pugi::xml_node group, const Matrix& placement,
                              const Matrix& parentSpace) const {
  auto clip = std::make_shared<Clip>();
  clip->setName(std::string(document_->nameOf(group)));
  const std::optional<NodeTransform> t = decomposeTransform(placement);
  if (!t) {
    log::warn("art: group #" + std::string(SvgDocument::idOf(group)) +
              " skews, so it is drawn whole without named parts");
    clip->addChild(std::make_shared<VectorNode>(
        document_, std::vector<std::string>{std::string(SvgDocument::idOf(group))}, parentSpace));
    return clip;
  }
  place(*clip, *t);
  const Matrix space = parentSpace * placement;
  if (!hasFrames(group)) {
    fill(*clip, group, space, Matrix{});
    return clip;
  }
  // Drawing beside the frame groups stays under them; each child group is a frame.
  std::vector<pugi::xml_node> frames;
  std::vector<std::string> run;
  auto flush = [&] {
    if (run.empty()) return;
    clip->addChild(std::make_shared<VectorNode>(document_, std::move(run), space));
    run.clear();
  };
  for (pugi::xml_node child : group.children()) {
    if (!isDrawing(child)) continue;
    if (tagOf(child) == "g") {
      frames.push_back(child);
    } else if (isStructural(child)) {
      flush();
      clip->addChild(buildText(child, Matrix{}));
    } else {
      run.emplace_back(SvgDocument::idOf(child));
    }
  }
  flush();
  for (pugi::xml_node frame : frames) {
    clip->addFrame(buildGroup(frame, ownTransform(frame), space),
                   std::string(document_->nameOf(frame)));
  }
  return clip;
}

DisplayObjectPtr ArtLoader::buildText(pugi::xml_node text, const Matrix& containerToLocal) const {
  auto node = std::make_shared<Container>();
  node->setName(std::string(document_->nameOf(text)));
  const Matrix m =
      containerToLocal * ownTransform(text) *
      Matrix::translation(firstNumber(text.attribute("x")), firstNumber(text.attribute("y")));
  if (const std::optional<NodeTransform> t = decomposeTransform(m)) {
    place(*node, *t);
  } else {
    node->setPosition(m.tx, m.ty);
  }
  return node;
}

ClipPtr ArtLoader::loadDocument(std::string name) const {
  if (!document_ || !document_->loaded()) return nullptr;
  auto clip = std::make_shared<Clip>();
  clip->setName(std::move(name));
  const pugi::xml_node root = document_->root();
  fill(*clip, root, Matrix{}, document_->documentMatrix(root));
  return clip;
}

ClipPtr ArtLoader::loadElement(pugi::xml_node element) const {
  if (!document_ || !document_->loaded() || !element) return nullptr;
  if (element == document_->root()) return loadDocument(std::string(document_->nameOf(element)));
  if (tagOf(element) != "g") {
    auto clip = std::make_shared<Clip>();
    clip->setName(std::string(document_->nameOf(element)));
    clip->addChild(std::make_shared<VectorNode>(
        document_, std::vector<std::string>{std::string(SvgDocument::idOf(element))}, Matrix{}));
    return clip;
  }
  return buildGroup(element, document_->documentMatrix(element), Matrix{});
}

pugi::xml_node ArtLoader::firstGroup() const {
  if (!document_ || !document_->loaded()) return {};
  for (pugi::xml_node child : document_->root().children()) {
    if (child.type() == pugi::node_element && tagOf(child) == "g") return child;
  }
  return {};
}

}  // namespace pimora::platform
