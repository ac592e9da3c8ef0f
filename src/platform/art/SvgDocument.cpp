/*
 * Turns SVG text into a tree that can be searched and a librsvg handle that can draw, and keeps
 * the two in step through element ids. A load parses the text, fills in missing ids, saves the
 * tree again and gives that text to librsvg, so an id found in the tree names the same element
 * when it is measured or drawn. Drawing and measuring work in document pixels, and documentMatrix
 * leads from there to an element's own coordinates. Ink boxes are cached by node until the next
 * reset.
 */
#include "platform/art/SvgDocument.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#include "platform/art/SvgTransform.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace pimora::platform {
namespace {

/// A group that only gathers its children: no filter, mask or clip that changes their ink.
bool isPlainGroup(pugi::xml_node node) {
  if (std::string_view(node.name()) != "g") return false;
  // A style attribute counts as an effect because it can set a filter, mask or clip-path itself. A
  // group refused here is still measured, but whole, by librsvg.
  for (const char* effect : {"filter", "mask", "clip-path", "style"}) {
    if (node.attribute(effect)) return false;
  }
  return true;
}

/// librsvg measures a straight horizontal or vertical line (a shape whose outline box has no
/// height or no width) as if its ink also reached the origin of its user space.
bool straightLineBoxIsWrong(pugi::xml_node node, const RsvgRectangle& logical) {
  const std::string_view name = node.name();
  const bool shape = name == "path" || name == "line" || name == "polyline" || name == "polygon";
  return shape && (logical.width <= 0 || logical.height <= 0);
}

/// The true ink of such a line: its outline box widened on each axis by the stroke's reach on
/// the side away from the stray origin (a straight stroke reaches equally to both sides).
Rect straightLineInk(const RsvgRectangle& ink, const RsvgRectangle& logical) {
  // The smaller of the two overhangs is the real one. A horizontal line at y = 20 with a stroke of
  // 4 has an outline from 20 to 20, but its ink is reported from 0 to 22: the overhangs are 20 and
  // 2, so the reach is 2 and the box runs from 18 to 22.
  const auto reach = [](double inkLow, double inkHigh, double low, double high) {
    return std::max(0.0, std::min(low - inkLow, inkHigh - high));
  };
  const double rx = reach(ink.x, ink.x + ink.width, logical.x, logical.x + logical.width);
  const double ry = reach(ink.y, ink.y + ink.height, logical.y, logical.y + logical.height);
  return Rect{logical.x - rx, logical.y - ry, logical.width + 2 * rx, logical.height + 2 * ry};
}

// Keeps the DOCTYPE, so that entities declared there still reach librsvg, and leaves references
// such as &amp; as they are written. Attribute values read from the tree therefore hold such
// references unexpanded.
constexpr unsigned kParseFlags = (pugi::parse_default | pugi::parse_doctype) & ~pugi::parse_escapes;
// Must match kParseFlags: the references were never expanded, so escaping on output would turn
// &amp; into &amp;amp;.
constexpr unsigned kSaveFlags = pugi::format_raw | pugi::format_no_escapes;

/// Collects pugixml output into a string.
class StringWriter : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& out) : out_(out) {}
  void write(const void* data, size_t size) override {
    out_.append(static_cast<const char*>(data), size);
  }

 private:
  std::string& out_;
};

/// Owns a GError and frees it when it goes.
struct ErrorHolder {
  GError* error = nullptr;
  ~ErrorHolder() {
    if (error) g_error_free(error);
  }
  std::string_view message() const {
    return error && error->message ? std::string_view(error->message) : std::string_view("unknown");
  }
};

/// Owns a cairo context over a surface.
struct CairoContext {
  cairo_t* cr;
  explicit CairoContext(cairo_surface_t* surface) : cr(cairo_create(surface)) {}
  ~CairoContext() { cairo_destroy(cr); }
  CairoContext(const CairoContext&) = delete;
  CairoContext& operator=(const CairoContext&) = delete;
};

bool isSeparator(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == ',';
}

