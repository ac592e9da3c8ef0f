/*
 * Opens an SDL window and drives the app from it. The open step chooses size and place, then
 * creates the window and its renderer; the run loop afterwards repeats one cycle: advance the
 * clock, lay out the viewport, deliver events, tick the scheduler, render and present, sleep. The
 * viewport links both directions, since it places the frame on screen and turns pointer positions
 * back into stage points. A repaint flag set by window events or a new texture makes the next
 * present upload the whole frame, where otherwise only damaged rectangles are sent.
 */
#include "platform/app/SdlWindow.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/app/Context.h"
#include "platform/app/FrameStats.h"
#include "platform/app/InputMapper.h"
#include "platform/app/SdlDevice.h"
#include "platform/core/Log.h"
#include "platform/display/Renderer.h"
#include "platform/input/KeyName.h"

namespace pimora::platform {
namespace {

/// The longest step the clock takes in one frame: after a stall (a dragged window, a
/// suspended process) the app resumes instead of racing through the gap.
constexpr double kMaxStepMs = 250;
constexpr double kDesktopShare = 0.9;
constexpr Size kFallbackWindow{540, 960};

// The counter's zero point is arbitrary, so only differences between two results mean anything.
double millis(Uint64 counter) {
  return static_cast<double>(counter) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

/// SDL's name of a key ("Z", "Escape", "Left Ctrl"); KeyName makes it the app's.
std::string keyName(SDL_Keycode key) { return SDL_GetKeyName(key); }

}  // namespace

std::string unwantedDriverProblem(std::string_view driver, const char* requested) {
  if (driver != "offscreen" && driver != "dummy") return {};
  // Any non-empty SDL_VIDEODRIVER counts as a request, whatever it names. With the variable unset,
  // "dummy" gives the message and "x11" gives an empty string.
  if (requested && *requested) return {};
  return "no display to open a window on (SDL fell back to its \"" + std::string(driver) +
         "\" video driver); set DISPLAY or WAYLAND_DISPLAY, or run with --headless";
}

std::optional<bool> foregroundAfter(SDL_WindowEventID event) {
  switch (event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      return false;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      return true;
    default:
      return std::nullopt;
  }
}

// Height leads unless the width would exceed its share. A usable area of 1920 x 1040 gives h = 936
// and w = floor(526.5) = 526; one of 600 x 1200 first gives 1080 and 607, which is over 540, so
// the result is 540 x 960.
Size portraitWindowSize(Rect usable) {
  double h = std::floor(usable.height * kDesktopShare);
  double w = std::floor(h * 9 / 16);
  if (w > usable.width * kDesktopShare) {
    w = std::floor(usable.width * kDesktopShare);
    h = std::floor(w * 16 / 9);
  }
  return {std::max(w, 1.0), std::max(h, 1.0)};
}

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, std::string& error) {
  // The app decides when the screen may sleep (Device::keepAwake).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SDL reads this hint when a texture is created, so it has to be set before the first one; it
  // smooths the frame when its size on screen differs from the stage's.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The frame is composed on the CPU, so presenting it is one copy; the software renderer
  // over the native window framebuffer does that cheaply everywhere, where OpenGL on a
  // software rasteriser (VMs, Xvfb, remote desktops) costs more than a core at 60 fps.
  // SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the environment still win.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError() +
            " (run with --headless to go without a window)";
    return nullptr;
  }
  // Created only after the subsystems have started, because its destructor quits them. From here
  // on a failure can simply return: the destructor skips the handles that are still null and
  // balances the start.
  std::unique_ptr<SdlWindow> self(new SdlWindow());
  self->background_ = options.background;
  self->fullRedraw_ = options.fullRedraw;
  self->frameStats_ = options.frameStats;

  const char* driver = SDL_GetCurrentVideoDriver();
  error = unwantedDriverProblem(driver ? driver : "", std::getenv("SDL_VIDEODRIVER"));
  if (!error.empty()) return nullptr;

