/*
 * Builds the picture list from an XML catalogue on a later scheduler tick, then puts the user's
 * own pictures from a second catalogue in front of it. Parsing turns each accepted content element
 * into a shared record, which is then overlaid with what the local store remembers. The list, the
 * class-name index and the XML node index live in one static State and must change together, since
 * the nodes are handles into documents the State owns. loadData comes first; queries made before
 * the read has finished find empty lists. Palettes are not parsed with the list but on request,
 * from the node kept for the picture.
 */
#include "utils/managers/ContentManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "platform/app/Context.h"
#include "platform/core/Connection.h"
#include "platform/core/Log.h"
#include "platform/raster/Surface.h"
#include "platform/storage/Files.h"
#include "utils/import/UserCatalogue.h"
#include "utils/managers/AppManager.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/PaletteGenerator.h"

namespace pimora {
namespace {

using nlohmann::json;

// Used when a picture has no particle size, or one that is unreadable or out of range.
constexpr double kDefaultParticleSize = 6;
/// Stands in for a palette entry that names no readable colour, so layers keep their numbers.
constexpr std::uint32_t kFallbackColor = 0xFFFFFF;
/// The blink colour of a picture whose catalogue entry gives none.
constexpr std::uint32_t kDefaultBlinkColor = 0xFFFFFF;

/// The text with every whitespace character removed.
std::string withoutSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // The cast matters because isspace is undefined for negative values, which a plain char can
    // hold for bytes of 0x80 and above.
    if (!std::isspace(static_cast<unsigned char>(c))) out.push_back(c);
  }
  return out;
}

// Empty parts are kept: "a,,b" gives three parts, and an empty text gives one empty part rather
// than none. Callers that don't want empty items must skip them.
std::vector<std::string> splitAtCommas(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // On the last part comma is npos, so the length is huge and substr cuts it at the end of the
    // text.
    parts.emplace_back(text.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return parts;
}

/// A colour written "0x" + hex digits, or in decimal; none when it is neither or exceeds 32 bits.
std::optional<std::uint32_t> parseColor(std::string_view text) {
  int base = 10;
  // At least one character must follow the prefix. A bare "0x" therefore stays decimal, where
  // parsing stops at the x and the text is rejected.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be consumed, so "12ab" is rejected rather than read as 12. A value such as
  // 0x1FFFFFFFF is reported as out of range and rejected too.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

/// A finite real number filling the whole text (surrounding spaces allowed).
std::optional<double> parseReal(std::string_view text) {
  // Whitespace inside the number goes as well, so "1 000" reads as 1000.
  const std::string trimmed = withoutSpaces(text);
  if (trimmed.empty()) return std::nullopt;
  double value = 0;
  const char* first = trimmed.data();
  const char* last = first + trimmed.size();
  // from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
  if (*first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  // from_chars also reads "inf" and "nan", hence the finite check; callers can compare and cast
  // the result without meeting either.
  if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

/// The element's character content: its text and CDATA children joined.
std::string textOf(pugi::xml_node node) {
  std::string text;
  // Only direct children count; text inside nested elements is left out.
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      text += child.value();
    }
  }
  return text;
}

/// The colours of a comma-separated list; unreadable items are dropped and reported.
ColorList parseColorList(std::string_view text, std::string_view where) {
  ColorList colors;
  // Removing whitespace first lets a list be spread over several lines and lets the items go to
  // parseColor unpadded.
  const std::string compact = withoutSpaces(text);
  if (compact.empty()) return colors;
  for (const std::string& item : splitAtCommas(compact)) {
    // Empty items, such as the one after a trailing comma, are skipped without a warning.
    if (item.empty()) continue;
    if (auto color = parseColor(item)) {
      colors.push_back(*color);
    } else {
      platform::log::warn("ContentManager: ignoring the colour \"" + item + "\" in " +
                          std::string(where));
    }
  }
  return colors;
}

/// The attribute as a colour; `fallback` when it is absent or unreadable.
std::uint32_t colorAttribute(pugi::xml_node node, const char* name, std::uint32_t fallback) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  return parseColor(withoutSpaces(attribute.value())).value_or(fallback);
}

/// The text of the first color child of the picture's first `child` element as a colour.
std::uint32_t highlightColor(pugi::xml_node content, const char* child, std::uint32_t fallback) {
  // Looking up a child of an absent node gives another empty node, so one test covers both a
  // missing element and a missing color.
  const pugi::xml_node color = content.child(child).child("color");
  if (!color) return fallback;
  return parseColor(withoutSpaces(textOf(color))).value_or(fallback);
}

/// A name made printable for a log line.
std::string printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above pass unchanged, so UTF-8 names stay readable in the log.
    out.push_back(u < 0x20 || u == 0x7F ? '?' : c);
  }
  return out;
}

