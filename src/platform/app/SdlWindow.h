#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app/Viewport.h"
#include "platform/app/WindowGeometry.h"
#include "platform/core/Geometry.h"
#include "platform/display/DamageList.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {

class Context;
class SdlDevice;

/// How the window opens.
struct WindowOptions {
  /// Its size in window units, as asked for (it also lowers the minimum to itself); by
  /// default the remembered size, else one that fits the desktop (portraitWindowSize).
  std::optional<Size> size;
  /// Cover the desktop from the start.
  bool fullScreen = false;
  /// Where the window was last time: its size when `size` is unset (raised to the
  /// minimum), its place when that can still be reached on the desktop (else it is
  /// centred), whether it was maximised.
  std::optional<WindowGeometry> remembered;
  /// The size the user cannot make it smaller than (lowered to fit a smaller desktop, and to
  /// `size` when that is smaller); none when unset.
  std::optional<Size> minimumSize;
  /// Colour around the letterboxed frame and under the stage (straight ARGB), where the
  /// backdrop does not paint.
  std::uint32_t background = 0xFF000000;
  /// Draw the whole frame every frame instead of only what changed.
  bool fullRedraw = false;
  /// Where to write a line of statistics per frame (see FrameStats).
  std::optional<std::filesystem::path> frameStats;
};

/// Paints what the window shows around the stage's frame: given the window's drawable size
/// and the frame's place in it (both in real pixels), a surface of that size (only the part
/// outside the frame is shown). An empty surface leaves the background colour.
using WindowBackdrop = std::function<Surface(Size output, Rect frame)>;

/// A portrait 9:16 window for a usable desktop area: 90 % of its height, or of its width
/// when that is the tighter side; whole pixels, at least 1 x 1.
Size portraitWindowSize(Rect usableDesktop);

/// Why no window should be opened on the video driver SDL picked: a message when it is an
/// off-screen one ("offscreen", "dummy") that `requested` (SDL_VIDEODRIVER) did not ask for,
/// which is what SDL falls back to without a display; empty otherwise.
std::string unwantedDriverProblem(std::string_view driver, const char* requested);

/// What a window event means for the app's lifecycle: true to come to the foreground, false
/// to go to the background, nothing for the rest. Minimising or hiding the window is the
/// background; a window that only lost the keyboard focus is still seen and stays in the
/// foreground (60 frames a second, music playing).
std::optional<bool> foregroundAfter(SDL_WindowEventID event);

/// The desktop window titled "Pimora" and its frame loop: SDL events become stage input,
/// key presses and lifecycle notifications; the scheduler advances by real elapsed time;
/// the rendered frame goes through one streaming texture, letterboxed when the window's
/// shape differs from the stage's, with the backdrop around it. The window asks for the
/// display's real pixels (high-DPI), so the stage is drawn at its true size, not stretched.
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

  /// Sets what is painted around the stage's frame; it is asked again when the window's
  /// drawable size changes.
  void setBackdrop(WindowBackdrop backdrop);
  /// Sets the window's icon (a square surface, e.g. 128 x 128).
  void setIcon(const Surface& icon);
  /// The window's size and place to remember: its current ones in the normal state, else
  /// the last normal ones and whether it is maximised (a full-screen window counts as
  /// neither: it opens again at its normal size).
  WindowGeometry geometry() const;

 private:
  SdlWindow() = default;
  /// Uploads the damaged part of the frame and shows it; does nothing when nothing was drawn
  /// and the window needs no repaint.
  bool present(const Surface& frame, const DamageList& damage);
  void setActive(Context& context, bool active);
  /// Notes the normal size and place after a move or a resize.
  void trackGeometry();
  /// Paints the backdrop again when the drawable size or the frame moved.
  void updateBackdrop();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* backdropTexture_ = nullptr;
  WindowBackdrop backdrop_;
  Rect backdropFrame_;
  Size backdropOutput_;
  Rect normalGeometry_;
  Viewport viewport_;
  std::uint32_t background_ = 0xFF000000;
  bool active_ = false;
  bool fullRedraw_ = false;
  std::optional<std::filesystem::path> frameStats_;
  /// The window must be painted afresh (shown, exposed, resized, a new texture).
  bool repaint_ = true;
};

}  // namespace pimora::platform
