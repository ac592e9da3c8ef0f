// A long session with the real app, drawn once whole every frame and once only where it
// changed: every frame must come out the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Pimora.h"
#include "app/support/AppTestSupport.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/raster/Png.h"

namespace pimora::testing {
namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;

// At 360 x 640 (k = 0.5): open the first picture of the gallery, close the tutorial's tip,
// paint, zoom and pan, paint zoomed, zoom back, scroll the palette, autofill all five
// colours of the picture (the last one celebrates), back to the gallery and scroll it.
constexpr const char* kSession = R"(
1500 click 90 125
4200 click 180 225
5000 drag 80 320 280 340 2500
8000 zoom 1.6 180 320
8300 pan 25 -15
8600 drag 120 300 220 330 1500
10500 zoom 0.625 180 320
11000 drag 300 600 60 600 600
12000 click 273 36
15500 click 273 36
19000 click 273 36
22500 click 273 36
26000 click 273 36
36000 click 42 36
40000 drag 180 500 180 200 800
42000 exit
)";

std::uint64_t frameHash(const platform::Surface& frame) {
  std::uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < frame.height(); ++y) {
    const std::uint32_t* row = frame.row(y);
    for (int x = 0; x < frame.width(); ++x) h = (h ^ row[x]) * 1099511628211ull;
  }
  return h;
}

class IncrementalSessionTest : public AppTest {
 protected:
  /// Runs the session from an empty storage directory with fresh managers.
  void runSession(bool fullRedraw,
                  std::function<void(std::uint64_t, const platform::Renderer&)> onFrame) {
    endApp();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir(), ignored)) {
      std::filesystem::remove_all(entry.path(), ignored);
    }
    makeContext(kWidth, kHeight, PIMORA_TEST_ASSETS);
    stage().addChild(std::make_shared<Pimora>());
    platform::HeadlessOptions options;
    ASSERT_FALSE(options.script.parse(kSession, "session"));
    options.fullRedraw = fullRedraw;
    options.onFrame = std::move(onFrame);
    platform::HeadlessRunner runner(context(), std::move(options));
    EXPECT_EQ(runner.run(), 0);
  }
};

TEST_F(IncrementalSessionTest, EveryFrameEqualsTheWholeRedraw) {
  std::vector<std::uint64_t> whole;
  std::int64_t wholePixels = 0;
  runSession(true, [&](std::uint64_t, const platform::Renderer& renderer) {
    whole.push_back(frameHash(renderer.frame()));
    wholePixels += renderer.pixelsDrawn();
  });
  ASSERT_GT(whole.size(), 2000u);

  std::uint64_t frames = 0, firstDifferent = 0, overBackdrop = 0;
  std::int64_t pixels = 0;
  std::string damage;
  runSession(false, [&](std::uint64_t frame, const platform::Renderer& renderer) {
    frames = frame;
    pixels += renderer.pixelsDrawn();
    overBackdrop = renderer.backdropsReused();
    if (firstDifferent || frame > whole.size()) return;
    if (frameHash(renderer.frame()) == whole[frame - 1]) return;
    firstDifferent = frame;
    for (const platform::PixelRect& r : renderer.damage()) {
      damage += " " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                std::to_string(r.width) + "x" + std::to_string(r.height);
    }
    const auto path = std::filesystem::path(::testing::TempDir()) / "incremental-frame.png";
    platform::writePng(renderer.frame(), path, 1);
    ADD_FAILURE() << "frame " << frame << " differs from the whole redraw; damage:" << damage
                  << "; the frame is in " << path;
  });
  EXPECT_EQ(frames, whole.size());
  EXPECT_EQ(firstDifferent, 0u);
  // Drawing only what changed draws much less over the session, and most frames (the board's
  // pulse) are drawn from the pulsing region up over the pixels kept under it.
  EXPECT_LT(pixels * 3, wholePixels);
  EXPECT_GT(overBackdrop * 2, frames);
}

}  // namespace
}  // namespace pimora::testing
