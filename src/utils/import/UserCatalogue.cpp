/*
 * Keeps a folder of user pictures as one XML catalogue plus an SVG file per picture. Changes read
 * the catalogue text, edit it as a document in memory and write the whole text back. The order of
 * writes keeps the two in step: adding stores the art before the record, and removing drops the
 * record before the art. Nothing is cached between calls, so each one sees the catalogue as it is
 * on disk.
 */
#include "utils/import/UserCatalogue.h"

#include <cstdio>
#include <pugixml.hpp>
#include <sstream>

#include "platform/storage/Files.h"

namespace pimora {
namespace fs = std::filesystem;
namespace files = platform::files;

namespace {

std::string hexColour(std::uint32_t colour) {
  char buffer[12];
  // The mask drops anything above the low 24 bits, so 0xFF00AA11 becomes "0x00aa11" and the text
  // fits the buffer.
  std::snprintf(buffer, sizeof buffer, "0x%06x", colour & 0xFFFFFFu);
  return buffer;
}

std::string toText(const pugi::xml_document& document) {
  std::ostringstream out;
  document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

bool parse(pugi::xml_document& document, std::string_view text) {
  // Empty text stands for a catalogue not yet made and gets a fresh declaration and root. Other
  // text must load as XML and have "contents" as its root, or the caller treats it as damaged.
  if (text.empty()) {
    auto declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    document.append_child("contents");
    return true;
  }
  if (!document.load_buffer(text.data(), text.size())) return false;
  return std::string_view(document.document_element().name()) == "contents";
}

}  // namespace

UserCatalogue::UserCatalogue(fs::path dataDir) : _dataDir(std::move(dataDir)) {}

fs::path UserCatalogue::folder() const { return _dataDir / FOLDER; }
fs::path UserCatalogue::catalogueFile() const { return folder() / CATALOGUE_FILE; }

std::optional<fs::path> UserCatalogue::artFile(std::string_view name) const {
  const std::string file = std::string(name) + ".svg";
  // The name is checked both alone and with its extension, before it becomes part of a path.
  if (!files::safeChildName(name) || !files::safeChildName(file)) return std::nullopt;
  return folder() / file;
}

std::string UserCatalogue::classNameOf(std::string_view name) {
  return "Content" + std::string(name);
}

std::vector<std::string> UserCatalogue::names() const {
  std::vector<std::string> result;
  const auto text = files::readTextFile(catalogueFile());
  if (!text) return result;
  pugi::xml_document document;
  if (!parse(document, *text)) return result;
  for (pugi::xml_node content : document.document_element().children("content"))
    result.emplace_back(content.attribute("name").value());
  return result;
}

std::optional<std::string> UserCatalogue::withEntry(std::string_view existing, const Entry& entry) {
  pugi::xml_document document;
  if (!parse(document, existing)) return std::nullopt;
  pugi::xml_node root = document.document_element();
  // Inserting before the first child keeps the newest picture on top; an empty root has no child
  // to insert before, so the record is appended.
  pugi::xml_node content = root.first_child()
                               ? root.insert_child_before("content", root.first_child())
                               : root.append_child("content");
  content.append_attribute("name") = entry.name.c_str();
  content.append_attribute("className") = entry.className.c_str();
  content.append_attribute("visible") = "true";
  content.append_attribute("tag") = (std::string("all,") + TAG).c_str();
  pugi::xml_node palette = content.append_child("palette");
  for (const std::uint32_t colour : entry.colours)
    palette.append_child("color")
        .append_child(pugi::node_cdata)
        .set_value(hexColour(colour).c_str());
  content.append_child("blinksPalette")
      .append_child("color")
      .append_child(pugi::node_cdata)
      .set_value("0xffffff");
  content.append_child("particle").append_attribute("size") = "5";
  return toText(document);
}

bool UserCatalogue::add(const Entry& entry, std::string_view art) {
  const auto artPath = artFile(entry.name);
  if (!artPath || !files::ensureDirectory(folder())) return false;
  std::string existing;
  // A missing file means a new catalogue, but one that exists and cannot be read ends the call, so
  // its records are not replaced by a list of one.
  if (files::fileExists(catalogueFile())) {
    const auto text = files::readTextFile(catalogueFile());
    if (!text) return false;
    existing = *text;
  }
  // The new text is built before either file is written, so a damaged catalogue stops the call
  // with the art file still untouched.
  const auto updated = withEntry(existing, entry);
  if (!updated) return false;
  if (!files::writeFileAtomic(*artPath, art)) return false;
  // The catalogue is written last: a picture exists once it is listed.
  if (!files::writeFileAtomic(catalogueFile(), *updated)) {
    // The error code keeps a failed removal from throwing; the call reports false either way.
    std::error_code ec;
    fs::remove(*artPath, ec);
    return false;
  }
  return true;
}

bool UserCatalogue::remove(std::string_view name) {
  const auto text = files::readTextFile(catalogueFile());
  if (!text) return false;
  pugi::xml_document document;
  if (!parse(document, *text)) return false;
  pugi::xml_node root = document.document_element();
  bool found = false;
  for (pugi::xml_node content = root.child("content"); content;) {
    // The next sibling is fetched first, because remove_child destroys the node and its links. The
    // loop runs on after a match, so duplicates of the name go too.
    pugi::xml_node next = content.next_sibling("content");
    if (std::string_view(content.attribute("name").value()) == name) {
      root.remove_child(content);
      found = true;
    }
    content = next;
  }
  // If the catalogue cannot be written the art stays, so a picture that is still listed keeps its
  // file.
  if (!found || !files::writeFileAtomic(catalogueFile(), toText(document))) return false;
  if (const auto art = artFile(name)) {
    std::error_code ec;
    // A failure here is ignored: the record is already gone, so the picture counts as removed.
    fs::remove(*art, ec);
  }
  return true;
}

}  // namespace pimora