  const Rect usable = SdlDevice::usableDisplayBounds(0);
  // The fallback remains only when no size was asked for or remembered and SDL reports no usable
  // desktop area.
  Size size = kFallbackWindow;
  if (options.size) {
    size = *options.size;
  } else if (options.remembered) {
    size = {options.remembered->normal.width, options.remembered->normal.height};
  } else if (!usable.empty()) {
    size = portraitWindowSize(usable);
  }
  std::optional<Size> minimum;
  if (options.minimumSize) {
    minimum = minimumWindowSize(*options.minimumSize, usable);
    if (options.size) {
      // An explicit size wins over the minimum. With a minimum of 360 x 640, asking for 300 x 500
      // lowers the minimum to 300 x 500, while a remembered 300 x 500 is raised to 360 x 640
      // below.
      minimum = Size{std::min(minimum->width, size.width), std::min(minimum->height, size.height)};
    }
    size = {std::max(size.width, minimum->width), std::max(size.height, minimum->height)};
  }
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (options.remembered) {
    std::vector<Rect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      if (const Rect bounds = SdlDevice::displayBounds(i); !bounds.empty())
        displays.push_back(bounds);
    }
    const Rect& was = options.remembered->normal;
    // Reachability is tested with the size the window is about to get, which an explicit size or
    // the minimum may have made different from the remembered one.
    const WindowGeometry wanted{{was.x, was.y, size.width, size.height}};
    if (const auto reachable = wanted.reachablePosition(displays)) {
      x = static_cast<int>(reachable->x);
      y = static_cast<int>(reachable->y);
    }
  }
  // With high-DPI allowed, the drawable size in pixels can be larger than the window size, which
  // is why the two are queried separately in the frame loop.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.remembered && options.remembered->maximized) flags |= SDL_WINDOW_MAXIMIZED;
  self->window_ = SDL_CreateWindow("Pimora", x, y, static_cast<int>(size.width),
                                   static_cast<int>(size.height), flags);
  if (!self->window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return nullptr;
  }
  if (minimum) {
    SDL_SetWindowMinimumSize(self->window_, static_cast<int>(minimum->width),
                             static_cast<int>(minimum->height));
  }
  // SDL has now turned a centring marker into real coordinates. The size is the one asked for
  // rather than one read back, since a window opened maximised or full screen would report its
  // enlarged size as the normal one.
  SDL_GetWindowPosition(self->window_, &x, &y);
  self->normalGeometry_ = {static_cast<double>(x), static_cast<double>(y), size.width, size.height};
  // Index -1 with no flags takes the first driver that fits, honouring the render driver hint; the
  // second attempt insists on software rendering.
  self->renderer_ = SDL_CreateRenderer(self->window_, -1, 0);
  if (!self->renderer_)
    self->renderer_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!self->renderer_) {
    error = std::string("cannot draw into the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_PumpEvents();
  return self;
}

// Textures belong to the renderer and the renderer to the window, so they are released in that
// order, and the subsystems are quit last.
SdlWindow::~SdlWindow() {
  if (backdropTexture_) SDL_DestroyTexture(backdropTexture_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::unique_ptr<SdlDevice> SdlWindow::createDevice() const {
  return std::make_unique<SdlDevice>(window_);
}

void SdlWindow::toggleFullScreen() {
  const bool covering = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                        SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, covering ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::setBackdrop(WindowBackdrop backdrop) {
  backdrop_ = std::move(backdrop);
  // Forgetting the painted size makes the next updateBackdrop see a difference, so the new
  // backdrop is painted even though the window has not changed.
  backdropOutput_ = {};
}

void SdlWindow::setIcon(const Surface& icon) {
  if (icon.empty()) return;
  icon.flush();
  const int w = icon.width(), h = icon.height();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y * w + x)] = icon.getPixel(x, y);
  }
  // The SDL surface borrows the pixel vector instead of copying it, so the vector must live until
  // the surface is freed. SDL keeps its own copy of the icon, which allows both to go at the end
  // of this method.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

WindowGeometry SdlWindow::geometry() const {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  WindowGeometry geometry{normalGeometry_, (flags & SDL_WINDOW_MAXIMIZED) != 0};
  if ((flags & SDL_WINDOW_FULLSCREEN) != 0) geometry.maximized = false;
  return geometry;
}

void SdlWindow::trackGeometry() {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  // In these states SDL reports a size or place that is not the normal one; storing it would lose
  // the geometry the window should return to.
  if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) return;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  if (w > 0 && h > 0) {
    normalGeometry_ = {static_cast<double>(x), static_cast<double>(y), static_cast<double>(w),
                       static_cast<double>(h)};
  }
}

void SdlWindow::updateBackdrop() {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const Size output{static_cast<double>(ow), static_cast<double>(oh)};
  const Rect frame = viewport_.outputRect();
  // Runs once per frame, so the painter is called only when the drawable size or the frame's place
  // differs from the last painting.
  if (!backdrop_ || (output == backdropOutput_ && frame == backdropFrame_)) return;
  // Noted before painting, so an empty surface or a failed texture is not tried again on each
  // frame; the old texture is gone by then and the plain background shows.
  backdropOutput_ = output;
  backdropFrame_ = frame;
  if (backdropTexture_) SDL_DestroyTexture(backdropTexture_);
  backdropTexture_ = nullptr;
  const Surface painted = backdrop_(output, frame);
  if (painted.empty()) return;
  backdropTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, painted.width(), painted.height());
  if (!backdropTexture_) return;
  SDL_SetTextureBlendMode(backdropTexture_, SDL_BLENDMODE_NONE);
  painted.flush();
  SDL_UpdateTexture(backdropTexture_, nullptr, painted.row(0), painted.stride());
}

