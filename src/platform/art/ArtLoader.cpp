/*
 * Turns a parsed SVG into a tree of display nodes. The load methods start at the root or at one
 * element; fill and fillFrames then walk the children and call buildGroup, which calls them again
 * one level down, or buildText. Two matrices travel along: one takes a node's local coordinates to
 * document ones, for the drawn leaves, and the other takes the container's coordinates to the
 * node's, for placing children. Elements that need no node of their own are gathered by id into
 * VectorNode leaves, which share the document.
 */
#include "platform/art/ArtLoader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/art/RingClip.h"
#include "platform/art/SvgDocument.h"
#include "platform/art/SvgTransform.h"
#include "platform/art/VectorNode.h"
#include "platform/core/Log.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/TextField.h"

namespace pimora::platform {
namespace {

/// The element's tag without an `svg:` prefix.
std::string_view tagOf(pugi::xml_node element) {
  std::string_view tag = element.name();
  if (tag.starts_with("svg:")) tag.remove_prefix(4);
  return tag;
}

/// Whether an element can draw something (see SvgDocument::isDrawingElement).
bool isDrawing(pugi::xml_node element) { return SvgDocument::isDrawingElement(element); }

// The attribute's presence is what counts; its value is not read.
bool hasFrames(pugi::xml_node element) {
  return static_cast<bool>(element.attribute("data-frames"));
}

/// The element's own transform attribute (identity when absent or malformed).
Matrix ownTransform(pugi::xml_node element) {
  const pugi::xml_attribute attr = element.attribute("transform");
  if (!attr) return {};
  return parseSvgTransform(attr.value()).value_or(Matrix{});
}

/// The first number of a coordinate list or length (0 when none).
double firstNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
  // from_chars stops at the first character that is not part of the number and leaves v alone if
  // there is none: "12.5px" gives 12.5 and "bold" gives 0. It does not accept a leading plus,
  // which is why the loop above strips it.
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

/// A property of the element itself: its `style` declaration, else its attribute.
std::string ownProperty(pugi::xml_node element, std::string_view name) {
  std::string_view style = element.attribute("style").value();
  while (!style.empty()) {
    // The last declaration may lack a semicolon; find then gives npos, and the min calls keep both
    // cuts within the string.
    const std::size_t end = std::min(style.find(';'), style.size());
    std::string_view decl = style.substr(0, end);
    style.remove_prefix(std::min(end + 1, style.size()));
    const std::size_t colon = decl.find(':');
    if (colon == std::string_view::npos) continue;
    auto trim = [](std::string_view v) {
      while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
      while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
      return v;
    };
    if (trim(decl.substr(0, colon)) == name) return std::string(trim(decl.substr(colon + 1)));
  }
  const std::string key(name);
  return element.attribute(key.c_str()).value();
}

/// An inherited property: the nearest element from this one up that sets it.
std::string inheritedProperty(pugi::xml_node element, std::string_view name) {
  // The walk ends above the top element, where the parent is the document node and not an element.
  // An explicit "inherit" is treated as unset, so the search goes on upwards.
  for (pugi::xml_node e = element; e && e.type() == pugi::node_element; e = e.parent()) {
    std::string value = ownProperty(e, name);
    if (!value.empty() && value != "inherit") return value;
  }
  return {};
}

/// A fill colour as 0xRRGGBB: "#rgb", "#rrggbb", "rgb(r,g,b)" or a few names.
std::optional<std::uint32_t> parseFill(std::string_view value) {
  if (value.size() == 4 || value.size() == 7) {
    if (value[0] == '#') {
      std::uint32_t v = 0;
      const auto [ptr, ec] = std::from_chars(value.data() + 1, value.data() + value.size(), v, 16);
      // All the digits must be consumed, so "#12xy" style leftovers make the value fall through to
      // the forms below.
      if (ec == std::errc() && ptr == value.data() + value.size()) {
        if (value.size() == 7) return v;
        const std::uint32_t r = (v >> 8) & 0xF, g = (v >> 4) & 0xF, b = v & 0xF;
        // Multiplying by 17 doubles a hex digit: "#f80" gives 15, 8 and 0, which become 0xFF, 0x88
        // and 0x00.
        return (r * 17) << 16 | (g * 17) << 8 | (b * 17);
      }
    }
  }
  if (value.starts_with("rgb(")) {
    std::uint32_t c[3] = {0, 0, 0};
    std::string_view rest = value.substr(4);
    for (std::uint32_t& channel : c) {
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.remove_prefix(1);
      // "rgb(300, 0, 16)" is capped to 255, 0, 16 and gives 0xFF0010. Percentages end as nullopt,
      // because the "%" left after the first number stops the second from being read.
      const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), channel);
      if (ec != std::errc()) return std::nullopt;
      channel = std::min<std::uint32_t>(channel, 255);
      rest.remove_prefix(static_cast<std::size_t>(ptr - rest.data()));
    }
    return c[0] << 16 | c[1] << 8 | c[2];
  }
  static constexpr std::pair<std::string_view, std::uint32_t> kNames[] = {
      {"black", 0x000000}, {"white", 0xFFFFFF}, {"red", 0xFF0000},
      {"lime", 0x00FF00},  {"blue", 0x0000FF},  {"gray", 0x808080}};
  for (const auto& [name, rgb] : kNames) {
    if (value == name) return rgb;
  }
  return std::nullopt;
}