/// Splits a list of numbers separated by white space or commas.
std::vector<double> parseNumbers(std::string_view text) {
  std::vector<double> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && isSeparator(text[pos])) ++pos;
    if (pos >= text.size()) break;
    double v = 0;
    const auto r = std::from_chars(text.data() + pos, text.data() + text.size(), v);
    // One bad entry voids the whole list, so a viewBox of "0 0 100 x" is treated like a missing
    // one. A successful read takes at least one character, which keeps the loop moving.
    if (r.ec != std::errc()) return {};
    out.push_back(v);
    pos = static_cast<std::size_t>(r.ptr - text.data());
  }
  return out;
}

/// A length attribute in pixels (absolute units at 96 dpi); negative when absent,
/// relative (percent, em) or malformed.
double parseLength(std::string_view text) {
  while (!text.empty() && isSeparator(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSeparator(text.back())) text.remove_suffix(1);
  if (text.empty()) return -1;
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || v < 0) return -1;
  // What follows the number is the unit: "72pt" gives 96, while "50%" and "2em" fall through to
  // -1, which computeSize treats as absent.
  const std::string_view unit(r.ptr, static_cast<std::size_t>(text.data() + text.size() - r.ptr));
  if (unit.empty() || unit == "px") return v;
  if (unit == "pt") return v * 96.0 / 72.0;
  if (unit == "pc") return v * 16.0;
  if (unit == "in") return v * 96.0;
  if (unit == "cm") return v * 96.0 / 2.54;
  if (unit == "mm") return v * 96.0 / 25.4;
  return -1;
}

/// The viewBox to viewport mapping of preserveAspectRatio (align, meet or slice).
Matrix viewBoxMapping(const double (&box)[4], double width, double height,
                      std::string_view aspect) {
  // The box sides must be above zero; computeSize checks this before it calls.
  const double sx = width / box[2], sy = height / box[3];
  if (aspect.find("none") != std::string_view::npos) {
    return Matrix{sx, 0, 0, sy, -box[0] * sx, -box[1] * sy};
  }
  const bool slice = aspect.find("slice") != std::string_view::npos;
  // Meet takes the smaller scale and slice the larger. A 100 x 50 box in a 200 x 200 viewport has
  // sx = 2 and sy = 4: meet draws it 200 x 100 and, centred, 50 pixels down; slice draws it 400 x
  // 200 and, centred, starts 100 pixels left of the viewport.
  const double s = slice ? std::max(sx, sy) : std::min(sx, sy);
  auto align = [&](std::string_view min, std::string_view max) {
    if (aspect.find(min) != std::string_view::npos) return 0.0;
    if (aspect.find(max) != std::string_view::npos) return 1.0;
    // Centred is also the answer for an empty attribute, which is the SVG default.
    return 0.5;
  };
  const double ax = align("xMin", "xMax"), ay = align("YMin", "YMax");
  // The spare room is shared out by the alignment, and the box origin is taken off after scaling,
  // so that the box's corner lands on the aligned corner.
  return Matrix{
      s, 0, 0, s, (width - box[2] * s) * ax - box[0] * s, (height - box[3] * s) * ay - box[1] * s};
}

}  // namespace

SvgDocument::~SvgDocument() { reset(); }

void SvgDocument::reset() {
  if (handle_) g_object_unref(handle_);
  handle_ = nullptr;
  xml_.reset();
  // The ids, the generated set and the boxes all refer to nodes of xml_, so they must go with it;
  // an old node address could otherwise match a node of the next document.
  ids_.clear();
  generated_.clear();
  bounds_.clear();
  size_ = {};
  viewBox_ = {};
  failed_ = false;
}

bool SvgDocument::loadFile(const std::filesystem::path& path) {
  // Clears first, so a file that cannot be read does not leave the earlier document in place.
  reset();
  // Read whole and checked to be a regular file: a folder in its place is an unreadable file,
  // not an exception.
  const std::optional<std::string> text = files::readTextFile(path);
  if (!text) {
    log::error("art: cannot open " + path.string());
    failed_ = true;
    return false;
  }
  return loadString(*text, path.string());
}

