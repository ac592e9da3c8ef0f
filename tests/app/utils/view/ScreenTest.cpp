#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/support/AppTestSupport.h"
#include "app/support/TestScreen.h"
#include "platform/display/Renderer.h"
#include "utils/view/Screen.h"

namespace pimora {
namespace {

using testing::AppTest;
using testing::TestScreen;

constexpr std::uint32_t kPieceColor = 0xFF336699;

class ScreenTest : public AppTest {
 protected:
  /// A screen on a stage of the given size, with a background piece of the given size.
  std::shared_ptr<TestScreen> screenOn(int stageW, int stageH, int pieceW, int pieceH) {
    testing::writeBackgroundPiece(assets_.path(), pieceW, pieceH);
    makeContext(stageW, stageH, assets_.path());
    ScaleManager::setupScaleManager(stageW, stageH);
    auto screen = std::make_shared<TestScreen>();
    stage().addChild(screen);
    return screen;
  }

  testing::TempDir assets_;
};

struct CoverCase {
  int stageW, stageH, pieceW, pieceH;
};

TEST_F(ScreenTest, BackgroundCoversTheStageWithTheOverflowSplitEvenly) {
  const CoverCase cases[] = {
      {720, 1280, 720, 1280},   // the design
      {1080, 1920, 720, 1280},  // a larger 9:16 phone
      {1200, 1600, 720, 1280},  // tablet: width decides, height overflows
      {600, 1280, 720, 1280},   // narrow phone: height decides, width overflows
      {750, 1334, 800, 1000},   // a wider piece than the stage
      {1125, 2436, 720, 1280},  // a tall phone
  };
  for (const CoverCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.stageW) + "x" + std::to_string(c.stageH) + " piece " +
                 std::to_string(c.pieceW) + "x" + std::to_string(c.pieceH));
    auto screen = screenOn(c.stageW, c.stageH, c.pieceW, c.pieceH);
    const auto& bkgn = screen->background();
    ASSERT_NE(bkgn, nullptr);
    EXPECT_EQ(screen->getChildAt(0), bkgn);
    EXPECT_DOUBLE_EQ(bkgn->scaleX(), 1) << "drawn at the cover scale, not stretched";

    const double scale = std::max(double(c.stageW) / c.pieceW, double(c.stageH) / c.pieceH);
    EXPECT_NEAR(bkgn->surface().width(), c.pieceW * scale, 1.0);
    EXPECT_NEAR(bkgn->surface().height(), c.pieceH * scale, 1.0);

    const platform::Rect b = bkgn->getBounds(screen.get());
    EXPECT_LE(b.x, 0);
    EXPECT_LE(b.y, 0);
    EXPECT_GE(b.right(), c.stageW);
    EXPECT_GE(b.bottom(), c.stageH);
    EXPECT_LE(std::abs(-b.x - (b.right() - c.stageW)), 1.0) << "left and right overflow";
    EXPECT_LE(std::abs(-b.y - (b.bottom() - c.stageH)), 1.0) << "top and bottom overflow";
    EXPECT_EQ(b.x, std::floor(b.x)) << "placed on whole pixels";
    EXPECT_EQ(b.y, std::floor(b.y));

    // Every corner of the frame shows the piece.
    platform::Renderer renderer;
    const platform::Surface& frame = renderer.renderStage(stage(), 0xFF000000);
    for (auto [x, y] : {std::pair{0, 0},
                        {c.stageW - 1, 0},
                        {0, c.stageH - 1},
                        {c.stageW - 1, c.stageH - 1},
                        {c.stageW / 2, c.stageH / 2}}) {
      EXPECT_EQ(frame.getPixel(x, y), kPieceColor) << "at " << x << "," << y;
    }
  }
}

TEST_F(ScreenTest, TheScreenIsClippedToTheStage) {
  auto screen = screenOn(1200, 1600, 720, 1280);
  ASSERT_TRUE(screen->clipRect().has_value());
  EXPECT_EQ(*screen->clipRect(), (platform::Rect{0, 0, 1200, 1600}));
  // The overflowing background does not widen the screen.
  const platform::Rect bounds = screen->getBounds(&stage());
  EXPECT_DOUBLE_EQ(bounds.width, 1200);
  EXPECT_DOUBLE_EQ(bounds.height, 1600);
}

TEST_F(ScreenTest, DisposalReleasesTheBackgroundAndTheSignals) {
  auto screen = screenOn(720, 1280, 720, 1280);
  const platform::BitmapPtr bkgn = screen->background();
  ASSERT_NE(bkgn, nullptr);
  int late = 0;
  screen->onSignalInitComplete().add([&] { ++late; }).release();

  stage().removeChild(screen.get());
  EXPECT_TRUE(screen->disposed());
  EXPECT_TRUE(bkgn->surface().empty()) << "pixels released";
  EXPECT_EQ(bkgn->parent(), nullptr);
  EXPECT_EQ(screen->numChildren(), 0);
  EXPECT_EQ(screen->onSignalInitComplete().numListeners(), 0u);
  screen->dispose();  // a second dispose is harmless
  EXPECT_EQ(late, 0);
}

TEST_F(ScreenTest, AMissingBackgroundPieceLeavesTheScreenEmpty) {
  makeContext(720, 1280, assets_.path());  // no Bkgn.svg written
  auto screen = std::make_shared<TestScreen>();
  int completed = 0;
  screen->onSignalInitComplete().add([&] { ++completed; }).release();
  stage().addChild(screen);
  EXPECT_EQ(screen->background(), nullptr);
  EXPECT_EQ(screen->numChildren(), 0);
  EXPECT_EQ(completed, 1) << "the set-up still completes";
}

}  // namespace
}  // namespace pimora