void SdlWindow::setActive(Context& context, bool active) {
  // Repeated events for the same state produce a single notification. The new state is stored
  // before dispatching, so a listener that leads back here with it returns at once.
  if (active == active_) return;
  active_ = active;
  if (active) {
    context.onActivate().dispatch();
  } else {
    context.onDeactivate().dispatch();
  }
}

int SdlWindow::run(Context& context) {
  Stage& stage = context.stage();
  Scheduler& scheduler = context.scheduler();
  InputMapper input(stage);
  Renderer renderer;
  renderer.setFullRedraw(fullRedraw_);
  std::unique_ptr<FrameStats> stats;
  if (frameStats_) {
    std::string error;
    // Opened before activation, so a failure returns 1 without the app having received an activate
    // or exit notification.
    stats = FrameStats::open(*frameStats_, error);
    if (!stats) {
      log::error(error);
      return 1;
    }
  }

  // Resetting the state makes the following call dispatch an activation even if an earlier run
  // left the window active.
  active_ = false;
  setActive(context, true);
  scheduler.setFollowsWallClock(true);
  double last = millis(SDL_GetPerformanceCounter());
  double deadline = last;
  bool running = true;
  while (running) {
    const double start = millis(SDL_GetPerformanceCounter());
    // A pause of 3000 ms moves the scheduler on by 250 ms only. The start time is stored
    // unclamped, so the rest of the gap is dropped and not made up later.
    scheduler.advanceTime(std::clamp(start - last, 0.0, kMaxStepMs));
    last = start;

    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    viewport_.update(
        {static_cast<double>(stage.stageWidth()), static_cast<double>(stage.stageHeight())},
        {static_cast<double>(ww), static_cast<double>(wh)},
        {static_cast<double>(ow), static_cast<double>(oh)});
    updateBackdrop();

    SDL_Event event;
    // Checking the running flag here leaves events queued behind a quit undelivered.
    while (running && SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_WINDOWEVENT:
          switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
              running = false;
              break;
            case SDL_WINDOWEVENT_MOVED:
              trackGeometry();
              break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              trackGeometry();
              repaint_ = true;
              break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
              repaint_ = true;
              break;
            default:
              if (const std::optional<bool> foreground =
                      foregroundAfter(static_cast<SDL_WindowEventID>(event.window.event))) {
                setActive(context, *foreground);
                if (*foreground) repaint_ = true;
              }
              break;
          }
          break;
        case SDL_KEYDOWN:
          // Holding a key down notifies the app once, and F11 cannot flip back and forth. F11 is
          // also passed on to the key listeners after toggling.
          if (event.key.repeat) break;
          if (event.key.keysym.sym == SDLK_F11) toggleFullScreen();
          if (std::string name = KeyName::make(
                  keyName(event.key.keysym.sym), (event.key.keysym.mod & KMOD_CTRL) != 0,
                  (event.key.keysym.mod & KMOD_ALT) != 0, (event.key.keysym.mod & KMOD_SHIFT) != 0);
              !name.empty()) {
            context.onKey().dispatch(name);
          }
          break;
        case SDL_DROPFILE:
          if (event.drop.file) {
            // SDL hands over ownership of the file name. It is copied into the path and freed
            // before the dispatch, so listeners work on the copy.
            const std::filesystem::path dropped(event.drop.file);
            SDL_free(event.drop.file);
            context.onFileDropped().dispatch(dropped);
          }
          break;
        case SDL_RENDER_DEVICE_RESET:
          // The textures' contents are lost with the device. A null frame texture makes present
          // create one and upload everything, and the cleared size makes updateBackdrop paint
          // again on the next frame.
          if (texture_) SDL_DestroyTexture(texture_);
          texture_ = nullptr;
          if (backdropTexture_) SDL_DestroyTexture(backdropTexture_);
          backdropTexture_ = nullptr;
          backdropOutput_ = {};
          break;
        default:
          input.handle(event, viewport_);
          break;
      }
    }
    if (!running) break;

    if (stats) stats->begin();
    // Ticking comes after the events and before rendering, so changes made by either show in this
    // same frame.
    scheduler.tickFrame();
    present(renderer.renderStage(stage, background_), renderer.damage());
    if (stats) stats->end(renderer.pixelsDrawn());

    // Sleep to the next frame's deadline; after falling behind, start afresh from now.
    const double interval = scheduler.frameIntervalMs();
    const double now = millis(SDL_GetPerformanceCounter());
    // With an interval of 20 and a deadline moved from 100 to 120, a frame done at 112 sleeps 8
    // ms. One done at 135 does not sleep but keeps the deadline, so following frames catch up; one
    // done at 150 is more than an interval late and restarts from 150.
    deadline += interval;
    if (deadline < now - interval) deadline = now;
    if (deadline > now) SDL_Delay(static_cast<Uint32>(deadline - now));
  }
  context.onExiting().dispatch();
  return context.exitStatus();
}

