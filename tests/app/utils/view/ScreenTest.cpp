/*
 * Checks how a screen gets, shows and gives up its background on stages of various shapes. Putting
 * a screen on the stage runs its set-up, so the tests write the background piece and make the
 * context first, then read the screen straight after adding it. A visible screen has its
 * background at that point, while a hidden one gets it with the next scheduler frame or when it is
 * shown. Results are read both from the display objects and from frames drawn by a renderer, and
 * the last test compares the screens' pixels with a separate drawing of the same piece.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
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

// Opaque form of the #336699 fill that the hand-written SVG below uses. The two must change
// together, or the pixel checks beside the red bars fail.
constexpr std::uint32_t kPieceColor = 0xFF336699;

class ScreenTest : public AppTest {
 protected:
  /// A screen on a stage of the given size, with a background piece of the given size.
  std::shared_ptr<TestScreen> screenOn(int stageW, int stageH, int pieceW, int pieceH) {
    // The piece is on disk before the context that reads it is made, and the scale is set before
    // the screen joins the stage. The screen comes back already set up, so callers can use its
    // background at once. Calling this again replaces the context, which is how one test goes
    // through several stage sizes.
    testing::writeBackgroundPiece(assets_.path(), pieceW, pieceH);
    makeContext(stageW, stageH, assets_.path());
    ScaleManager::setupScaleManager(stageW, stageH);
    auto screen = std::make_shared<TestScreen>();
    stage().addChild(screen);
    return screen;
  }

  testing::TempDir assets_;
};

// Stage and piece sizes in pixels. The cover scale is the larger of stageW / pieceW and stageH /
// pieceH, so the piece fills the stage both ways and may overflow one of them. For a 1200x1600
// stage and a 720x1280 piece that is max(1.67, 1.25) = 1.67, giving a height of about 2133, of
// which 1600 shows.
struct CoverCase {
  int stageW, stageH, pieceW, pieceH;
};

TEST_F(ScreenTest, BackgroundIsThePartOfThePieceTheStageShows) {
  const CoverCase cases[] = {
      {720, 1280, 720, 1280},   // the design
      {1080, 1920, 720, 1280},  // a larger 9:16 phone
      {1200, 1600, 720, 1280},  // tablet: width decides, height overflows
      {600, 1280, 720, 1280},   // narrow phone: height decides, width overflows
      {750, 1334, 800, 1000},   // a wider piece than the stage
      {1125, 2436, 720, 1280},  // a tall phone
      {1080, 2340, 720, 1280},  // the cover scale leaves the piece's last column part covered
  };
  for (const CoverCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.stageW) + "x" + std::to_string(c.stageH) + " piece " +
                 std::to_string(c.pieceW) + "x" + std::to_string(c.pieceH));
    auto screen = screenOn(c.stageW, c.stageH, c.pieceW, c.pieceH);
    const auto& bkgn = screen->background();
    ASSERT_NE(bkgn, nullptr);
    EXPECT_EQ(screen->getChildAt(0), bkgn);
    EXPECT_DOUBLE_EQ(bkgn->scaleX(), 1) << "drawn at the cover scale, not stretched";
    EXPECT_EQ(bkgn->getBounds(screen.get()),
              (platform::Rect{0, 0, double(c.stageW), double(c.stageH)}));
    EXPECT_TRUE(bkgn->opaque()) << "an opaque piece cut to the stage is opaque to its edges";

    // Every corner of the frame shows the piece.
    platform::Renderer renderer;
    // The stage is cleared to black, which differs from the piece's colour, so a corner the
    // background failed to reach would show up. The frame is a reference to the renderer's own
    // surface, so the renderer has to stay alive while it is read.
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

TEST_F(ScreenTest, AnOverflowingPieceShowsItsMiddle) {
  // A piece with a red cross through its middle, on stages it overflows across and down.
  for (const CoverCase& c : {CoverCase{600, 1280, 720, 1280}, CoverCase{1200, 1600, 720, 1280}}) {
    SCOPED_TRACE(std::to_string(c.stageW) + "x" + std::to_string(c.stageH));
    const auto dir = assets_.path() / "art" / "ui";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Bkgn.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"1280\">"
        << "<rect width=\"720\" height=\"1280\" fill=\"#336699\"/>"
        << "<rect x=\"350\" width=\"20\" height=\"1280\" fill=\"#ff0000\"/>"
        << "<rect y=\"630\" width=\"720\" height=\"20\" fill=\"#ff0000\"/></svg>\n";
    makeContext(c.stageW, c.stageH, assets_.path());
    ScaleManager::setupScaleManager(c.stageW, c.stageH);
    auto screen = std::make_shared<TestScreen>();
    stage().addChild(screen);
    platform::Renderer renderer;
    const platform::Surface& frame = renderer.renderStage(stage(), 0xFF000000);
    // The bars are centred in the piece, so they land on the stage's middle only if the overflow
    // is cut equally from both sides. At 600x1280 the scale is 1 and 60 columns go from each side,
    // moving the upright bar from 350..369 to 290..309, around midX = 300. The checks 40 pixels
    // away fall outside the bars even at scale 1.67, where they are about 33 wide.
    const int midX = c.stageW / 2, midY = c.stageH / 2;
    EXPECT_EQ(frame.getPixel(midX, 5), 0xFFFF0000u) << "the upright bar in the middle";
    EXPECT_EQ(frame.getPixel(5, midY), 0xFFFF0000u) << "the cross bar in the middle";
    EXPECT_EQ(frame.getPixel(midX - 40, 5), kPieceColor);
    EXPECT_EQ(frame.getPixel(5, midY - 40), kPieceColor);
  }
}

TEST_F(ScreenTest, ATranslucentPieceIsNotTakenForOpaque) {
  auto screen = screenOn(720, 1280, 720, 1280);
  ASSERT_NE(screen->background(), nullptr);
  EXPECT_TRUE(screen->background()->opaque());
  // The colour argument closes the fill attribute early and opens a second one, so the piece is
  // written with fill-opacity 0.5. The new context after it gives the second screen an art library
  // that has not yet drawn the opaque piece.
  testing::writeBackgroundPiece(assets_.path(), 720, 1280, "#336699\" fill-opacity=\"0.5");
  makeContext(720, 1280, assets_.path());
  auto translucent = std::make_shared<TestScreen>();
  stage().addChild(translucent);
  ASSERT_NE(translucent->background(), nullptr);
  EXPECT_FALSE(translucent->background()->opaque());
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
  // Held by its own pointer, so the bitmap can still be examined after the screen has let go of
  // it.
  const platform::BitmapPtr bkgn = screen->background();
  ASSERT_NE(bkgn, nullptr);
  int late = 0;
  // Added once set-up is over, so the count would rise only if removal or disposal sent the signal
  // again.
  screen->onSignalInitComplete().add([&] { ++late; }).release();

  // Removal from the stage alone disposes the screen; the explicit dispose further down is the
  // second one.
  stage().removeChild(screen.get());
  EXPECT_TRUE(screen->disposed());
  EXPECT_TRUE(bkgn->surface().empty()) << "pixels released";
  EXPECT_EQ(bkgn->parent(), nullptr);
  EXPECT_EQ(screen->numChildren(), 0);
  EXPECT_EQ(screen->onSignalInitComplete().numListeners(), 0u);
  screen->dispose();  // a second dispose is harmless
  EXPECT_EQ(late, 0);
}

TEST_F(ScreenTest, AScreenSetUpHiddenPutsItsBackgroundDownInTheNextFrame) {
  testing::writeBackgroundPiece(assets_.path(), 720, 1280);
  makeContext(720, 1280, assets_.path());
  ScaleManager::setupScaleManager(720, 1280);
  auto hidden = std::make_shared<TestScreen>();
  // Has to come before addChild, because set-up looks at visibility when the screen joins the
  // stage.
  hidden->setVisible(false);  // as under a screen that leaves
  stage().addChild(hidden);
  EXPECT_EQ(hidden->background(), nullptr) << "not in the frame that sets the screen up";
  context().scheduler().step(1000.0 / 60);
  ASSERT_NE(hidden->background(), nullptr);
  EXPECT_EQ(hidden->getChildAt(0), hidden->background());
  EXPECT_TRUE(hidden->background()->opaque());
  hidden->setVisible(true);
  platform::Renderer renderer;
  EXPECT_EQ(renderer.renderStage(stage(), 0xFF000000).getPixel(360, 640), kPieceColor);

  // Shown before that frame (the screen over it went at once), it puts it down then.
  auto over = std::make_shared<TestScreen>();
  stage().addChild(over);
  auto early = std::make_shared<TestScreen>();
  // Hides the new screen before it is added, so its set-up leaves the background out. Disposing
  // the covering screen then shows it, and the background must be there without a scheduler step.
  over->hideUntilUncovered(early);
  stage().addChildAt(early, 0);
  EXPECT_EQ(early->background(), nullptr);
  over->dispose();
  EXPECT_TRUE(early->visible());
  ASSERT_NE(early->background(), nullptr) << "shown, it has its background";
  EXPECT_EQ(early->getChildAt(0), early->background());
  const auto shown = early->background();
  const int children = early->numChildren();
  // Runs the frame in which a screen set up hidden would get its background. It must notice that
  // one is already there and not add a second.
  context().scheduler().step(1000.0 / 60);
  EXPECT_EQ(early->background(), shown) << "put down once";
  EXPECT_EQ(early->numChildren(), children);

  // A screen gone before that frame draws nothing.
  auto gone = std::make_shared<TestScreen>();
  gone->setVisible(false);
  stage().addChild(gone);
  // The local pointer keeps the screen alive after removal, so the step below tests that a
  // disposed screen is left alone, not merely that it was destroyed.
  stage().removeChild(gone.get());
  context().scheduler().step(1000.0 / 60);
  EXPECT_EQ(gone->background(), nullptr);
}

TEST_F(ScreenTest, AMissingBackgroundPieceLeavesTheScreenEmpty) {
  makeContext(720, 1280, assets_.path());  // no Bkgn.svg written
  auto screen = std::make_shared<TestScreen>();
  int completed = 0;
  // Connected before the screen is added, since set-up completes inside addChild and a later
  // listener would miss the signal.
  screen->onSignalInitComplete().add([&] { ++completed; }).release();
  stage().addChild(screen);
  EXPECT_EQ(screen->background(), nullptr);
  EXPECT_EQ(screen->numChildren(), 0);
  EXPECT_EQ(completed, 1) << "the set-up still completes";
}

TEST_F(ScreenTest, ScreensShowTheKeptBackgroundWithoutACopyThatOutlivesTheArt) {
  // Both a piece the stage shows whole and one it shows the middle of.
  for (const CoverCase& c : {CoverCase{720, 1280, 720, 1280}, CoverCase{1080, 2340, 720, 1280}}) {
    SCOPED_TRACE(std::to_string(c.stageW) + "x" + std::to_string(c.stageH));
    auto first = screenOn(c.stageW, c.stageH, c.pieceW, c.pieceH);
    auto second = std::make_shared<TestScreen>();
    stage().addChild(second);
    ASSERT_NE(first->background(), nullptr);
    ASSERT_NE(second->background(), nullptr);
    // References into the live bitmaps, not copies. Removing the first screen empties its bitmap,
    // so `a` must not be read after that.
    const platform::Surface& a = first->background()->surface();
    const platform::Surface& b = second->background()->surface();
    ASSERT_EQ(a.width(), c.stageW);
    ASSERT_EQ(a.height(), c.stageH);
    // Compares the addresses of the first rows, not their colours: equal addresses mean both
    // bitmaps share the same memory.
    EXPECT_EQ(a.row(0), b.row(0)) << "one set of pixels for every screen";
    EXPECT_TRUE(second->background()->opaque());

    // The pixels are those of the piece drawn at the cover scale, its middle.
    const double scale = std::max(double(c.stageW) / c.pieceW, double(c.stageH) / c.pieceH);
    const platform::Surface drawn = context().art().render("Bkgn", scale);
    // Where the stage's window starts in the full drawing. For 1080x2340 the scale is 2340 / 1280
    // = 1.828, the piece is about 1316 wide, and so left is 118 and top is 0. The loops sample a
    // coarse grid instead of comparing every pixel.
    const int left = (drawn.width() - c.stageW) / 2, top = (drawn.height() - c.stageH) / 2;
    for (int y = 0; y < c.stageH; y += 97) {
      for (int x = 0; x < c.stageW; x += 89) {
        ASSERT_EQ(a.getPixel(x, y), drawn.getPixel(x + left, y + top)) << x << "," << y;
      }
    }

    // One screen going takes nothing from the other; the art library going neither.
    stage().removeChild(first.get());
    EXPECT_EQ(second->background()->surface().row(0), b.row(0));
    EXPECT_EQ(b.getPixel(c.stageW / 2, c.stageH / 2), kPieceColor);
    // Takes the pixels out of the bitmap so that they can outlast it. The screen is then removed
    // and the context replaced, art library included, and the middle and the last pixel must still
    // read correctly.
    const platform::Surface held = second->background()->takePixels();
    stage().removeChild(second.get());
    makeContext(c.stageW, c.stageH, assets_.path());
    EXPECT_EQ(held.getPixel(c.stageW / 2, c.stageH / 2), kPieceColor);
    EXPECT_EQ(held.getPixel(c.stageW - 1, c.stageH - 1), kPieceColor);
  }
}

}  // namespace
}  // namespace pimora
