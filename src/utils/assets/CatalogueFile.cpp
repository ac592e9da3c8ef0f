/*
 * Turns the catalogue XML into plain lists that the asset tools can check or draw. load() parses
 * the file, checks its root, then walks the tree once for tag elements and once for content
 * elements, copying what it needs into tags_ and entries_. The parsed document lives only during
 * that call, so nothing kept afterwards points into it. Palette text loses its spaces, is split at
 * commas and parsed item by item; items that fail are kept as text for reporting.
 */
#include "utils/assets/CatalogueFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <pugixml.hpp>
#include <string_view>

namespace pimora {
namespace {

std::string withoutSpaces(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c))) out.push_back(c);
  }
  return out;
}

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one empty part, so the
// result always has an element. For the last part comma is npos, and substr cuts the huge count at
// the end of the text.
std::vector<std::string> splitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// Joins the direct text and CDATA pieces, since a comment or element in the middle splits the text
// into several nodes.
std::string textOf(pugi::xml_node node) {
  std::string text;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      text += child.value();
    }
  }
  return text;
}

/// "0x" and six hexadecimal digits, as the catalogue writes colours.
bool parseColor(std::string_view text, std::uint32_t& value) {
  if (text.size() != 8 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
  // from_chars accepts neither a sign nor a prefix here, and the end check catches an early stop:
  // "0x12G456" stops at the G and is refused.
  const auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
  return ec == std::errc() && end == text.data() + text.size();
}

CatalogueFile::PaletteEntry readEntry(pugi::xml_node color) {
  CatalogueFile::PaletteEntry entry;
  const std::string compact = withoutSpaces(textOf(color));
  // Without this return an empty element would get one empty item from splitAtCommas and count it
  // as a bad colour.
  if (compact.empty()) return entry;
  for (const std::string& item : splitAtCommas(compact)) {
    std::uint32_t value = 0;
    if (parseColor(item, value)) {
      entry.colors.push_back(value);
    } else {
      entry.badItems.push_back(item);
    }
  }
  return entry;
}

// Adds a match before descending into it, which yields document order, and goes on below a match,
// so nested elements of the same name are found too.
void collect(pugi::xml_node node, const char* name, std::vector<pugi::xml_node>& out) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::string_view(child.name()) == name) out.push_back(child);
    collect(child, name, out);
  }
}

}  // namespace

bool CatalogueFile::load(const std::filesystem::path& file, std::string& error) {
  // Cleared before anything can fail, so a failed load leaves both lists empty instead of holding
  // the previous file's data.
  tags_.clear();
  entries_.clear();
  pugi::xml_document document;
  const pugi::xml_parse_result result = document.load_file(file.c_str());
  if (result.status == pugi::status_file_not_found) {
    error = "the catalogue " + file.string() + " is missing";
    return false;
  }
  if (!result) {
    error = "the catalogue " + file.string() + " is damaged: " + result.description() +
            " at byte " + std::to_string(result.offset);
    return false;
  }
  if (std::string_view(document.document_element().name()) != "contents") {
    error = "the catalogue " + file.string() + " has no <contents> root";
    return false;
  }
  std::vector<pugi::xml_node> tags;
  collect(document, "tag", tags);
  for (pugi::xml_node tag : tags) tags_.push_back(tag.attribute("name").value());

  std::vector<pugi::xml_node> contents;
  collect(document, "content", contents);
  for (pugi::xml_node node : contents) {
    Entry entry;
    entry.name = node.attribute("name").value();
    entry.className = node.attribute("className").value();
    std::string tagText = withoutSpaces(node.attribute("tag").value());
    std::transform(tagText.begin(), tagText.end(), tagText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    entry.tags = splitAtCommas(tagText);
    const pugi::xml_node palette = node.child("palette");
    entry.hasPalette = static_cast<bool>(palette);
    for (pugi::xml_node color : palette.children("color"))
      entry.palette.push_back(readEntry(color));
    entry.hasBlinksPalette = static_cast<bool>(node.child("blinksPalette").child("color"));
    // A size that is absent, not a number, zero, negative or 1000 and above leaves the default of
    // 6 in place.
    if (const pugi::xml_attribute size = node.child("particle").attribute("size")) {
      const double value = size.as_double(0);
      if (value > 0 && value < 1000) entry.particleSize = value;
    }
    const bool visible = std::string_view(node.attribute("visible").value()) == "true";
    const bool isNew = std::string_view(node.attribute("isNew").value()) == "true";
    // A missing showShift reads as 0, so a new picture without one counts as shown; with showShift
    // 3 it needs visible to be "true".
    entry.shownAtFirstStart = visible || (isNew && node.attribute("showShift").as_double(0) <= 0);
    entry.offset = static_cast<std::size_t>(node.offset_debug());
    entries_.push_back(std::move(entry));
  }
  return true;
}

}  // namespace pimora
