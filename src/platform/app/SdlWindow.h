#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app/Viewport.h"
#include "platform/core/Geometry.h"
#include "platform/display/DamageList.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {

class Context;
class SdlDevice;

/// How the window opens.
struct WindowOptions {
  /// Its size in window units; by default it fits the desktop (portraitWindowSize).
  std::optional<Size> size;
  /// Cover the desktop from the start.
  bool fullScreen = false;
  /// Colour around the letterboxed frame and under the stage (straight ARGB).
  std::uint32_t background = 0xFF000000;
  /// Draw the whole frame every frame instead of only what changed.
  bool fullRedraw = false;
  /// Where to write a line of statistics per frame (see FrameStats).
  std::optional<std::filesystem::path> frameStats;
};

/// A portrait 9:16 window for a usable desktop area: 90 % of its height, or of its width
/// when that is the tighter side; whole pixels, at least 1 x 1.
Size portraitWindowSize(Rect usableDesktop);

/// Why no window should be opened on the video driver SDL picked: a message when it is an
/// off-screen one ("offscreen", "dummy") that `requested` (SDL_VIDEODRIVER) did not ask for,
/// which is what SDL falls back to without a display; empty otherwise.
std::string unwantedDriverProblem(std::string_view driver, const char* requested);

/// The desktop window titled "Pimora" and its frame loop: SDL events become stage input,
/// key presses and lifecycle notifications; the scheduler advances by real elapsed time;
/// the rendered frame goes through one streaming texture, letterboxed when the window's
/// shape differs from the stage's.
class SdlWindow {
 public:
  /// Starts SDL video and opens the window; null with a message in `error` (also when no
  /// display is reachable and SDL fell back to an off-screen driver nobody asked for).
  static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  /// The device whose display is this window.
  std::unique_ptr<SdlDevice> createDevice() const;

  /// Runs frames until the window is closed (or SDL_QUIT arrives, as on SIGTERM): dispatches
  /// activate first and the exit notification last; returns the context's exit status.
  int run(Context& context);

  /// Switches between covering the desktop and the window's own size (F11).
  void toggleFullScreen();

 private:
  SdlWindow() = default;
  /// Uploads the damaged part of the frame and shows it; does nothing when nothing was drawn
  /// and the window needs no repaint.
  bool present(const Surface& frame, const DamageList& damage);
  void setActive(Context& context, bool active);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Viewport viewport_;
  std::uint32_t background_ = 0xFF000000;
  bool active_ = false;
  bool fullRedraw_ = false;
  std::optional<std::filesystem::path> frameStats_;
  /// The window must be painted afresh (shown, exposed, resized, a new texture).
  bool repaint_ = true;
};

}  // namespace pimora::platform
