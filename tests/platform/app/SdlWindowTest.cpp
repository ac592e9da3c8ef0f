/*
 * Exercises the SDL window from two sides. Plain functions that judge a video driver name or a
 * window event are checked by tables, without opening a window. The other tests open a real window
 * on whatever driver SDL_VIDEODRIVER names and are skipped when it isn't set. They follow one
 * order: open the window, create its device, read sizes from the device, move it into a Context,
 * and let run() loop until a quit event that a timer has pushed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/Context.h"
#include "platform/app/SdlDevice.h"
#include "platform/app/SdlWindow.h"
#include "platform/app/StageSize.h"
#include "platform/app/WindowGeometry.h"
#include "platform/display/Bitmap.h"

namespace pimora::platform {
namespace {

TEST(SdlWindow, RefusesTheOffScreenFallbackNobodyAskedFor) {
  struct Case {
    const char* driver;
    const char* requested;
    bool refused;
  };
  // A null request and an empty one both count as not having asked, so "offscreen" and "dummy" are
  // refused for them. Naming the same driver explicitly makes it acceptable, and drivers with a
  // real display pass without a request.
  const Case cases[] = {
      {"offscreen", nullptr, true}, {"dummy", "", true},     {"offscreen", "offscreen", false},
      {"dummy", "dummy", false},    {"x11", nullptr, false}, {"wayland", nullptr, false},
  };
  for (const Case& c : cases) {
    const std::string problem = unwantedDriverProblem(c.driver, c.requested);
    EXPECT_EQ(!problem.empty(), c.refused) << c.driver;
    if (c.refused) {
      EXPECT_NE(problem.find("--headless"), std::string::npos);
    }
  }
}

// The answer has three states: true for foreground, false for background, and no value when the
// event says nothing about it. Focus changes belong to the last group, so an app that is visible
// behind another window keeps running as before.
TEST(SdlWindow, OnlyMinimisingOrHidingSendsTheAppToTheBackground) {
  struct Case {
    SDL_WindowEventID event;
    std::optional<bool> foreground;
  };
  const Case cases[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, std::nullopt}, {SDL_WINDOWEVENT_FOCUS_GAINED, std::nullopt},
      {SDL_WINDOWEVENT_MINIMIZED, false},         {SDL_WINDOWEVENT_HIDDEN, false},
      {SDL_WINDOWEVENT_RESTORED, true},           {SDL_WINDOWEVENT_SHOWN, true},
      {SDL_WINDOWEVENT_MAXIMIZED, true},          {SDL_WINDOWEVENT_MOVED, std::nullopt},
      {SDL_WINDOWEVENT_LEAVE, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(foregroundAfter(c.event), c.foreground) << "window event " << int(c.event);
  }
}

/// The frame loop on SDL's dummy video driver (the test environment asks for it).
TEST(SdlWindow, RunsFramesOnRealTimeUntilQuit) {
  if (!SDL_getenv("SDL_VIDEODRIVER")) GTEST_SKIP() << "needs SDL_VIDEODRIVER (dummy)";
  WindowOptions options;
  options.size = Size{90, 160};
  std::string error;
  auto window = SdlWindow::open(options, error);
  ASSERT_TRUE(window) << error;
  auto device = window->createDevice();
  EXPECT_EQ(device->fullScreenSize(), (Size{90, 160}));
  EXPECT_EQ(device->visibleBounds(), (Rect{0, 0, 90, 160}));
  EXPECT_FALSE(device->osDescription().empty());
  device->setFullScreen(true);
  EXPECT_TRUE(device->fullScreen());
  // The stage size has to be read here, because the device is moved into the context next and the
  // local pointer is empty after that.
  EXPECT_EQ(portraitStageSize(*device), (Size{90, 160}));

  Context context(Paths{PIMORA_TEST_ASSETS, "/tmp"}, std::move(device), 90, 160);
  context.stage().addChild(std::make_shared<Bitmap>(Surface::filled(90, 160, 0xFF1E2C31)));
  // The handlers below capture this list by reference. It is declared before the connections, so
  // it is destroyed after them.
  std::vector<std::string> seen;
  Connections c;
  c += context.onActivate().add([&] { seen.push_back("activate"); });
  c += context.onDeactivate().add([&] { seen.push_back("deactivate"); });
  c += context.onKey().add([&](const std::string& key) { seen.push_back("key " + key); });
  c += context.onExiting().add([&] { seen.push_back("exiting"); });
  c += context.stage().onPointerDown().add([&](PointerEvent& e) {
    seen.push_back("down " + std::to_string(static_cast<int>(e.stageX)) + "," +
                   std::to_string(static_cast<int>(e.stageY)));
  });

  // Events as the system would send them, 100 ms of app time after the start.
  Connection script = context.scheduler().setTimeout(100, [] {
    // SDL copies an event when it is pushed, so one variable can serve for all of them. It is
    // cleared before each reuse because SDL_Event is a union, and fields left from the previous
    // kind would show up in the next.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 40;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;  // the background (losing focus was not)
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_HIDDEN;  // already in the background: no repeat
    SDL_PushEvent(&e);
    e = {};
    // Quit goes in last, so the events queued before it are handled first and appear in the list
    // ahead of "exiting".
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  });
  const Uint64 start = SDL_GetTicks64();
  EXPECT_EQ(window->run(context), 0);
  const Uint64 elapsed = SDL_GetTicks64() - start;

  // Six events were pushed but fewer entries are expected: losing focus adds nothing, and hiding
  // after minimising adds no second "deactivate". The "activate" at the front comes from the start
  // of the run, not from a pushed event.
  EXPECT_EQ(seen, (std::vector<std::string>{"activate", "key escape", "down 30,40", "deactivate",
                                            "exiting"}));
  // The clock followed real time, in frames paced at 60 a second.
  EXPECT_GE(context.scheduler().now(), 100);
  // The timer waits 100 ms of app time; the bound on real time is 10 ms looser to allow for clock
  // rounding.
  EXPECT_GE(elapsed, 90u);
  EXPECT_GE(context.scheduler().frameCount(), 4u);
  // The upper bound catches a loop that spins without pacing. For 100 ms of real time it allows
  // 100 * 60 / 1000 = 6 frames plus 3 spare.
  EXPECT_LE(context.scheduler().frameCount(), elapsed * 60 / 1000 + 3);
}

TEST(SdlWindow, OpensAtTheRememberedSizeNeverBelowTheMinimumAndAsksForRealPixels) {
  if (!SDL_getenv("SDL_VIDEODRIVER")) GTEST_SKIP() << "needs SDL_VIDEODRIVER (dummy)";
  std::string error;
  // The video subsystem is started just long enough to read the usable area of display 0. The
  // expected minimum is worked out from that area, so the test holds for whatever desktop size the
  // driver reports.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const Rect usable = SdlDevice::usableDisplayBounds(0);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  const Size readable{540, 960};
  const Size minimum = minimumWindowSize(readable, usable);
  struct Case {
    const char* what;
    std::optional<Size> size;
    std::optional<WindowGeometry> remembered;
    Size opened;
    Size smallest;
  };
  // Remembered sizes are raised to the minimum in each dimension on its own: with a minimum of
  // 540x960, a remembered 600x700 opens at 600x960. An explicitly requested size wins over both
  // the remembered one and the minimum.
  const Case cases[] = {
      {"remembered smaller than the minimum: raised", std::nullopt,
       WindowGeometry{{10, 20, 300, 400}}, minimum, minimum},
      {"remembered and larger",
       std::nullopt,
       WindowGeometry{{10, 20, 600, 700}},
       {600, std::max(700.0, minimum.height)},
       minimum},
      {"asked for a small size: the minimum comes down to it",
       Size{90, 160},
       WindowGeometry{{10, 20, 600, 700}},
       {90, 160},
       {90, 160}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowOptions options;
    options.size = c.size;
    options.remembered = c.remembered;
    options.minimumSize = readable;
    auto window = SdlWindow::open(options, error);
    ASSERT_TRUE(window) << error;
    int w = 0, h = 0;
    SDL_GetWindowSize(window->window(), &w, &h);
    EXPECT_EQ((Size{static_cast<double>(w), static_cast<double>(h)}), c.opened);
    SDL_GetWindowMinimumSize(window->window(), &w, &h);
    EXPECT_EQ((Size{static_cast<double>(w), static_cast<double>(h)}), c.smallest);
    EXPECT_NE(SDL_GetWindowFlags(window->window()) & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
    // What it would remember now: the size it opened at, not maximised.
    const WindowGeometry now = window->geometry();
    EXPECT_EQ((Size{now.normal.width, now.normal.height}), c.opened);
    EXPECT_FALSE(now.maximized);
  }
}

// The window is wider than 9:16, so the frame is a column of 160 * 9 / 16 = 90 in the middle,
// starting at (300 - 90) / 2 = 105. The backdrop callback is given the full output size and that
// column.
TEST(SdlWindow, AWideWindowAsksTheBackdropForWhatLiesAroundTheFrame) {
  if (!SDL_getenv("SDL_VIDEODRIVER")) GTEST_SKIP() << "needs SDL_VIDEODRIVER (dummy)";
  WindowOptions options;
  options.size = Size{300, 160};
  std::string error;
  auto window = SdlWindow::open(options, error);
  ASSERT_TRUE(window) << error;
  auto device = window->createDevice();
  EXPECT_EQ(device->fullScreenSize(), (Size{300, 160}));
  EXPECT_EQ(device->visibleBounds(), (Rect{105, 0, 90, 160}));
  const Size stage = portraitStageSize(*device);
  EXPECT_EQ(stage, (Size{90, 160}));

  Context context(Paths{PIMORA_TEST_ASSETS, "/tmp"}, std::move(device), 90, 160);
  std::vector<std::pair<Size, Rect>> asked;
  // The callback records its arguments and returns a surface as large as the whole output, not
  // just the two side strips.
  window->setBackdrop([&](Size output, Rect frame) {
    asked.emplace_back(output, frame);
    return Surface::filled(static_cast<int>(output.width), static_cast<int>(output.height),
                           0xFF336699);
  });
  Connection quit = context.scheduler().setTimeout(50, [] {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  });
  EXPECT_EQ(window->run(context), 0);
  // Painted once for the window's size, not again every frame.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, (Size{300, 160}));
  EXPECT_EQ(asked[0].second, (Rect{105, 0, 90, 160}));
  // Without at least two frames, a single call to the backdrop would prove nothing about repeats.
  EXPECT_GE(context.scheduler().frameCount(), 2u);
}

}  // namespace
}  // namespace pimora::platform
