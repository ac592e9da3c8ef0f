/*
 * Loads a string table from an XML file in the assets folder and answers look-ups by id from it.
 * loadData reads the file at once but leaves parsing to a zero-delay scheduler callback, which
 * ends either in onReady or, through _fail, in onError. The static methods share one State: parse
 * replaces its table and getCopy reads it, so a look-up made before the table is filled gives the
 * bracketed id.
 */
#include "utils/managers/LanguageManager.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <unordered_map>

#include "platform/app/Context.h"
#include "platform/core/Log.h"

namespace pimora {

// At most one of loading, ready and failed is true: loadData sets loading and clears failed, and
// the callback clears loading before it sets one of the other two.
struct LanguageManager::State {
  std::unordered_map<std::string, std::string> table;
  bool loading = false;
  bool ready = false;
  bool failed = false;
  std::string error;
  platform::Signal<> onReady;
  platform::Signal<const std::string&> onError;
  // Kept so that resetForTests can cancel a callback that has not run yet.
  platform::Connection pending;
};

LanguageManager::State& LanguageManager::state() {
  static State instance;
  return instance;
}

namespace {

std::string toLower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes of UTF-8 text can be where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

/// Every character-data and CDATA child of the element, in order.
std::string contentOf(pugi::xml_node element) {
  std::string out;
  for (pugi::xml_node child : element.children()) {
    // Text broken up by CDATA arrives as several children, so a<![CDATA[b]]>c gives "abc". Text
    // inside nested elements is left out.
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      out += child.value();
    }
  }
  return out;
}

}  // namespace

platform::Signal<>& LanguageManager::onReady() { return state().onReady; }
platform::Signal<const std::string&>& LanguageManager::onError() { return state().onError; }
bool LanguageManager::ready() { return state().ready; }
bool LanguageManager::failed() { return state().failed; }
const std::string& LanguageManager::errorMessage() { return state().error; }
std::string_view LanguageManager::language() { return "en"; }
std::string LanguageManager::fileName() { return "languages/" + std::string(language()) + ".xml"; }

void LanguageManager::loadData(platform::Context& context) {
  State& s = state();
  // A failed load leaves both flags false, so calling loadData again retries it.
  if (s.loading || s.ready) return;
  s.loading = true;
  s.failed = false;
  s.error.clear();
  const std::filesystem::path path = context.paths().assets / fileName();
  // The file is read now; the table fills and the outcome is announced on the
  // next scheduler turn, as an asynchronous load would.
  auto text = std::make_shared<std::string>();
  // Carries the result of the read into the callback; empty means the text was read.
  std::string problem;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    problem = "is missing";
  } else if (!std::filesystem::is_regular_file(path, ec)) {
    problem = "cannot be read: it is not a file";
  } else {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    if (in) buffer << in.rdbuf();
    // An empty file gets past this check, since only buffer gets the fail bit; parse then turns it
    // down for having no document element.
    if (!in || in.bad()) {
      problem = "cannot be read";
    } else {
      *text = buffer.str();
    }
  }
  // Everything is captured by value because the locals are gone when the callback runs; the shared
  // pointer spares copying the file's text with the lambda.
  s.pending = context.scheduler().setTimeout(0, [text, problem, path] {
    State& st = state();
    st.loading = false;
    if (!problem.empty()) {
      _fail("the language file " + path.string() + " " + problem);
      return;
    }
    std::string error;
    if (!parse(*text, &error)) {
      _fail("the language file " + path.string() + " is malformed: " + error);
      return;
    }
    // Set before the dispatch, so listeners already see ready() as true.
    st.ready = true;
    platform::log::info("LanguageManager: read " + std::to_string(st.table.size()) +
                        " strings from " + path.string());
    st.onReady.dispatch();
  });
}

// The flag and the message are stored before the dispatch, so failed() and errorMessage() are up
// to date inside an onError listener.
void LanguageManager::_fail(std::string message) {
  State& s = state();
  s.failed = true;
  s.error = std::move(message);
  platform::log::error("LanguageManager: " + s.error);
  s.onError.dispatch(s.error);
}

// Collects the entries in a local table and moves it into the state only at the end, which is what
// keeps the old table on failure. It leaves ready alone and dispatches nothing; loadData does
// both.
bool LanguageManager::parse(std::string_view xml, std::string* error) {
  pugi::xml_document doc;
  const pugi::xml_parse_result result =
      doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    if (error) {
      *error = std::string(result.description()) + " at byte " + std::to_string(result.offset);
    }
    return false;
  }
  if (!doc.select_node("//strings")) {
    if (error) *error = "no <strings> element";
    return false;
  }
  std::unordered_map<std::string, std::string> table;
  for (const pugi::xpath_node& entry : doc.select_nodes("//string")) {
    const pugi::xml_node node = entry.node();
    const pugi::xml_attribute id = node.attribute("id");
    // An entry without an id is skipped. Ids that differ only in case share one key, and the later
    // entry wins: "Title" followed by "TITLE" leaves the second text under "title".
    if (!id) continue;
    table.insert_or_assign(toLower(id.value()), contentOf(node));
  }
  state().table = std::move(table);
  return true;
}

std::string LanguageManager::getCopy(std::string_view id,
                                     std::initializer_list<std::string_view> replacements) {
  const State& s = state();
  const auto it = s.table.find(std::string(id));
  if (it == s.table.end()) return "[" + std::string(id) + "]";
  std::string text = it->second;
  std::size_t from = 0;
  for (const std::string_view replacement : replacements) {
    // With "@@ of @@" and the replacements 3 and 10, the first pass gives "3 of @@" and searches
    // on from 1, the second gives "3 of 10". Surplus replacements are ignored and surplus
    // placeholders stay in the text.
    const std::size_t at = text.find(PLACEHOLDER, from);
    if (at == std::string::npos) break;
    text.replace(at, PLACEHOLDER.size(), replacement);
    // Placeholders inside a replacement are its own text, not slots.
    from = at + replacement.size();
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // This pass runs after the replacements, so a backslash-n inside a replacement becomes a line
    // break too. A lone backslash at the end is copied as it is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void LanguageManager::resetForTests() {
  State& s = state();
  s.pending.disconnect();
  s.table.clear();
  s.loading = false;
  s.ready = false;
  s.failed = false;
  s.error.clear();
  s.onReady.removeAll();
  s.onError.removeAll();
}

}  // namespace pimora
