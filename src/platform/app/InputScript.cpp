/*
 * Reads a text of timed input events, one to a line, into a list in time order, or reports the
 * first line it cannot accept. Each line loses its comment and is cut into words; its time is
 * checked first, and the rest is matched against a table of event names. The table drives the
 * argument counts and the usage messages, while the code after it turns the arguments into event
 * fields. The list is stored in the object only once the whole text has been accepted.
 */
#include "platform/app/InputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/input/KeyName.h"

namespace pimora::platform {
namespace {

// The largest values a script may give; beyond them a run would take days or its events
// would not fit in memory.
constexpr double kMaxTimeMs = 24.0 * 60 * 60 * 1000;
constexpr double kMaxDragMs = 10.0 * 60 * 1000;
// Holds for either sign, and limits pan distances and wheel notches as well as positions.
constexpr double kMaxCoordinate = 1e6;
constexpr double kMaxZoom = 100;

// One row for each event word. A negative args means that the rest of the line is taken as one
// text.
struct Syntax {
  const char* name;
  ScriptAction action;
  /// Arguments before an optional trailing "ctrl".
  int args;
  // Whether one more word, which must be "ctrl", may follow the arguments.
  bool ctrl;
  const char* usage;
};

constexpr Syntax kSyntax[] = {
    {"down", ScriptAction::Down, 2, true, "down X Y [ctrl]"},
    {"move", ScriptAction::Move, 2, false, "move X Y"},
    {"up", ScriptAction::Up, 2, false, "up X Y"},
    {"click", ScriptAction::Click, 2, true, "click X Y [ctrl]"},
    {"drag", ScriptAction::Drag, 5, true, "drag X1 Y1 X2 Y2 MS [ctrl]"},
    {"zoom", ScriptAction::Zoom, 3, false, "zoom SCALE X Y"},
    {"pan", ScriptAction::Pan, 2, false, "pan DX DY"},
    {"swipe", ScriptAction::Swipe, 1, false, "swipe left|right|up|down"},
    {"wheel", ScriptAction::Wheel, 3, false, "wheel DY X Y"},
    {"key", ScriptAction::Key, -1, false, "key NAME"},
    {"deactivate", ScriptAction::Deactivate, 0, false, "deactivate"},
    {"activate", ScriptAction::Activate, 0, false, "activate"},
    {"screenshot", ScriptAction::Screenshot, 1, false, "screenshot FILE"},
    {"exit", ScriptAction::Exit, 0, false, "exit"},
    {"drop", ScriptAction::Drop, 1, false, "drop FILE"},
};

// The pieces are views into the given text and must not outlive it. A run of spaces counts as one
// separator, and a blank line gives an empty list. The casts matter because std::isspace is
// undefined for negative char values.
std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t j = i;
    while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    if (j > i) out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

// Accepts a token only when all of it is one finite number, so "12px" and "inf" give nothing.
// std::from_chars takes no leading plus, so one is skipped first and "+5" gives 5.
std::optional<double> number(std::string_view token) {
  double value = 0;
  const char* end = token.data() + token.size();
  const char* begin = token.data();
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<SwipeDirection> direction(std::string_view token) {
  if (token == "left") return SwipeDirection::Left;
  if (token == "right") return SwipeDirection::Right;
  if (token == "up") return SwipeDirection::Up;
  if (token == "down") return SwipeDirection::Down;
  return std::nullopt;
}

/// Fills `event` from the tokens after the time; an error message or empty.
std::string parseEvent(const std::vector<std::string_view>& tokens, ScriptEvent& event) {
  // The first token is the time, which parse has already checked.
  if (tokens.size() < 2) return "missing event after the time";
  const std::string_view name = tokens[1];
  const Syntax* syntax = nullptr;
  for (const Syntax& s : kSyntax) {
    if (name == s.name) syntax = &s;
  }
  if (!syntax) return "unknown event '" + std::string(name) + "'";
  event.action = syntax->action;
  std::vector<std::string_view> args(tokens.begin() + 2, tokens.end());
  const std::string usage = std::string("expected '") + syntax->usage + "'";

  if (syntax->args < 0) {  // key: the rest of the line is the key name
    if (args.empty()) return usage;
    std::string joined;
    // Joins the words with single spaces, so the spacing used in the script does not affect the
    // key name.
    for (std::string_view a : args) joined += (joined.empty() ? "" : " ") + std::string(a);
    const std::optional<std::string> key = KeyName::parse(joined);
    if (!key) return "unknown key modifier in '" + joined + "' (use ctrl+, alt+, shift+)";
    event.text = *key;
    return {};
  }
  // Exactly one word too many is read as a modifier. For "click 5 5 ctrl" the last word is taken
  // off before the count is checked below, while "click 5 5 shift" gets a message of its own.
  if (syntax->ctrl && static_cast<int>(args.size()) == syntax->args + 1) {
    if (args.back() != "ctrl") return "unknown modifier '" + std::string(args.back()) + "'";
    event.ctrl = true;
    args.pop_back();
  }
  // Past this point the arguments match the table's count, which the indexing below relies on.
  if (static_cast<int>(args.size()) != syntax->args) {
    return usage + ", got " + std::to_string(args.size()) + " argument" +
           (args.size() == 1 ? "" : "s");
  }

  // Events whose arguments are words finish here; the others go on to the conversion into numbers.
  switch (syntax->action) {
    case ScriptAction::Swipe: {
      auto d = direction(args[0]);
      if (!d) return "unknown swipe direction '" + std::string(args[0]) + "'";
      event.direction = *d;
      return {};
    }
    case ScriptAction::Screenshot:
    case ScriptAction::Drop:
      event.text = std::string(args[0]);
      return {};
    default:
      break;
  }

  // Five is the largest count in the table, that of drag. A row with more arguments needs a larger
  // array.
  double v[5] = {};
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto n = number(args[i]);
    if (!n) return "'" + std::string(args[i]) + "' is not a number";
    v[i] = *n;
    // A drag's duration and a zoom's scale have limits and messages of their own below, so the
    // coordinate range must not catch them first.
    const bool isDuration = syntax->action == ScriptAction::Drag && i == 4;
    const bool isScale = syntax->action == ScriptAction::Zoom && i == 0;
    if (!isDuration && !isScale && std::abs(v[i]) > kMaxCoordinate) {
      return "'" + std::string(args[i]) + "' is out of range (at most " +
             std::to_string(static_cast<long long>(kMaxCoordinate)) + " either way)";
    }
  }
  switch (syntax->action) {
    case ScriptAction::Down:
    case ScriptAction::Move:
    case ScriptAction::Up:
    case ScriptAction::Click:
      event.x = v[0];
      event.y = v[1];
      break;
    case ScriptAction::Drag:
      event.x = v[0];
      event.y = v[1];
      event.toX = v[2];
      event.toY = v[3];
      event.durationMs = v[4];
      // The event is already filled in when this fails, but parse drops it on any message. A
      // duration of 0 is accepted.
      if (v[4] < 0) return "drag duration must not be negative";
      if (v[4] > kMaxDragMs) {
        return "drag duration " + std::string(args[4]) + " ms is out of range (at most " +
               std::to_string(static_cast<long long>(kMaxDragMs)) + " ms)";
      }
      break;
    case ScriptAction::Zoom:
      event.scale = v[0];
      event.x = v[1];
      event.y = v[2];
      // Zero is refused, but fractions such as 0.5 are accepted.
      if (v[0] <= 0) return "zoom scale must be positive";
      if (v[0] > kMaxZoom) {
        return "zoom scale " + std::string(args[0]) + " is out of range (at most 100)";
      }
      break;
    case ScriptAction::Pan:
      event.dx = v[0];
      event.dy = v[1];
      break;
    case ScriptAction::Wheel:
      event.notches = v[0];
      event.x = v[1];
      event.y = v[2];
      break;
    default:
      break;
  }
  return {};
}

}  // namespace

std::string ScriptError::describe() const {
  if (line <= 0) return source + ": " + message;
  return source + ":" + std::to_string(line) + ": " + message + ": \"" + lineText + "\"";
}

std::optional<ScriptError> InputScript::parse(std::string_view text, std::string source) {
  // Cleared before anything is checked, so a failed parse leaves the script empty rather than with
  // its earlier events.
  events_.clear();
  std::vector<ScriptEvent> events;
  int lineNo = 0;
  double previous = 0;
  std::size_t start = 0;
  // The start may equal the size, which gives an empty last line. For "0 exit" and a newline, 7
  // characters, the first line ends at 6 and the next starts at 7; it has no tokens and the loop
  // breaks.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    // Lines ending in CR LF leave the CR behind, which would otherwise show up in quoted error
    // lines.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Everything from the first '#' on is dropped, even inside a word. Without one, find returns
    // npos and substr keeps the whole line.
    const std::vector<std::string_view> tokens = split(line.substr(0, line.find('#')));
    if (tokens.empty()) {
      if (end == text.size()) break;
      continue;
    }
    auto fail = [&](std::string message) {
      return ScriptError{source, lineNo, std::string(line), std::move(message)};
    };
    ScriptEvent event;
    event.line = lineNo;
    auto time = number(tokens[0]);
    if (!time || *time < 0) return fail("'" + std::string(tokens[0]) + "' is not a time in ms");
    if (*time > kMaxTimeMs) {
      return fail("time " + std::string(tokens[0]) + " is out of range (at most " +
                  std::to_string(static_cast<long long>(kMaxTimeMs)) + " ms, one day)");
    }
    // Equal times are allowed and keep their order in the text. HeadlessRunner reads the list from
    // the front and depends on times that never go back.
    if (*time < previous) {
      // A stream prints 250 as "250", where std::to_string would write "250.000000".
      std::ostringstream m;
      m << "time " << *time << " is before the previous event's " << previous;
      return fail(m.str());
    }
    previous = event.timeMs = *time;
    if (std::string message = parseEvent(tokens, event); !message.empty()) {
      return fail(std::move(message));
    }
    events.push_back(std::move(event));
    if (end == text.size()) break;
  }
  events_ = std::move(events);
  return std::nullopt;
}

std::optional<ScriptError> InputScript::load(const std::filesystem::path& file) {
  // Binary mode passes the bytes on unchanged; parse deals with the line endings.
  std::ifstream in(file, std::ios::binary);
  if (!in) return ScriptError{file.string(), 0, "", "cannot read the script"};
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), file.string());
}

// The latest end need not belong to the last event: a drag at 100 ms that lasts 500 ends at 600,
// after a key at 300. An empty script gives 0.
double InputScript::endTimeMs() const {
  double end = 0;
  for (const ScriptEvent& e : events_) end = std::max(end, e.timeMs + e.durationMs);
  return end;
}

}  // namespace pimora::platform