/// Every element with the given name, in document order.
std::vector<pugi::xml_node> elementsNamed(const pugi::xml_document& document, const char* name) {
  // Visits the whole tree depth first, so elements are found at any depth, not just below the
  // root. Names must match exactly: "content" does not pick up the "contents" root.
  struct Walker : pugi::xml_tree_walker {
    const char* wanted;
    std::vector<pugi::xml_node> found;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() == pugi::node_element && std::string_view(node.name()) == wanted) {
        found.push_back(node);
      }
      // Returning false would end the traversal at this node.
      return true;
    }
  } walker;
  walker.wanted = name;
  // traverse is not a const method, but this walker only reads names and copies node handles.
  const_cast<pugi::xml_document&>(document).traverse(walker);
  return std::move(walker.found);
}

/// The store's record for a picture; null when there is none.
json storedRecord(const ContentVO& record) {
  // A picture without a class name has no key to look up in the store.
  if (record.className.empty()) return nullptr;
  json value = LocalStorageManager::getInstance().getData(record.className);
  // Anything but an object counts as no record, so callers need only test for null before looking
  // up fields.
  return value.is_object() ? value : json(nullptr);
}

// The comparison is exact. Catalogue tags are lower-cased when read, so a tag asked for must be in
// lower case to match them.
bool hasTag(const ContentVO& record, std::string_view tag) {
  return std::find(record.tag.begin(), record.tag.end(), tag) != record.tag.end();
}

}  // namespace

// Records are shared between content and byClassName, so a change made through one is seen through
// the other. The entries of nodes are handles that own nothing: they are valid only while document
// or userDocument, whichever they point into, is alive and not reset.
struct ContentManager::State {
  platform::Signal<> onReady;
  platform::Signal<const std::string&> onError;
  bool loading = false;
  bool ready = false;
  bool failed = false;
  platform::Connection pending;
  pugi::xml_document document;
  std::vector<ContentVOPtr> content;
  std::unordered_map<std::string, ContentVOPtr> byClassName;
  std::unordered_map<std::string, pugi::xml_node> nodes;
  std::vector<std::string> tags;
  // Keyed by picture name, unlike the other maps, which use the class name. This is one reason
  // names have to be unique as well.
  std::unordered_map<std::string, std::shared_ptr<platform::Surface>> icons;
  /// The storage directory, whose user catalogue is merged after the package's.
  std::filesystem::path dataDir;
  /// The user's catalogue as last read, and the class names of its pictures.
  std::unique_ptr<pugi::xml_document> userDocument;
  // Also tells the user's records from the package's inside content, which holds both.
  std::unordered_set<std::string> userClassNames;
};

// The state is created on first use, so it does not depend on the initialisation order of other
// statics.
ContentManager::State& ContentManager::state() {
  static std::unique_ptr<State> instance = std::make_unique<State>();
  return *instance;
}

void ContentManager::resetForTests() {
  State& s = state();
  // The scheduled read is disconnected before the state it would fill is cleared.
  s.pending.disconnect();
  s.onReady.removeAll();
  s.onError.removeAll();
  s.loading = s.ready = s.failed = false;
  s.content.clear();
  s.byClassName.clear();
  s.nodes.clear();
  s.tags.clear();
  s.icons.clear();
  s.document.reset();
  s.dataDir.clear();
  s.userDocument.reset();
  s.userClassNames.clear();
}