bool SvgDocument::loadString(std::string_view text, std::string_view source) {
  reset();
  source_ = std::string(source);
  // load_buffer parses its own copy, so the caller's text need not outlive this call.
  const pugi::xml_parse_result parsed = xml_.load_buffer(text.data(), text.size(), kParseFlags);
  if (!parsed) {
    std::ostringstream line;
    line << "art: " << source_ << " is not valid XML: " << parsed.description() << " at byte "
         << parsed.offset;
    log::error(line.str());
    // reset also clears failed_, so the flag has to be set after it.
    reset();
    failed_ = true;
    return false;
  }
  if (!finishLoad(source)) {
    // finishLoad can fail after the ids are in place; dropping the tree and maps leaves the
    // document plainly empty rather than half loaded.
    reset();
    failed_ = true;
    return false;
  }
  return true;
}

bool SvgDocument::finishLoad(std::string_view source) {
  const pugi::xml_node svg = xml_.document_element();
  const std::string_view rootName = svg.name();
  if (rootName != "svg" && !rootName.ends_with(":svg")) {
    log::error("art: " + std::string(source) + " has no <svg> root element");
    return false;
  }
  // Has to come before the save: librsvg looks elements up by the ids in the saved text, not in
  // this tree.
  assignIds();
  std::string data;
  StringWriter writer(data);
  // The output is UTF-8 whatever the input was. The parse flags drop the original XML declaration,
  // so no old encoding name goes along with the new bytes.
  xml_.save(writer, "", kSaveFlags, pugi::encoding_utf8);

  ErrorHolder error;
  handle_ = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(data.data()), data.size(),
                                      &error.error);
  if (!handle_) {
    log::error("art: librsvg cannot load " + std::string(source) + ": " +
               std::string(error.message()));
    return false;
  }
  // Matches the 96 dpi of parseLength, and is set before computeSize, which may ask librsvg for
  // the size in pixels.
  rsvg_handle_set_dpi(handle_, 96.0);
  // Needs handle_ to be set, since root() gives a null node without it.
  computeSize();
  return true;
}

void SvgDocument::assignIds() {
  std::set<std::string, std::less<>> taken;
  std::vector<pugi::xml_node> missing;
  // Pre-order walk of every element, the root included.
  std::vector<pugi::xml_node> stack{xml_.document_element()};
  std::vector<pugi::xml_node> order;
  while (!stack.empty()) {
    const pugi::xml_node node = stack.back();
    stack.pop_back();
    order.push_back(node);
    // Pushed last to first, so that nodes are popped in document order. That order decides which
    // of several elements with the same id is the one found by it.
    for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling()) {
      if (child.type() == pugi::node_element) stack.push_back(child);
    }
  }
  // Existing ids are all gathered before new ones are made, because a made-up id could otherwise
  // equal one further down.
  for (const pugi::xml_node node : order) {
    const pugi::xml_attribute id = node.attribute("id");
    // An empty id counts as missing.
    if (id && *id.value()) {
      taken.insert(id.value());
      ids_.emplace(id.value(), node);  // the first element with an id keeps it
    } else {
      missing.push_back(node);
    }
  }
  unsigned next = 0;
  for (pugi::xml_node node : missing) {
    std::string id;
    do {
      // With "_a0" already used in the file, the first element without an id gets "_a1".
      id = "_a" + std::to_string(next++);
    } while (taken.contains(id));
    pugi::xml_attribute attr = node.attribute("id");
    // Reuses an empty id attribute; a second one of the same name would make the saved XML
    // malformed.
    if (!attr) attr = node.append_attribute("id");
    attr.set_value(id.c_str());
    // Remembered by node, so that nameOf can tell a made-up id from one written in the file that
    // merely looks like it.
    generated_.insert(node.internal_object());
    ids_.emplace(std::move(id), node);
  }
}

