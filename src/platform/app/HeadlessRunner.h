#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/app/InputScript.h"
#include "platform/core/Geometry.h"
#include "platform/display/Renderer.h"

namespace pimora::platform {

class Context;

/// How long a headless run lasts and what it does.
struct HeadlessOptions {
  /// Stop after this many frames.
  std::optional<std::uint64_t> frames;
  /// Stop after this much virtual time.
  std::optional<double> seconds;
  /// Timed input events.
  InputScript script;
  /// Where to write the last frame as a PNG after the run.
  std::optional<std::filesystem::path> screenshot;
  /// Frame background under the stage (straight ARGB).
  std::uint32_t background = 0xFF000000;
  /// Draw the whole frame every frame instead of only what changed.
  bool fullRedraw = false;
  /// Where to write a line of statistics per frame (see FrameStats).
  std::optional<std::filesystem::path> frameStats;
  /// Called after each frame is rendered, with its number (from 1) and the renderer.
  std::function<void(std::uint64_t frame, const Renderer& renderer)> onFrame;
};

/// Runs the app without a window on virtual time. The run starts with the activate
/// notification and then steps whole frames at the scheduler's frame rate, rendering each
/// one. Script events are applied between frames with the clock advanced exactly to their
/// time. The run ends after `seconds` or `frames` (whichever comes first); with neither, at
/// the end of the script's last event, or after one second without a script; an `exit`
/// event dispatches the exit notification and ends it at once.
class HeadlessRunner {
 public:
  HeadlessRunner(Context& context, HeadlessOptions options);
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  /// Runs to the end; 1 when a screenshot or the frame statistics could not be written, else
  /// the context's exit status (0 unless the app set one).
  int run();

  /// The last rendered frame.
  const Surface& frame() const { return renderer_.frame(); }
  /// Frames ticked by the run.
  std::uint64_t framesRun() const { return frames_; }
  /// When the run stops by time: seconds, or the script's end, or one second; infinite
  /// when only a frame count bounds it.
  double endTimeMs() const;

 private:
  void advanceTo(double timeMs);
  void renderFrame();
  void apply(const ScriptEvent& event);
  void queue(ScriptEvent event);
  bool writeScreenshot(const std::filesystem::path& path);

  Context& context_;
  HeadlessOptions options_;
  Renderer renderer_;
  /// The script events still to come, with the steps of running drags, in time order.
  std::vector<ScriptEvent> pending_;
  std::size_t next_ = 0;
  std::uint64_t frames_ = 0;
  bool rendered_ = false;
  bool exited_ = false;
  bool failed_ = false;
  /// Where the script pointer last was (pans and swipes happen there).
  Point pointer_;
};

}  // namespace pimora::platform
