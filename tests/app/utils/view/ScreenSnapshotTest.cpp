// A screen sliding away is drawn from a picture of itself, exactly as it looked.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/support/AppTestSupport.h"
#include "platform/anim/Ease.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/display/Renderer.h"
#include "utils/view/Activity.h"
#include "utils/view/content/Intent.h"

namespace pimora {
namespace {

using testing::AppTest;

constexpr int kW = 720, kH = 1280;
constexpr std::uint32_t kBackground = 0xFF000000;

platform::BitmapPtr filled(int w, int h, std::uint32_t argb, double x = 0, double y = 0) {
  auto b = std::make_shared<platform::Bitmap>(platform::Surface::filled(w, h, argb));
  b->setPosition(x, y);
  return b;
}

class ScreenSnapshotTest : public AppTest {
 protected:
  ScreenSnapshotTest() {
    makeContext(kW, kH, assets_.path());
    ScaleManager::setupScaleManager(kW, kH);
    whole_.setFullRedraw(true);
    // What the leaving screen slides off: a few translucent pieces.
    auto below = std::make_shared<platform::Container>();
    below->addChild(filled(kW, kH, 0xFF203040));
    below->addChild(filled(300, 200, 0x80FF8000, 40.5, 100));
    stage().addChild(below);
  }

  /// A screen leaving to the right in a second: an opaque background (when `opaque`) under a
  /// faded group of two pieces, a round-clipped picture and a bitmap that keeps changing.
  std::shared_ptr<Activity> leavingScreen(bool opaque) {
    auto screen = std::make_shared<Activity>();
    screen->setIntent(std::make_shared<Intent>(
        nullptr, "test.Activity", TransitionVO{},
        TransitionVO(TransitionDirection::LEFT_TO_RIGHT, platform::eases::quintInOut)));
    auto bkgn = filled(kW, kH, opaque ? 0xFF446688 : 0xC0446688);
    bkgn->setOpaque(opaque);
    screen->addChild(bkgn);
    auto faded = std::make_shared<platform::Container>();
    faded->setAlpha(0.9);
    faded->addChild(filled(200, 100, 0xFF00FF00));
    faded->addChild(filled(100, 100, 0x80FF00FF, 150, 30));
    faded->setPosition(10.25, 300.5);
    screen->addChild(faded);
    auto round = std::make_shared<platform::Container>();
    round->setClipRect(platform::Rect{0, 0, 160, 160});
    round->setClipShape(platform::ClipShape::Ellipse);
    round->addChild(filled(160, 160, 0xFFFFFF00));
    round->setPosition(400.5, 600);
    screen->addChild(round);
    changing_ = filled(50, 50, 0xFF0000FF, 600, 1100);
    screen->addChild(changing_);
    stage().addChild(screen);
    return screen;
  }

  /// Draws a frame both ways; the first pixel where they differ, if any.
  std::string frame() {
    const platform::Surface& a = incremental_.renderStage(stage(), kBackground);
    const platform::Surface& b = whole_.renderStage(stage(), kBackground);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (a.getPixel(x, y) != b.getPixel(x, y)) {
          return std::to_string(x) + "," + std::to_string(y);
        }
      }
    }
    return {};
  }

  testing::TempDir assets_;
  platform::Renderer incremental_;
  platform::Renderer whole_;
  platform::BitmapPtr changing_;
};

TEST_F(ScreenSnapshotTest, ALeavingScreenSlidesAwayAsItLookedAndEveryFrameIsExact) {
  auto screen = leavingScreen(true);
  ASSERT_EQ(frame(), "");
  const platform::Surface looked = incremental_.frame().clone();
  const std::size_t pieces = screen->numChildren();
  screen->doTransitionOut();
  for (int n = 1; screen->parent() && n <= 70; ++n) {
    scheduler().runFor(1000.0 / 60);
    // What still changes inside the leaving screen no longer shows.
    changing_->surface().fillRect(platform::Rect{0, 0, 50, 50}, 0xFF000000u | n * 3);
    changing_->invalidate();
    ASSERT_EQ(frame(), "") << "frame " << n << " at " << screen->x();
    if (!screen->parent()) break;
    ASSERT_EQ(screen->numChildren(), pieces + 1);
    const auto snapshot = screen->getChildAt(static_cast<int>(pieces));
    EXPECT_EQ(snapshot->name(), "snapshot");
    const int shift = static_cast<int>(screen->x());
    for (auto [x, y] : {std::pair{5, 5}, {20, 310}, {480, 680}, {610, 1110}, {715, 1275}}) {
      if (x + shift >= kW) continue;
      ASSERT_EQ(incremental_.frame().getPixel(x + shift, y), looked.getPixel(x, y))
          << "frame " << n << ", screen pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(screen->parent(), nullptr) << "gone at the end of the slide";
}

TEST_F(ScreenSnapshotTest, AScreenThatDoesNotCoverTheStageIsDrawnAsItIs) {
  auto screen = leavingScreen(false);
  ASSERT_EQ(frame(), "");
  const std::size_t pieces = screen->numChildren();
  screen->doTransitionOut();
  for (int n = 1; n <= 30; ++n) {
    scheduler().runFor(1000.0 / 60);
    ASSERT_EQ(frame(), "") << "frame " << n;
  }
  EXPECT_EQ(screen->numChildren(), pieces) << "no picture over a screen one sees through";
}

}  // namespace
}  // namespace pimora