void SvgDocument::computeSize() {
  const pugi::xml_node svg = root();
  double width = parseLength(svg.attribute("width").value());
  double height = parseLength(svg.attribute("height").value());
  const std::vector<double> box = parseNumbers(svg.attribute("viewBox").value());
  // A viewBox with a zero or negative side is ignored, which also keeps the divisions below sound.
  const bool hasBox = box.size() == 4 && box[2] > 0 && box[3] > 0;
  if (hasBox) {
    // A missing side keeps the viewBox's aspect.
    if (width < 0 && height < 0) {
      width = box[2];
      height = box[3];
    } else if (width < 0) {
      // With height 100 and a viewBox of 50 x 25, the width becomes 200.
      width = height * box[2] / box[3];
    } else if (height < 0) {
      height = width * box[3] / box[2];
    }
    const double b[4] = {box[0], box[1], box[2], box[3]};
    viewBox_ = viewBoxMapping(b, width, height, svg.attribute("preserveAspectRatio").value());
  }
  // Reached without a usable viewBox, since one fills both sides above. If one side is known and
  // the other is not, librsvg's answer replaces both.
  if (width < 0 || height < 0) {
    gdouble w = 0, h = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle_, &w, &h)) {
      width = w;
      height = h;
    } else {
      log::warn("art: " + source_ + " has no width, height or viewBox; its size is 0 x 0");
      width = height = 0;
    }
  }
  size_ = {width, height};
}

pugi::xml_node SvgDocument::root() const {
  return handle_ ? xml_.document_element() : pugi::xml_node();
}

pugi::xml_node SvgDocument::element(std::string_view id) const {
  // The map's transparent comparison lets the view be looked up without building a string.
  const auto it = ids_.find(id);
  return it == ids_.end() ? pugi::xml_node() : it->second;
}

bool SvgDocument::isDrawingElement(pugi::xml_node element) {
  if (element.type() != pugi::node_element) return false;
  std::string_view tag = element.name();
  if (tag.starts_with("svg:")) tag.remove_prefix(4);
  // Another prefix marks a foreign element, such as an editor's own data; the prefix text decides,
  // not the namespace it is bound to.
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

std::string_view SvgDocument::idOf(pugi::xml_node element) {
  // The view points into the node's attribute, so it lasts no longer than that value; copy it to
  // keep it past a reload.
  return element.attribute("id").value();
}

std::string_view SvgDocument::nameOf(pugi::xml_node element) const {
  const pugi::xml_attribute dataName = element.attribute("data-name");
  // An empty data-name does not hide the id.
  if (dataName && *dataName.value()) return dataName.value();
  if (generated_.contains(element.internal_object())) return {};
  return element.attribute("id").value();
}

Matrix SvgDocument::documentMatrix(pugi::xml_node element) const {
  if (!element) return {};
  const pugi::xml_node svg = xml_.document_element();
  std::vector<pugi::xml_node> chain;
  // The walk stops below the root, whose part is the viewBox mapping that the product starts with.
  for (pugi::xml_node node = element; node && node != svg; node = node.parent()) {
    if (node.type() == pugi::node_element) chain.push_back(node);
  }
  Matrix m = viewBox_;
  // Outermost first, so that a point meets the innermost transform first. With translate(10) on a
  // group and scale(2) on its child, x = 3 becomes 6 and then 16.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const pugi::xml_attribute transform = it->attribute("transform");
    if (!transform) continue;
    // A transform that cannot be parsed is skipped, as if it were the identity.
    if (const std::optional<Matrix> t = parseSvgTransform(transform.value())) m = m * *t;
  }
  return m;
}

bool SvgDocument::renderLayer(std::string_view id, Surface& target,
                              const Matrix& documentToPixels) const {
  if (!handle_ || target.empty()) return false;
  if (!element(id)) {
    log::warn("art: " + source_ + " has no element #" + std::string(id));
    return false;
  }
  const double det = documentToPixels.determinant();
  // cairo puts a context into an error state when it is given a matrix that cannot be inverted, so
  // such a matrix is refused here.
  if (det == 0 || !std::isfinite(det)) return false;
  CairoContext context(target.cairo());
  cairo_matrix_t m;
  // cairo takes the x column, the y column and then the offset, which is the order of Matrix's own
  // fields.
  cairo_matrix_init(&m, documentToPixels.a, documentToPixels.b, documentToPixels.c,
                    documentToPixels.d, documentToPixels.tx, documentToPixels.ty);
  cairo_set_matrix(context.cr, &m);
  // The viewport is the document's own size, so the layer falls where it lies in document pixels
  // and the matrix alone scales it. The minimum of 1 keeps the viewport from being empty for a
  // document without a size.
  const RsvgRectangle viewport{0, 0, std::max(size_.width, 1.0), std::max(size_.height, 1.0)};
  const std::string ref = "#" + std::string(id);
  ErrorHolder error;
  if (!rsvg_handle_render_layer(handle_, context.cr, ref.c_str(), &viewport, &error.error)) {
    log::warn("art: cannot draw #" + std::string(id) + " of " + source_ + ": " +
              std::string(error.message()));
    return false;
  }
  return true;
}