void ContentManager::loadData(platform::Context& context) {
  State& s = state();
  // A failed read is final: with failed set, calling again does not retry.
  if (s.loading || s.ready || s.failed) return;
  s.loading = true;
  const std::filesystem::path file = context.paths().assets / CONTENT_PATH;
  // Kept because the merge runs later, and again on each reload, when no context is at hand.
  s.dataDir = context.paths().data;
  // The path is captured by value, since the local variable is gone by the time the callback runs.
  s.pending = context.scheduler().setTimeout(0, [file] { _finishLoad(file); });
}

platform::Signal<>& ContentManager::onReady() { return state().onReady; }
platform::Signal<const std::string&>& ContentManager::onError() { return state().onError; }
bool ContentManager::isReady() { return state().ready; }

void ContentManager::_finishLoad(const std::filesystem::path& file) {
  State& s = state();
  s.loading = false;
  std::string error;
  // A wrong root element is noticed only after parsing has filled the document, so failure has to
  // reset it along with the lists.
  if (!_readCatalogue(file, error)) {
    s.content.clear();
    s.byClassName.clear();
    s.nodes.clear();
    s.tags.clear();
    s.document.reset();
    _fail(error);
    return;
  }
  // The merge comes before ready is set and onReady is dispatched, so listeners already see the
  // user's pictures and their tag.
  _mergeUserCatalogue();
  s.ready = true;
  platform::log::info("ContentManager: read " + std::to_string(s.content.size()) +
                      " pictures and " + std::to_string(s.tags.size()) + " tags from " +
                      file.string());
  s.onReady.dispatch();
}

void ContentManager::_fail(const std::string& message) {
  State& s = state();
  // Set before the dispatch, so a listener that calls loadData again does not start another read.
  s.failed = true;
  platform::log::error("ContentManager: " + message);
  s.onError.dispatch(message);
}

bool ContentManager::_readCatalogue(const std::filesystem::path& file, std::string& error) {
  State& s = state();
  const std::string shown = "the picture catalogue " + file.string();
  // Only a regular file is handed to the parser: asked to load a folder, it would try to
  // allocate the size that a folder reports when read as a stream.
  std::error_code ec;
  // The error_code overloads do not throw; a path that cannot be examined gives false and is
  // reported as missing.
  if (!std::filesystem::exists(file, ec)) {
    error = shown + " is missing";
    return false;
  }
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = shown + " cannot be read: it is not a file";
    return false;
  }
  const pugi::xml_parse_result result = s.document.load_file(file.c_str());
  // The file can still disappear between the checks above and the load.
  if (result.status == pugi::status_file_not_found) {
    error = shown + " is missing";
    return false;
  }
  if (result.status == pugi::status_io_error || result.status == pugi::status_out_of_memory) {
    error = shown + " cannot be read";
    return false;
  }
  if (!result) {
    error = shown + " is damaged: " + result.description() + " at byte " +
            std::to_string(result.offset);
    return false;
  }
  if (std::string_view(s.document.document_element().name()) != "contents") {
    error = shown + " is damaged: its root element is not <contents>";
    return false;
  }

  // Tags are taken from anywhere in the document and keep their order and spelling. Repeated names
  // are not merged.
  for (pugi::xml_node tag : elementsNamed(s.document, "tag")) {
    const std::string name = tag.attribute("name").value();
    if (name.empty()) {
      platform::log::warn("ContentManager: skipping a tag without a name at byte " +
                          std::to_string(tag.offset_debug()));
      continue;
    }
    s.tags.push_back(name);
  }

  std::unordered_set<std::string> names;
  for (pugi::xml_node node : elementsNamed(s.document, "content")) {
    ContentVOPtr record = _readContent(node);
    if (!record) continue;
    // Both the class name and the name must be new; the first picture in the file wins. For
    // example, a second entry with a fresh className but a name already used is skipped.
    if (s.byClassName.count(record->className) || names.count(record->name)) {
      platform::log::warn("ContentManager: skipping a second picture named \"" + record->name +
                          "\" / \"" + record->className + "\" at byte " +
                          std::to_string(node.offset_debug()));
      continue;
    }
    names.insert(record->name);
    s.content.push_back(record);
    s.byClassName[record->className] = record;
    s.nodes[record->className] = node;
    // Runs after the catalogue values are set, so stored tags, visibility and last-open time
    // override them.
    storagedData(*record);
  }
  // An empty catalogue is only worth a warning; the load still succeeds and onReady follows.
  if (s.content.empty()) platform::log::warn("ContentManager: " + shown + " lists no pictures");
  return true;
}

