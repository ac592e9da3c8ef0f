#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/GestureEvent.h"

namespace pimora::platform {

/// What one line of an input script does.
enum class ScriptAction {
  Down,
  Move,
  Up,
  Click,
  Drag,
  Zoom,
  Pan,
  Swipe,
  Wheel,
  Key,
  Deactivate,
  Activate,
  Screenshot,
  Exit,
  /// A file dropped onto the window.
  Drop
};

/// One timed event of an input script; only the fields of its action are set.
struct ScriptEvent {
  /// Milliseconds of virtual time since start-up.
  double timeMs = 0;
  ScriptAction action = ScriptAction::Move;
  /// The pointer position (down, move, up, click, the start of a drag) or the zoom centre.
  double x = 0;
  double y = 0;
  /// Drag: where it ends and how long it takes.
  double toX = 0;
  double toY = 0;
  double durationMs = 0;
  /// Zoom: the scale factor.
  double scale = 1;
  /// Pan: the movement in stage pixels.
  double dx = 0;
  double dy = 0;
  /// Wheel: the notches turned (positive: away from the user); x and y are the pointer.
  double notches = 0;
  /// Down, click, drag: the Ctrl key is held with the press.
  bool ctrl = false;
  SwipeDirection direction = SwipeDirection::Left;
  /// Key: the lowercase key name. Screenshot: the file to write.
  std::string text;
  /// The 1-based line of the script it came from.
  int line = 0;
};

/// Why a script was refused: the line and what is wrong with it.
struct ScriptError {
  std::string source;
  int line = 0;
  std::string lineText;
  std::string message;
  /// "SOURCE:LINE: MESSAGE: LINE TEXT".
  std::string describe() const;
};

/// A parsed input script: a text file of timed pointer, gesture, key and lifecycle events,
/// one a line ("500 down 360 640 ctrl"), `#` comments, blank lines ignored, times
/// non-decreasing.
class InputScript {
 public:
  /// Parses script text, replacing the events; `source` names it in errors. Empty on error.
  std::optional<ScriptError> parse(std::string_view text, std::string source = "script");
  /// Reads and parses a script file.
  std::optional<ScriptError> load(const std::filesystem::path& file);

  const std::vector<ScriptEvent>& events() const { return events_; }
  bool empty() const { return events_.empty(); }
  /// When the last event is over (a drag lasts its duration); 0 for an empty script.
  double endTimeMs() const;

 private:
  std::vector<ScriptEvent> events_;
};

}  // namespace pimora::platform