bool SvgDocument::renderElement(std::string_view id, Surface& target,
                                const Matrix& ownToPixels) const {
  const pugi::xml_node node = element(id);
  // renderLayer refuses these cases too, and logs an unknown id when a document is loaded.
  if (!handle_ || !node) return renderLayer(id, target, ownToPixels);
  // Read from the right: document pixels go back to the element's own coordinates, then on to the
  // surface. If the document doubles the element and the caller wants it tripled, the layer is
  // drawn at 1.5.
  return renderLayer(id, target, ownToPixels * documentMatrix(node).inverted());
}

Rect SvgDocument::layerBounds(std::string_view id) const {
  const pugi::xml_node node = element(id);
  if (!handle_ || !node) return {};
  return boundsOf(node);
}

Rect SvgDocument::boundsOf(pugi::xml_node node) const {
  const auto cached = bounds_.find(node.internal_object());
  if (cached != bounds_.end()) return cached->second;
  // For a plain group this comes back into boundsOf for the children and adds their entries, so
  // the iterator from the lookup must not be used afterwards.
  const Rect box = measureLayer(node, idOf(node));
  // A failed measurement is kept as an empty box too, so its warning is not repeated at each call.
  bounds_.emplace(node.internal_object(), box);
  return box;
}

Rect SvgDocument::measureLayer(pugi::xml_node node, std::string_view id) const {
  // A plain group is measured as the union of its parts, so that a straight line inside it
  // (see straightLineInk) cannot stretch it; groups with effects are measured whole.
  if (isPlainGroup(node)) {
    Rect box;
    for (pugi::xml_node child : node.children()) {
      if (child.type() == pugi::node_element && child.attribute("id")) {
        box = box.united(boundsOf(child));
      }
    }
    return box;
  }
  const RsvgRectangle viewport{0, 0, std::max(size_.width, 1.0), std::max(size_.height, 1.0)};
  // The ink box takes in the stroke; the logical box is the bare outline.
  RsvgRectangle ink{};
  RsvgRectangle logical{};
  const std::string ref = "#" + std::string(id);
  ErrorHolder error;
  if (!rsvg_handle_get_geometry_for_layer(handle_, ref.c_str(), &viewport, &ink, &logical,
                                          &error.error)) {
    log::warn("art: cannot measure #" + std::string(id) + " of " + source_ + ": " +
              std::string(error.message()));
    return {};
  }
  if (straightLineBoxIsWrong(node, logical)) return straightLineInk(ink, logical);
  return Rect{ink.x, ink.y, ink.width, ink.height};
}

Rect SvgDocument::elementBounds(std::string_view id) const {
  const Rect box = layerBounds(id);
  if (box.empty()) return {};
  // For translate(10) scale(2), a document box from x = 10 to 30 becomes 0 to 10.
  return documentMatrix(element(id)).inverted().apply(box);
}

bool SvgDocument::renderDocument(Surface& target, double scale) const {
  // Written as a negation so that a NaN scale is refused as well.
  if (!handle_ || target.empty() || !(scale > 0) || size_.width <= 0 || size_.height <= 0) {
    return false;
  }
  CairoContext context(target.cairo());
  // The scale goes in through the viewport, not the matrix: librsvg fits the document into it, so
  // 100 x 50 at scale 2 fills 200 x 100.
  const RsvgRectangle viewport{0, 0, size_.width * scale, size_.height * scale};
  ErrorHolder error;
  if (!rsvg_handle_render_document(handle_, context.cr, &viewport, &error.error)) {
    log::warn("art: cannot draw " + source_ + ": " + std::string(error.message()));
    return false;
  }
  return true;
}

}  // namespace pimora::platform
