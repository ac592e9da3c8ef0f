/*
 * Runs HeadlessRunner on a small stage and checks what a script, the time and frame bounds,
 * screenshots and frame statistics do. The fixture builds a Context with a ground and a button;
 * its run() parses a script, fills in the options, keeps the runner in runner_ and returns the
 * status, 0 for success and 1 when an output can't be written. Listeners are added before the run
 * and note now(), the scheduler's time, so expected times are exact script or frame times. A test
 * that runs twice does so on the same context, with whatever the first run changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/Context.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/display/Bitmap.h"
#include "platform/raster/Png.h"

namespace pimora::platform {
namespace {

constexpr std::uint32_t kTeal = 0xFF1E2C31;
constexpr std::uint32_t kPink = 0xFFFB72A9;

class HeadlessRunnerTest : public ::testing::Test {
 protected:
  // The test's name is part of the directory's name, so tests of this fixture that run side by
  // side keep their files apart.
  HeadlessRunnerTest()
      : dir_(std::filesystem::temp_directory_path() /
             ("pimora-headless-" +
              std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        context_(Paths{PIMORA_TEST_ASSETS, dir_},
                 std::make_unique<FixedDevice>(Size{360, 640}, Rect{0, 0, 360, 640}), 360, 640) {
    std::filesystem::create_directories(dir_);
    // The stand-in app: a teal ground with a 100 x 100 button at (50, 50).
    context_.stage().addChild(std::make_shared<Bitmap>(Surface::filled(360, 640, kTeal)));
    button_ = std::make_shared<Bitmap>(Surface::filled(100, 100, kPink));
    button_->setPosition(50, 50);
    // Added after the ground, so it lies on top: a click at (60, 70) hits the button, and the
    // pixel at (100, 100) shows its colour.
    context_.stage().addChild(button_);
  }
  ~HeadlessRunnerTest() override { std::filesystem::remove_all(dir_); }

  /// Runs a script with the given bounds; returns the run's status.
  int run(const std::string& script, std::optional<double> seconds = {},
          std::optional<std::uint64_t> frames = {},
          std::optional<std::filesystem::path> screenshot = {}, HeadlessOptions options = {}) {
    // The script, seconds, frames and screenshot in options are overwritten by the other
    // arguments, so a caller uses options for the remaining fields, such as fullRedraw, frameStats
    // and onFrame.
    auto error = options.script.parse(script);
    // parse() returns an error, or nothing on success. The text after << is evaluated only when
    // the expectation fails, so describe() is not called on an empty error.
    EXPECT_FALSE(error) << error->describe();
    options.seconds = seconds;
    options.frames = frames;
    options.screenshot = screenshot;
    // Kept after the run so that a test can still ask for framesRun(); the next run() replaces it.
    runner_ = std::make_unique<HeadlessRunner>(context_, std::move(options));
    return runner_->run();
  }
  double now() { return context_.scheduler().now(); }

  // Must stay above context_, whose constructor takes it: members are built in the order of their
  // declaration.
  std::filesystem::path dir_;
  Context context_;
  BitmapPtr button_;
  std::unique_ptr<HeadlessRunner> runner_;
};

TEST_F(HeadlessRunnerTest, AScriptedClickReachesItsListenerAtItsTime) {
  std::vector<double> clicks;
  std::vector<Point> stageClicks;
  Connection onButton = button_->onClick().add([&](PointerEvent&) { clicks.push_back(now()); });
  Connection onStage = context_.stage().onClick().add(
      [&](PointerEvent& e) { stageClicks.push_back(e.stagePoint()); });
  // The button covers 50 to 150 both ways, so (60, 70) hits it and (300, 600) meets only the
  // ground.
  ASSERT_EQ(run("250 click 60 70\n400 click 300 600\n"), 0);
  EXPECT_EQ(clicks, std::vector<double>{250});
  // Both bubble to the stage; only the first hit the button.
  ASSERT_EQ(stageClicks.size(), 2u);
  EXPECT_EQ(stageClicks[1], (Point{300, 600}));
  // The run ends at the script's last line, on a frame boundary of its own.
  EXPECT_EQ(now(), 400);
  // 400 ms at 60 frames a second is exactly 24 frames.
  EXPECT_EQ(runner_->framesRun(), 24u);
}

TEST_F(HeadlessRunnerTest, BoundsDecideTheLengthOfTheRun) {
  struct Case {
    const char* what;
    const char* script;
    std::optional<double> seconds;
    std::optional<std::uint64_t> frames;
    double endMs;
    std::uint64_t framesRun;
  };
  // With both bounds given, the one reached first ends the run: 30 frames take 500 ms and beat 2
  // s. The script's end counts only when neither bound is given, and a drag extends it by its
  // duration, 100 + 400 = 500 ms. For 0.51 s, 30 full frames reach 500 ms and a shorter 31st
  // covers the last 10 ms.
  const Case cases[] = {
      {"seconds", "", 2.0, {}, 2000, 120},
      {"frames", "", {}, 10, 10 * 1000.0 / 60, 10},
      {"frames before seconds", "", 2.0, 30, 500, 30},
      {"seconds before frames", "", 0.5, 300, 500, 30},
      {"a partial last frame", "", 0.51, {}, 510, 31},
      {"neither: one second", "", {}, {}, 1000, 60},
      {"the script's end", "1500 key a\n", {}, {}, 1500, 90},
      {"a drag's end", "100 drag 0 0 10 10 400\n", {}, {}, 500, 30},
      {"seconds cut the script", "1500 key a\n", 0.25, {}, 250, 15},
      {"frames outlast the script", "100 key a\n", {}, 12, 200, 12},
      {"zero seconds", "", 0.0, {}, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case gets a new context, since the clock and the frame count have to start at zero; the
    // fixture's run() would carry both on.
    Context context(Paths{PIMORA_TEST_ASSETS, dir_},
                    std::make_unique<FixedDevice>(Size{64, 64}, Rect{0, 0, 64, 64}), 64, 64);
    HeadlessOptions options;
    ASSERT_FALSE(options.script.parse(c.script));
    options.seconds = c.seconds;
    options.frames = c.frames;
    HeadlessRunner runner(context, std::move(options));
    EXPECT_EQ(runner.run(), 0) << c.what;
    // Compared with a tolerance because the frame length, 1000 / 60 ms, has no exact binary value.
    EXPECT_NEAR(context.scheduler().now(), c.endMs, 1e-9) << c.what;
    EXPECT_EQ(runner.framesRun(), c.framesRun) << c.what;
    EXPECT_EQ(context.scheduler().frameCount(), c.framesRun) << c.what;
  }
}

TEST_F(HeadlessRunnerTest, LifecycleNotificationsComeAtStartAndAtTheirScriptTimes) {
  std::vector<std::pair<std::string, double>> seen;
  Connections connections;
  connections += context_.onActivate().add([&] { seen.emplace_back("activate", now()); });
  connections += context_.onDeactivate().add([&] {
    seen.emplace_back("deactivate", now());
    // A frame now takes 200 ms, so the exit at 1200 falls between the frames at 1100 and 1300 and
    // shows that script lines don't wait for a frame.
    context_.scheduler().setFrameRate(5);  // as the app does in the background
  });
  connections +=
      context_.onKey().add([&](const std::string& key) { seen.emplace_back("key " + key, now()); });
  connections += context_.onExiting().add([&] { seen.emplace_back("exiting", now()); });
  ASSERT_EQ(run("500 deactivate\n700 key Escape\n1100 activate\n1200 exit\n1300 key a\n", 2.0), 0);
  // The first activate comes from the start of the run, not from the script. "Escape" arrives in
  // lower case, and the key at 1300 is missing because the exit comes first.
  const std::vector<std::pair<std::string, double>> expected = {{"activate", 0},
                                                                {"deactivate", 500},
                                                                {"key escape", 700},
                                                                {"activate", 1100},
                                                                {"exiting", 1200}};
  EXPECT_EQ(seen, expected);
  // exit ends the run at once.
  EXPECT_EQ(now(), 1200);
  // 30 frames to 500 ms (the deactivate comes just before the 30th), then at 5 fps: 700,
  // 900 and 1100 ms; the exit at 1200 comes before the next.
  EXPECT_EQ(runner_->framesRun(), 33u);
}

TEST_F(HeadlessRunnerTest, ADragPressesMovesEveryFrameAndReleases) {
  std::vector<std::string> events;
  auto record = [&](const char* phase) {
    // phase is captured by value because it is a parameter of record(), gone once the listener has
    // been returned; the rest lives as long as the test.
    return [&, phase](PointerEvent& e) {
      // The casts cut off fractions: the frame at 116.67 ms is logged as 116 and the one at 133.33
      // ms as 133.
      events.push_back(std::string(phase) + " " + std::to_string(static_cast<int>(now())) + " " +
                       std::to_string(static_cast<int>(e.stageX)) + "," +
                       std::to_string(static_cast<int>(e.stageY)) + (e.ctrlKey ? " ctrl" : ""));
    };
  };
  Connections c;
  c += context_.stage().onPointerDown().add(record("down"));
  c += context_.stage().onPointerMove().add(record("move"));
  c += context_.stage().onPointerUp().add(record("up"));
  ASSERT_EQ(run("100 drag 10 20 70 80 50 ctrl\n120 move 5 5\n"), 0);
  // The drag covers 60 pixels each way in 50 ms, three frames. After one frame it is a third
  // along, 10 + 20 = 30 and 20 + 20 = 40, and after two at 50,60. The move at 120 doesn't disturb
  // it, as the next drag step is still on its own line. The release follows the last move at the
  // same time, and ctrl comes only with the press.
  const std::vector<std::string> expected = {"down 100 10,20 ctrl", "move 116 30,40",
                                             "move 120 5,5",        "move 133 50,60",
                                             "move 150 70,80",      "up 150 70,80"};
  EXPECT_EQ(events, expected);

  events.clear();
  // A drag of zero duration still gives press, move and release, all at the same time.
  ASSERT_EQ(run("200 drag 1 2 3 4 0\n"), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"down 200 1,2", "move 200 3,4", "up 200 3,4"}));
}

TEST_F(HeadlessRunnerTest, GesturesAndKeysReachTheStage) {
  std::vector<GestureEvent> gestures;
  Connections c;
  // The three signals carry the same event type, so one listener can record them in a single list
  // in order of arrival.
  for (auto* signal :
       {&context_.stage().onZoom(), &context_.stage().onPan(), &context_.stage().onSwipe()}) {
    c += signal->add([&](GestureEvent& e) { gestures.push_back(e); });
  }
  ASSERT_EQ(run("10 pan 5 6\n20 move 70 80\n30 zoom 1.5 100 200\n40 pan 20 -10\n50 swipe up\n"), 0);
  // Five script lines give four gestures, because "move" is a pointer event.
  ASSERT_EQ(gestures.size(), 4u);
  // Before any pointer event, pans and swipes happen at the stage centre.
  EXPECT_EQ(gestures[0].kind, GestureKind::Pan);
  EXPECT_EQ(gestures[0].stagePoint(), (Point{180, 320}));
  EXPECT_EQ(gestures[0].dx, 5);
  EXPECT_EQ(gestures[0].dy, 6);
  EXPECT_EQ(gestures[1].kind, GestureKind::Zoom);
  EXPECT_EQ(gestures[1].scale, 1.5);
  EXPECT_EQ(gestures[1].stagePoint(), (Point{100, 200}));
  EXPECT_EQ(gestures[2].kind, GestureKind::Pan);
  // The pan happens where the move at 20 ms left the pointer; the zoom at (100, 200) in between
  // didn't shift it.
  EXPECT_EQ(gestures[2].stagePoint(), (Point{70, 80}));
  EXPECT_EQ(gestures[2].dy, -10);
  EXPECT_EQ(gestures[3].kind, GestureKind::Swipe);
  EXPECT_EQ(gestures[3].direction, SwipeDirection::Up);
  EXPECT_EQ(gestures[3].target, button_.get()) << "the swipe is dispatched at the pointer";
}

TEST_F(HeadlessRunnerTest, AWheelScrollsWhatTakesItOrElseZooms) {
  std::vector<std::string> seen;
  Connections c;
  c += button_->onWheel().add([&](GestureEvent& e) {
    seen.push_back("button wheel " + std::to_string(e.notches));
    // Stopping the event is what marks the turn as taken; without this line the turn over the
    // button would zoom as well.
    e.stopPropagation();
  });
  c += context_.stage().onZoom().add(
      [&](GestureEvent& e) { seen.push_back("zoom " + std::to_string(e.scale)); });
  // A turn over the button is the button's; elsewhere it zooms; no turn does nothing.
  ASSERT_EQ(run("10 wheel 2 100 100\n20 wheel -1 300 500\n30 wheel 0 300 500\n"), 0);
  // One notch back divides the scale by 1.1, and 1 / 1.1 prints as 0.909091.
  EXPECT_EQ(seen, (std::vector<std::string>{"button wheel 2.000000", "zoom 0.909091"}));
}

TEST_F(HeadlessRunnerTest, ScreenshotsShowTheFrameOfTheirMoment) {
  // The button turns teal at 55 ms, between the frames at 50 and 66.7 ms.
  Connection timeout = context_.scheduler().setTimeout(55, [&] {
    // The rectangle is in the surface's own coordinates, so it starts at 0,0 although the button
    // stands at (50, 50).
    button_->surface().fillRect({0, 0, 100, 100}, kTeal);
    button_->invalidate();
  });
  const auto early = dir_ / "early.png", at55 = dir_ / "at55.png", last = dir_ / "last.png";
  // The second screenshot is due at the same 55 ms as the timer and must already show its change,
  // without waiting for the frame at 66.7 ms. The last one is taken at the end of the run, at 100
  // ms.
  ASSERT_EQ(run("20 screenshot " + early.string() + "\n55 screenshot " + at55.string() + "\n", 0.1,
                {}, last),
            0);
  for (const auto& [file, buttonColour] :
       {std::pair{early, kPink}, std::pair{at55, kTeal}, std::pair{last, kTeal}}) {
    auto png = readPng(file);
    ASSERT_TRUE(png) << file;
    EXPECT_EQ(png->width(), 360);
    EXPECT_EQ(png->height(), 640);
    // (5, 5) lies outside the button and shows the ground; (100, 100) lies inside it.
    EXPECT_EQ(png->getPixel(5, 5), kTeal) << file;
    EXPECT_EQ(png->getPixel(100, 100), buttonColour) << file;
  }
}

TEST_F(HeadlessRunnerTest, AnUnwritableScreenshotFailsTheRun) {
  const auto missing = dir_ / "no" / "such" / "dir" / "out.png";
  // The runner doesn't create missing directories: the write fails, the status is 1 and no file
  // appears.
  EXPECT_EQ(run("", 0.05, {}, missing), 1);
  EXPECT_FALSE(std::filesystem::exists(missing));
  // Without any frame (zero frames), the screenshot still shows the stage.
  EXPECT_EQ(run("", {}, 0, dir_ / "zero.png"), 0);
  auto png = readPng(dir_ / "zero.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->getPixel(100, 100), kPink);
}

TEST_F(HeadlessRunnerTest, ADroppedFileIsReportedWithItsPathAtItsTime) {
  std::vector<std::pair<std::string, double>> seen;
  Connections connections;
  connections += context_.onFileDropped().add(
      [&](const std::filesystem::path& file) { seen.emplace_back(file.string(), now()); });
  // The paths are reported just as the script spells them, so a relative one stays relative.
  ASSERT_EQ(run("300 drop pages/cat.png\n600 drop /tmp/dog.svg\n", 1.0), 0);
  const std::vector<std::pair<std::string, double>> expected = {{"pages/cat.png", 300},
                                                                {"/tmp/dog.svg", 600}};
  EXPECT_EQ(seen, expected);
  InputScript script;
  // A returned error means refusal, so these expect true: "drop" takes exactly one path.
  EXPECT_TRUE(script.parse("100 drop\n"));
  EXPECT_TRUE(script.parse("100 drop a.png b.png\n"));
}

/// The lines of a frame statistics file after its header, as numbers.
std::vector<std::vector<long long>> statLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, "# frame cpu_us wall_us pixels");
  std::vector<std::vector<long long>> lines;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::vector<long long> numbers;
    // Reading stops at the first field that isn't a number, so a malformed line comes out short
    // and fails the caller's check for four fields.
    for (long long n; fields >> n;) numbers.push_back(n);
    lines.push_back(numbers);
  }
  return lines;
}

TEST_F(HeadlessRunnerTest, FrameStatisticsGiveEachFramesTimesAndPixelsDrawn) {
  const std::int64_t whole = 360 * 640;
  // The button moves 10 pixels right in the third frame (33.3 to 50 ms): its old and new places
  // with the renderer's margin of 2 are drawn, x 48 to 162, y 48 to 152. The second run
  // draws whole frames.
  struct Case {
    bool fullRedraw;
    std::vector<std::int64_t> pixels;
  };
  // The first frame draws the whole stage, and a frame without changes draws nothing. The move
  // costs 162 - 48 = 114 by 152 - 48 = 104 pixels, one area around both places.
  const Case cases[] = {{false, {whole, 0, 114 * 104, 0, 0}},
                        {true, {whole, whole, whole, whole, whole}}};
  // The timer fires once, in the first run, whose five frames last 83.3 ms; in the second run the
  // button already stands at 60.
  Connection move = context_.scheduler().setTimeout(40, [&] { button_->setX(60); });
  for (const Case& c : cases) {
    HeadlessOptions options;
    options.fullRedraw = c.fullRedraw;
    options.frameStats = dir_ / "stats.txt";
    std::vector<std::int64_t> seen;
    options.onFrame = [&](std::uint64_t frame, const Renderer& renderer) {
      // Frames are numbered from 1, and seen holds the earlier ones at this point.
      EXPECT_EQ(frame, seen.size() + 1);
      seen.push_back(renderer.pixelsDrawn());
    };
    ASSERT_EQ(run("", {}, 5, {}, std::move(options)), 0);
    EXPECT_EQ(seen, c.pixels) << "full redraw: " << c.fullRedraw;
    const auto lines = statLines(dir_ / "stats.txt");
    // Both runs write the same file, so five lines also show that the second run replaced the
    // first one's text.
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i].size(), 4u);
      EXPECT_EQ(lines[i][0], static_cast<long long>(i + 1));
      // Times depend on the machine, so they are only required not to be negative, while pixel
      // counts are exact.
      EXPECT_GE(lines[i][1], 0);
      EXPECT_GE(lines[i][2], 0);
      EXPECT_EQ(lines[i][3], c.pixels[i]) << "frame " << i + 1;
    }
  }
}

TEST_F(HeadlessRunnerTest, AnUnwritableFrameStatisticsFileFailsTheRunBeforeItStarts) {
  HeadlessOptions options;
  options.frameStats = dir_ / "no" / "such" / "dir" / "stats.txt";
  int frames = 0;
  // Counts rendered frames; a count of zero shows that the file is tried before the first one.
  options.onFrame = [&](std::uint64_t, const Renderer&) { ++frames; };
  EXPECT_EQ(run("", {}, 3, {}, std::move(options)), 1);
  EXPECT_EQ(frames, 0);
}

}  // namespace
}  // namespace pimora::platform