// Gives null, after a warning, only for an unsafe name or a missing className. Problems in the
// other fields leave a default, so one bad value does not cost the user the picture.
ContentVOPtr ContentManager::_readContent(pugi::xml_node node) {
  const std::string where = "byte " + std::to_string(node.offset_debug());
  const std::string name = node.attribute("name").value();
  if (!isSafeName(name)) {
    platform::log::warn("ContentManager: skipping the picture at " + where +
                        (name.empty() ? std::string(" that has no name")
                                      : " with the unsafe name \"" + printable(name) + "\""));
    return nullptr;
  }
  const std::string className = node.attribute("className").value();
  if (className.empty()) {
    platform::log::warn("ContentManager: skipping the picture \"" + name + "\" at " + where +
                        " that has no className");
    return nullptr;
  }

  auto record = std::make_shared<ContentVO>();
  record->name = name;
  record->className = className;
  // Only the exact text "true" counts; an absent attribute reads as an empty text and gives false.
  record->visible = std::string_view(node.attribute("visible").value()) == "true";
  record->isNew = std::string_view(node.attribute("isNew").value()) == "true";
  if (const pugi::xml_attribute shift = node.attribute("showShift")) {
    // The bound keeps the value within the range of int, outside which the cast would be
    // undefined. Fractions are cut towards zero, so "2.9" becomes 2.
    if (auto days = parseReal(shift.value()); days && std::abs(*days) < 1e9) {
      record->showShift = static_cast<int>(*days);
    }
  }

  std::string tags = withoutSpaces(node.attribute("tag").value());
  std::transform(tags.begin(), tags.end(), tags.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "All, Animals" becomes "all" and "animals". Without a tag attribute the list holds one empty
  // tag, not nothing.
  record->tag = splitAtCommas(tags);

  record->globalFlashlightColor1 =
      highlightColor(node, "flashlight", ContentVO::FLASHLIGHT_COLOR_1);
  record->globalFlashlightColor2 =
      highlightColor(node, "flashlight2", ContentVO::FLASHLIGHT_COLOR_2);

  const pugi::xml_node blinks = node.child("blinksPalette").child("color");
  record->colorBlinksPalette = parseColorList(textOf(blinks), "the blinks of \"" + name + "\"");
  // Guarantees at least one colour in the palette of a record read here.
  if (record->colorBlinksPalette.empty()) record->colorBlinksPalette.push_back(kDefaultBlinkColor);

  record->particleSize = kDefaultParticleSize;
  if (const pugi::xml_attribute size = node.child("particle").attribute("size")) {
    const auto value = parseReal(size.value());
    // Zero, negative and oversized values are replaced by the default, not clamped to the nearest
    // limit.
    if (value && *value > 0 && *value <= MAX_PARTICLE_SIZE) {
      record->particleSize = *value;
    } else {
      platform::log::warn("ContentManager: the particle size \"" + printable(size.value()) +
                          "\" of \"" + name + "\" is not a number above 0 and up to " +
                          std::to_string(static_cast<int>(MAX_PARTICLE_SIZE)) + "; using " +
                          std::to_string(static_cast<int>(kDefaultParticleSize)));
    }
  }
  return record;
}

const std::vector<ContentVOPtr>& ContentManager::getContent() { return state().content; }

ContentVOPtr ContentManager::getContentByClassName(std::string_view className) {
  const auto& index = state().byClassName;
  // The map is keyed by std::string, so the view has to be copied for the lookup.
  const auto it = index.find(std::string(className));
  return it == index.end() ? nullptr : it->second;
}

std::vector<ContentVOPtr> ContentManager::getContentByTag(std::string_view tag) {
  const bool comingNext = tag == COMING_NEXT;
  const bool finishedList = tag == TAG_FINISHED;
  // Only a stored true hides finished pictures; a missing setting or another type leaves them
  // shown. The finished list ignores the setting, as it would otherwise always be empty.
  const bool hideFinished = !finishedList && LocalStorageManager::getInstance().getData(
                                                 AppManager::HIDE_FINISHED) == json(true);

  std::vector<ContentVOPtr> result;
  for (const ContentVOPtr& record : state().content) {
    if (!hasTag(*record, tag)) continue;
    // Keeps a picture that also carries ordinary tags out of those lists while it is marked as
    // coming next.
    if (!comingNext && hasTag(*record, COMING_NEXT)) continue;
    if (hideFinished && record->isFinished()) continue;
    result.push_back(record);
  }
  if (result.empty() || !(finishedList || tag == TAG_LAST_OPEN)) return result;

  if (!finishedList) {
    std::erase_if(result, [](const ContentVOPtr& record) { return record->isFinished(); });
  }
  // Newest first; pictures never left (no time) go last, in catalogue order.
  std::stable_sort(result.begin(), result.end(), [](const ContentVOPtr& a, const ContentVOPtr& b) {
    // NaN compares false with everything, which would break the ordering the sort requires, so it
    // is handled apart. Times of NaN, 5 and 9 end up as 9, 5, NaN; equal times keep catalogue
    // order because the sort is stable.
    if (std::isnan(a->lastOpen)) return false;
    return std::isnan(b->lastOpen) || a->lastOpen > b->lastOpen;
  });
  return result;
}

const std::vector<std::string>& ContentManager::getTags() { return state().tags; }

std::size_t ContentManager::contentLength() { return state().content.size(); }

void ContentManager::addTagToContent(ContentVO& record, std::string_view tag) {
  // Changes the record in memory only; nothing is written to the store here.
  if (!hasTag(record, tag)) record.tag.emplace_back(tag);
}

void ContentManager::removeTagFromContent(ContentVO& record, std::string_view tag) {
  const auto it = std::find(record.tag.begin(), record.tag.end(), tag);
  if (it != record.tag.end()) record.tag.erase(it);
}

pugi::xml_node ContentManager::getXMLNodeByClassName(std::string_view className) {
  const auto& nodes = state().nodes;
  // A node of a user's picture points into the user document, which the next merge replaces. Fetch
  // it again after a reload instead of keeping it.
  const auto it = nodes.find(std::string(className));
  return it == nodes.end() ? pugi::xml_node() : it->second;
}

ColorVOList ContentManager::parsePalette(pugi::xml_node palette, std::uint32_t flashColor,
                                         std::uint32_t flashColor2) {
  ColorVOList list;
  // An absent palette element has no children, so the result is then an empty list.
  for (pugi::xml_node entry : palette.children("color")) {
    auto color = std::make_shared<ColorVO>();
    const std::string where = "the palette colour at byte " + std::to_string(entry.offset_debug());
    color->colors = parseColorList(textOf(entry), where);
    // Dropping the entry would shift the ones after it, and stored progress is matched to colours
    // by position.
    if (color->colors.empty()) {
      platform::log::warn("ContentManager: " + where + " names no colour; using white");
      color->colors.push_back(kFallbackColor);
    }
    color->makeOryginalColors();
    color->flashColor = colorAttribute(entry, "flashColor", flashColor);
    color->flashColor2 = colorAttribute(entry, "flashColor2", flashColor2);
    // The presence of the attribute decides; its value is not read.
    color->filled = static_cast<bool>(entry.attribute("filled"));
    if (const pugi::xml_attribute threshold = entry.attribute("autoFillPercentage")) {
      // An unreadable threshold leaves the value the new record started with.
      if (auto value = parseReal(threshold.value())) color->autoFillPercentage = *value;
    }
    list.push_back(std::move(color));
  }
  return list;
}

ColorVOList& ContentManager::getGeneratedPalettes(ColorVOList& palette) {
  for (const ColorVOPtr& color : palette) {
    // Entries listing several colours already give their own shades and stay as written. The white
    // put in for an unreadable entry is a single colour, so it is expanded too.
    if (!color || color->colors.size() != 1) continue;
    color->colors = PaletteGenerator::generate(color->colors.front());
    // Called again because parsePalette made its copy from the single colour that has just been
    // replaced.
    color->makeOryginalColors();
  }
  return palette;
}

ColorVOList ContentManager::parseContentPalette(std::string_view className) {
  const pugi::xml_node node = getXMLNodeByClassName(className);
  if (!node) return {};
  // The picture's own highlight colours become the defaults for palette entries that give none, so
  // they are read before the palette.
  const std::uint32_t flash1 = highlightColor(node, "flashlight", ContentVO::FLASHLIGHT_COLOR_1);
  const std::uint32_t flash2 = highlightColor(node, "flashlight2", ContentVO::FLASHLIGHT_COLOR_2);
  // Each call builds new records, so changing the returned palette does not affect one returned
  // earlier.
  ColorVOList palette = parsePalette(node.child("palette"), flash1, flash2);
  getGeneratedPalettes(palette);
  return palette;
}

void ContentManager::storagedData(ContentVO& record) {
  const json stored = storedRecord(record);
  if (stored.is_null()) return;
  if (auto it = stored.find("lastOpen"); it != stored.end() && it->is_number()) {
    const double time = it->get<double>();
    if (std::isfinite(time)) record.lastOpen = time;
  }
  if (auto it = stored.find("tag"); it != stored.end() && it->is_array()) {
    // Stored tags replace the catalogue's rather than adding to them: a stored empty array leaves
    // the record without tags, and later changes to the catalogue's tags don't reach such a
    // picture.
    record.tag.clear();
    for (const json& item : *it) {
      if (item.is_string()) record.tag.push_back(item.get<std::string>());
    }
  }
  // Any stored record is enough, even one without usable fields, and it overrides visible and
  // isNew from the catalogue.
  record.visible = true;
  record.isNew = false;
}

void ContentManager::storagedColors(ContentVO& record) {
  // Checked before colorPalette() is called below, so that call is made only for a record that has
  // its palette.
  if (!record.hasColorPalette()) return;
  const json stored = storedRecord(record);
  if (stored.is_null()) return;
  const auto colors = stored.find("colorPalette");
  if (colors == stored.end() || !colors->is_array()) return;
  const ColorVOList& palette = record.colorPalette();
  // The stored list and the palette may differ in length; only positions present in both are
  // merged, and the rest keep their values.
  const std::size_t count = std::min(palette.size(), colors->size());
  for (std::size_t i = 0; i < count; ++i) {
    const json& item = (*colors)[i];
    if (!item.is_object() || !palette[i]) continue;
    if (auto it = item.find("progress"); it != item.end() && it->is_number()) {
      const double progress = it->get<double>();
      // clamp lets NaN through, and casting NaN to int is undefined. Finite values are limited and
      // then truncated: 150 gives 100, -3 gives 0 and 42.9 gives 42.
      if (std::isfinite(progress)) {
        palette[i]->progress = static_cast<int>(std::clamp(progress, 0.0, 100.0));
      }
    }
    if (auto it = item.find("filled"); it != item.end() && it->is_boolean()) {
      palette[i]->filled = it->get<bool>();
    }
  }
}

std::unordered_map<std::string, std::shared_ptr<platform::Surface>>&
ContentManager::generatedIconsMap() {
  return state().icons;
}

bool ContentManager::isUserContent(const ContentVO& record) {
  return state().userClassNames.count(record.className) > 0;
}

void ContentManager::reloadUserContent() {
  // Before that point the package's pictures are not listed yet, and _finishLoad does the first
  // merge itself.
  if (!state().ready) return;
  _mergeUserCatalogue();
}

// Builds the new list beside the old one and swaps it in at the end. Pictures already known keep
// their record objects, so pointers held elsewhere stay current; their nodes are moved to the new
// document. A missing or damaged file counts as an empty one, which removes the user's pictures
// listed so far.
void ContentManager::_mergeUserCatalogue() {
  State& s = state();
  if (s.dataDir.empty()) return;
  const std::filesystem::path file = UserCatalogue(s.dataDir).catalogueFile();
  // Parsed into a separate document because the node index still points into the old one.
  auto document = std::make_unique<pugi::xml_document>();
  bool readable = false;
  if (platform::files::fileExists(file)) {
    const pugi::xml_parse_result result = document->load_file(file.c_str());
    readable = result && std::string_view(document->document_element().name()) == "contents";
    if (!readable)
      platform::log::warn("ContentManager: your pictures' catalogue " + file.string() +
                          " is damaged; they are not shown");
  }
  std::vector<ContentVOPtr> mine;
  std::unordered_set<std::string> listed;
  if (readable) {
    for (pugi::xml_node node : document->document_element().children("content")) {
      ContentVOPtr record;
      const std::string className = node.attribute("className").value();
      // userClassNames still holds the result of the previous merge here, so this finds pictures
      // that were already listed.
      if (s.userClassNames.count(className)) {
        record = s.byClassName[className];
      } else {
        record = _readContent(node);
        if (!record) continue;
        // s.content still holds the previous list, so a new picture may clash neither with the
        // package's pictures nor with the user's earlier ones.
        const bool taken =
            s.byClassName.count(record->className) > 0 ||
            std::any_of(s.content.begin(), s.content.end(),
                        [&](const ContentVOPtr& r) { return r->name == record->name; });
        if (taken || listed.count(record->className)) {
          platform::log::warn("ContentManager: skipping your picture \"" + record->name +
                              "\": a picture of that name is already listed");
          continue;
        }
        // Only new records need this; a kept record already carries its state, which may be newer
        // than the stored one.
        storagedData(*record);
      }
      listed.insert(record->className);
      s.nodes[record->className] = node;
      mine.push_back(record);
    }
  }
  // Pictures no longer listed leave every index; the package's pictures follow the user's.
  std::vector<ContentVOPtr> content = mine;
  // Relies on the old userClassNames to tell package pictures from the user's, so it must run
  // before that set is replaced below.
  for (const ContentVOPtr& record : s.content) {
    if (!s.userClassNames.count(record->className)) {
      content.push_back(record);
    } else if (!listed.count(record->className)) {
      s.byClassName.erase(record->className);
      s.nodes.erase(record->className);
      // Icons are keyed by name; a leftover entry would show the old thumbnail for a later picture
      // of the same name.
      s.icons.erase(record->name);
    }
  }
  for (const ContentVOPtr& record : mine) s.byClassName[record->className] = record;
  s.content = std::move(content);
  s.userClassNames = std::move(listed);
  // Frees the old document. This has to come last: by now each node that pointed into it has been
  // replaced or erased.
  s.userDocument = std::move(document);

  const auto tag = std::find(s.tags.begin(), s.tags.end(), TAG_MY_PICTURES);
  if (mine.empty() && tag != s.tags.end()) {
    s.tags.erase(tag);
  } else if (!mine.empty() && tag == s.tags.end()) {
    // After the three tags of fixed roles, so the strip shows it right after "all".
    s.tags.insert(
        s.tags.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, s.tags.size())),
        TAG_MY_PICTURES);
  }
}

bool ContentManager::isSafeName(std::string_view name) {
  // The extra test refuses two dots in a row anywhere, so "a..b" is rejected although it is not
  // itself a parent folder reference.
  return platform::files::safeChildName(name) && name.find("..") == std::string_view::npos;
}

}  // namespace pimora
