#pragma once

// The whole app running headless for the benchmarks: the shipped catalogue, strings and
// art, a fresh data folder, a fixed device of the benchmark's size, the real renderer. Frames
// are driven by hand (scheduler step, then composition) and timed in CPU time of this thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Context.h"
#include "platform/core/Geometry.h"
#include "platform/display/Renderer.h"

namespace pimora {

class BoardScreen;
class HomeScreen;
class ThumbButton;

namespace bench {

/// CPU time of the calling thread in milliseconds.
double threadCpuMs();

/// The median and the 99th percentile of a list of frame times (sorted in place).
struct FrameTimes {
  double median = 0;
  double p99 = 0;
  double worst = 0;
};
FrameTimes summarise(std::vector<double>& framesMs);

class AppSession {
 public:
  static constexpr double kFrameMs = 1000.0 / 60.0;

  /// Starts the app at width x height on the gallery (the tutorial marked done);
  /// `openPicture` opens that picture on the board straight away, as the command line does.
  AppSession(int width, int height, const std::string& openPicture = {});
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  platform::Context& context() { return *context_; }
  platform::Renderer& renderer() { return renderer_; }
  int width() const { return width_; }
  int height() const { return height_; }

  /// One frame: scheduler step and composition of the stage. Returns its CPU time in ms.
  double frame();
  /// The wall-clock time of the last frame in ms (it also counts waits for worker threads).
  double lastFrameWallMs() const { return lastWallMs_; }
  /// Pixels the renderer has drawn over every frame so far.
  std::int64_t pixelsDrawn() const { return pixelsDrawn_; }
  /// Runs frames until `done` holds or `limit` frames have run; false when the limit was hit.
  bool runUntil(const std::function<bool()>& done, int limit = 1200);

  /// The board on screen, or null.
  std::shared_ptr<BoardScreen> board() const;
  /// The gallery on screen, or null.
  std::shared_ptr<HomeScreen> gallery() const;
  /// A screen has slid in and the one it replaced is gone.
  bool settled() const;
  /// The board has opened its picture and takes strokes.
  bool boardPaintable() const;

  /// The class name of the shipped picture with the most colour regions.
  static std::string pictureWithMostRegions();
  /// The gallery's thumbnail of the picture; null when it has none on screen.
  std::shared_ptr<ThumbButton> thumbOf(const std::string& className) const;
  /// Presses and releases the pointer on the middle of a node, at once.
  void tap(const platform::DisplayObject& node);

  /// Holds a stroke over the middle of the active region: the press, the 250 ms wait, normal
  /// mode with the speed-up on. Moves then go through strokeMove.
  void startStroke();
  /// Moves the held finger to frame n's place on a circle over the region (one turn a second).
  void strokeMove(std::uint64_t n);
  void endStroke();

 private:
  int width_;
  int height_;
  std::filesystem::path data_;
  std::unique_ptr<platform::Context> context_;
  platform::Renderer renderer_;
  platform::Point strokeCentre_;
  double strokeRadius_ = 0;
  double lastWallMs_ = 0;
  std::int64_t pixelsDrawn_ = 0;
};

}  // namespace bench
}  // namespace pimora