/// An opacity value; 1 when absent or malformed.
double opacityOf(std::string_view value) {
  if (value.empty()) return 1;
  double v = 1;
  const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  if (ec != std::errc()) return 1;
  // "50%" becomes 0.5. The range is not checked here; buildText clamps the product.
  if (ptr != value.data() + value.size() && *ptr == '%') v /= 100;
  return v;
}

/// The typeface for an art font: a registered name as it is, else the app's
/// regular or bold face.
std::string typefaceFor(std::string_view family, bool bold) {
  // Only the first family in the list is considered; the loops below strip its quotes and spaces.
  std::string_view first = family.substr(0, family.find(','));
  while (!first.empty() && (first.front() == ' ' || first.front() == '\'' || first.front() == '"'))
    first.remove_prefix(1);
  while (!first.empty() && (first.back() == ' ' || first.back() == '\'' || first.back() == '"'))
    first.remove_suffix(1);
  if (!first.empty() && FontRegistry::shared().isRegistered(first)) return std::string(first);
  std::string lower(first);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A family that is not registered can still choose the bold face through its name, such as
  // "Foo-Bold" with a normal weight.
  return bold || lower.find("bold") != std::string::npos ? "AsapBold" : "AsapRegular";
}

/// The element's characters with white space collapsed as SVG shows them.
std::string collapsedText(pugi::xml_node text) {
  std::string raw;
  // Walks all descendants in document order without recursion, so text inside nested spans is
  // included. It goes down first, then to the next sibling, climbing until an ancestor has one;
  // arriving back at the element itself ends the walk.
  for (pugi::xml_node n = text.first_child(); n;) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) raw += n.value();
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != text && !n.next_sibling()) n = n.parent();
    if (!n || n == text) break;
    n = n.next_sibling();
  }
  std::string out;
  for (char c : raw) {
    const bool space = std::isspace(static_cast<unsigned char>(c));
    if (space) {
      // Leading white space is dropped and a run inside becomes one space; at most one is left at
      // the end, which is popped below. "  a \n b " gives "a b".
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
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

// Only groups and text can be structural, so a named path still becomes part of a leaf. An unnamed
// group counts as soon as some drawing descendant does, because otherwise the named node inside it
// would vanish into a drawn leaf.
bool ArtLoader::isStructural(pugi::xml_node element) const {
  const std::string_view tag = tagOf(element);
  if (tag == "text") return !document_->nameOf(element).empty();
  if (tag != "g") return false;
  if (!document_->nameOf(element).empty() || hasFrames(element) || element.attribute("data-ring"))
    return true;
  for (pugi::xml_node child : element.children()) {
    if (isDrawing(child) && isStructural(child)) return true;
  }
  return false;
}

// Gathers neighbouring plain children into a run and turns it into one leaf when a structural
// child or the end is reached. A shape, a named group and two paths thus give three nodes: a leaf,
// a Clip and a leaf holding both paths.
void ArtLoader::fill(Clip& node, pugi::xml_node container, const Matrix& space,
                     const Matrix& containerToLocal) const {
  std::vector<std::string> run;
  bool split = false;
  auto flush = [&] {
    if (run.empty()) return;
    node.addChild(std::make_shared<VectorNode>(document_, std::move(run), space));
    // A moved-from vector has no guaranteed content, so it is cleared before the next run.
    run.clear();
  };
  for (pugi::xml_node child : container.children()) {
    if (!isDrawing(child)) continue;
    if (isStructural(child)) {
      split = true;
      // The pending run must be added first, or drawing that belongs beneath this child would end
      // up above it.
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
    // The single id of the container replaces those of its children. The root is excluded above
    // and keeps its list of child ids.
    run.assign(1, std::string(SvgDocument::idOf(container)));
  }
  flush();
}

// Makes the node first, then splits the placement into position, scale and rotation, and finally
// fills it according to the group's kind. The ring test comes before the frames test, so a group
// with both attributes is built as a ring.
ClipPtr ArtLoader::buildGroup(pugi::xml_node group, const Matrix& placement,
                              const Matrix& parentSpace) const {
  const bool ring = static_cast<bool>(group.attribute("data-ring"));
  ClipPtr clip;
  if (ring) {
    // The count is held within 1 to 1000, so "0" gives one frame.
    const int frames = std::clamp(group.attribute("data-ring").as_int(100), 1, 1000);
    // Only the group's own fill is read, not an inherited one; without a readable colour the ring
    // is white.
    const std::uint32_t rgb = parseFill(ownProperty(group, "fill")).value_or(0xFFFFFF);
    clip = std::make_shared<RingClip>(frames, group.attribute("data-ring-radius").as_double(0),
                                      group.attribute("data-ring-width").as_double(0), rgb);
  } else {
    clip = std::make_shared<Clip>();
  }
  clip->setName(std::string(document_->nameOf(group)));
  const std::optional<NodeTransform> t = decomposeTransform(placement);
  if (!t) {
    log::warn("art: group #" + std::string(SvgDocument::idOf(group)) +
              " skews, so it is drawn whole without named parts");
    // The clip gets no placement here, so its local coordinates are still the parent's, and the
    // leaf must use parentSpace. The group's own transform is then left to the drawing of the
    // element.
    clip->addChild(std::make_shared<VectorNode>(
        document_, std::vector<std::string>{std::string(SvgDocument::idOf(group))}, parentSpace));
    return clip;
  }
  place(*clip, *t);
  // The right-hand matrix applies first: under a parent space that shifts by 10, a placement that
  // scales by 2 takes local 5 to 10 and then to 20 in the document.
  const Matrix space = parentSpace * placement;
  if (ring) {
    // The group's own drawing lies under the arc.
    fill(*clip, group, space, Matrix{});
    // The cast holds because the ring flag chose a RingClip above. The arc is added last so that
    // it covers the drawing.
    clip->addChild(static_cast<RingClip&>(*clip).arc());
    return clip;
  }
  if (!hasFrames(group)) {
    // The clip now carries the group's transform itself, so the group's coordinates are the clip's
    // local ones and the second matrix is the identity.
    fill(*clip, group, space, Matrix{});
    return clip;
  }
  fillFrames(*clip, group, space, Matrix{});
  return clip;
}

// Unlike fill, it takes each child group as a frame, named or not. The groups are set aside until
// the other drawing is added, so shapes on either side of a group can share one leaf.
void ArtLoader::fillFrames(Clip& node, pugi::xml_node container, const Matrix& space,
                           const Matrix& containerToLocal) const {
  // Drawing beside the frame groups stays under them; each child group is a frame.
  std::vector<pugi::xml_node> frames;
  std::vector<std::string> run;
  auto flush = [&] {
    if (run.empty()) return;
    node.addChild(std::make_shared<VectorNode>(document_, std::move(run), space));
    run.clear();
  };
  for (pugi::xml_node child : container.children()) {
    if (!isDrawing(child)) continue;
    if (tagOf(child) == "g") {
      frames.push_back(child);
    } else if (isStructural(child)) {
      // Text keeps its order among the shapes, so the run before it is added first.
      flush();
      node.addChild(buildText(child, containerToLocal));
    } else {
      run.emplace_back(SvgDocument::idOf(child));
    }
  }
  flush();
  for (pugi::xml_node frame : frames) {
    node.addFrame(buildGroup(frame, containerToLocal * ownTransform(frame), space),
                  std::string(document_->nameOf(frame)));
  }
}

DisplayObjectPtr ArtLoader::buildText(pugi::xml_node text, const Matrix& containerToLocal) const {
  auto field = std::make_shared<TextField>();
  field->setName(std::string(document_->nameOf(text)));
  TextFormat format;
  format.size = 16;
  if (const std::string size = inheritedProperty(text, "font-size"); !size.empty()) {
    const double v = firstNumber(size);
    // Zero, negative or unreadable sizes leave the default of 16.
    if (v > 0) format.size = v;
  }
  format.color = parseFill(inheritedProperty(text, "fill")).value_or(0x000000);
  const std::string weight = inheritedProperty(text, "font-weight");
  // A numeric weight counts as bold from 600: "700" passes, while "normal" reads as 0 and does
  // not.
  format.bold = weight == "bold" || weight == "bolder" || firstNumber(weight) >= 600;
  format.font = typefaceFor(inheritedProperty(text, "font-family"), format.bold);
  const std::string anchor = inheritedProperty(text, "text-anchor");
  AutoSize origin = AutoSize::Left;
  if (anchor == "middle") {
    format.align = TextAlign::Center;
    origin = AutoSize::Center;
  } else if (anchor == "end") {
    format.align = TextAlign::Right;
    origin = AutoSize::Right;
  }
  // The format and text are set before baseline() is read below, so that the offset belongs to
  // this font and size.
  field->setFormat(format);
  field->setAutoSize(origin);
  field->setText(collapsedText(text));
  // Both opacities multiply: 0.5 with "50%" gives 0.25. Only the element's own values are read,
  // not those of the groups around it.
  const double opacity = std::clamp(
      opacityOf(ownProperty(text, "opacity")) * opacityOf(ownProperty(text, "fill-opacity")), 0.0,
      1.0);
  if (opacity < 1) field->setAlpha(opacity);
  // The element's y is the first baseline; the field's origin is its top.
  const Matrix m = containerToLocal * ownTransform(text) *
                   Matrix::translation(firstNumber(text.attribute("x").value()),
                                       firstNumber(text.attribute("y").value())) *
                   Matrix::translation(0, -field->baseline());
  // With x = 10, y = 40, a baseline of 12 and no transforms, m puts the field at (10, 28).
  if (const std::optional<NodeTransform> t = decomposeTransform(m)) {
    place(*field, *t);
  } else {
    // A matrix that cannot be split keeps only its translation, so the text stands at the right
    // spot without the skew, scale or rotation.
    field->setPosition(m.tx, m.ty);
  }
  return field;
}

ClipPtr ArtLoader::loadDocument(std::string name) const {
  if (!document_ || !document_->loaded()) return nullptr;
  auto clip = std::make_shared<Clip>();
  clip->setName(std::move(name));
  const pugi::xml_node root = document_->root();
  // A piece that is a switch or a button with states has its frames on the root.
  if (hasFrames(root)) {
    // The clip's local coordinates are the document's, so the space is the identity, and the
    // root's own matrix goes in as the step from container to node.
    fillFrames(*clip, root, Matrix{}, document_->documentMatrix(root));
  } else {
    fill(*clip, root, Matrix{}, document_->documentMatrix(root));
  }
  return clip;
}

ClipPtr ArtLoader::loadElement(pugi::xml_node element) const {
  if (!document_ || !document_->loaded() || !element) return nullptr;
  if (element == document_->root()) return loadDocument(std::string(document_->nameOf(element)));
  // An element that is not a group becomes a named clip around one leaf, without a placement,
  // since the leaf draws in document space.
  if (tagOf(element) != "g") {
    auto clip = std::make_shared<Clip>();
    clip->setName(std::string(document_->nameOf(element)));
    clip->addChild(std::make_shared<VectorNode>(
        document_, std::vector<std::string>{std::string(SvgDocument::idOf(element))}, Matrix{}));
    return clip;
  }
  // The document matrix already contains the transforms of all ancestors, so the parent space must
  // be the identity or they would apply twice.
  return buildGroup(element, document_->documentMatrix(element), Matrix{});
}

// Looks only at direct children of the root. The null node it gives when there is no group makes
// loadElement return null in turn.
pugi::xml_node ArtLoader::firstGroup() const {
  if (!document_ || !document_->loaded()) return {};
  for (pugi::xml_node child : document_->root().children()) {
    if (child.type() == pugi::node_element && tagOf(child) == "g") return child;
  }
  return {};
}

}  // namespace pimora::platform