bool SdlWindow::present(const Surface& frame, const DamageList& damage) {
  if (frame.empty()) return false;
  int tw = 0, th = 0;
  if (texture_) SDL_QueryTexture(texture_, nullptr, nullptr, &tw, &th);
  // The texture must match the frame's size exactly; a new one has no content yet, hence the
  // forced repaint.
  if (!texture_ || tw != frame.width() || th != frame.height()) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 frame.width(), frame.height());
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    repaint_ = true;
  }
  // With nothing changed the window keeps its last image, and this still counts as success.
  if (damage.empty() && !repaint_) return true;
  frame.flush();
  if (repaint_) {
    SDL_UpdateTexture(texture_, nullptr, frame.row(0), frame.stride());
  } else {
    for (const PixelRect& r : damage) {
      const SDL_Rect area{r.x, r.y, r.width, r.height};
      // The source pointer starts at the rectangle's first pixel, but the pitch stays that of the
      // whole frame: for x = 10, y = 20 it is pixel 10 of row 20, and the next row lies one full
      // stride further.
      SDL_UpdateTexture(texture_, &area, frame.row(r.y) + r.x, frame.stride());
    }
  }
  repaint_ = false;
  SDL_SetRenderDrawColor(renderer_, (background_ >> 16) & 0xFF, (background_ >> 8) & 0xFF,
                         background_ & 0xFF, 0xFF);
  // SDL does not promise that the back buffer survives a present, so background, margins and frame
  // are all drawn again, even for a small damage.
  SDL_RenderClear(renderer_);
  const Rect r = viewport_.outputRect();
  const SDL_Rect dst{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                     static_cast<int>(r.height)};
  if (backdropTexture_) {
    // Only the margins: the frame covers the rest.
    const int w = static_cast<int>(backdropOutput_.width),
              h = static_cast<int>(backdropOutput_.height);
    // Left and right strips take the full height, top and bottom only the frame's width, so none
    // overlap. A 450 x 800 frame in a 1000 x 800 output has x = 275: the side strips are 275 wide,
    // starting at 0 and 725, and the other two have no height and are skipped.
    const SDL_Rect margins[] = {{0, 0, dst.x, h},
                                {dst.x + dst.w, 0, w - dst.x - dst.w, h},
                                {dst.x, 0, dst.w, dst.y},
                                {dst.x, dst.y + dst.h, dst.w, h - dst.y - dst.h}};
    for (const SDL_Rect& m : margins) {
      if (m.w > 0 && m.h > 0) SDL_RenderCopy(renderer_, backdropTexture_, &m, &m);
    }
  }
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
  return true;
}

}  // namespace pimora::platform
