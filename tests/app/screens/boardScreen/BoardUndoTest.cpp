/*
 * Paints, fills and restarts the tiny picture in the running app and checks that each action can
 * be taken back. Tests keep copies of a region's pixels and of the colour's progress, undo by the
 * button or by Ctrl+Z, and compare the two, so the history, the pixels and the palette must agree.
 * The fixture opens the board once per test and shares the board, the first region and its colour.
 * Time is virtual: an effect that needs frames shows only after a run() call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/boardScreen/BoardScreenTestSupport.h"
#include "model/vo/ColorVO.h"
#include "model/vo/ContentVO.h"
#include "screens/boardScreen/LayersManager.h"
#include "screens/boardScreen/components/buttons/AutoFill.h"
#include "screens/boardScreen/components/palette/ColorPalette.h"
#include "screens/boardScreen/model/enum/PaintingModes.h"
#include "utils/view/ui/dialogs/MessageDialog.h"

namespace pimora {
namespace {

// Copies the pixels row by row, so a snapshot stays as it was while the layer is painted further,
// and two snapshots of one layer can be compared with ==.
std::vector<std::uint32_t> pixelsOf(const Layer& layer) {
  std::vector<std::uint32_t> out;
  const platform::Surface* s = const_cast<Layer&>(layer).bitmapData();
  for (int y = 0; y < s->height(); ++y) {
    for (int x = 0; x < s->width(); ++x) out.push_back(s->getPixel(x, y));
  }
  return out;
}

// Bare means that every pixel is exactly 0, fully transparent with no colour left behind. An undo
// that cleared only the alpha would not pass.
bool bare(const Layer& layer) {
  for (std::uint32_t p : pixelsOf(layer)) {
    if (p != 0) return false;
  }
  return true;
}

/// The tiny picture open on the board in normal mode, ready for painting.
class BoardUndoTest : public testing::BoardScreenTest {
 protected:
  // The region and the colour are fetched after runUntilReady(), once the board's layers exist. A
  // failed ASSERT here makes GoogleTest skip the test body, so the tests can use the pointers
  // without checking them. Palette entry 0 belongs to region "shape1".
  void SetUp() override {
    start();
    ASSERT_TRUE(runUntilReady());
    b_ = board();
    b_->boardModel().setPaintingMode(PaintingModes::NORMAL);
    region_ = b_->layersManager()->layer("shape1");
    colour_ = b_->boardModel().contentVO()->colorPalette()[0];
  }
  platform::Point centre(const char* name) {
    const platform::Rect r = b_->layersManager()->layer(name)->getBounds();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  /// A stroke of a frame or two (the glitter starts 250 ms after the press) on the middle of
  /// region 1, its grains landing on the viewfinder ring below the finger, and the wait for
  /// its recount.
  void paintAStroke(double dy = 0) {
    // The press is moved up by the viewfinder offset because the grains land below the finger. The
    // 285 ms make 17 moves, about 283 ms, just past the 250 ms at which glitter starts.
    const platform::Point at = centre("shape1");
    const double y = at.y - BoardScreen::VIEW_FINDER_OFFSET + dy;
    stroke(at.x - 2, y, at.x + 2, y, 285);
    run(800);
  }
  // Goes through the key signal and not through the history, so the board's own conditions for an
  // undo apply as they do for a user.
  void undoByKey() { context().onKey().dispatch("ctrl+z"); }

  std::shared_ptr<BoardScreen> b_;
  LayerPtr region_;
  ColorVOPtr colour_;
};

TEST_F(BoardUndoTest, TheButtonAndCtrlZTakeBackTheStrokesOneByOne) {
  EXPECT_DOUBLE_EQ(b_->undoBtn()->alpha(), 0.5) << "nothing to take back yet";
  std::vector<std::vector<std::uint32_t>> before;
  std::vector<int> progress;
  // Each snapshot is taken before its stroke, so before[i] is what undoing stroke i must give
  // back. The strokes lie 12 units above the middle, on it and 12 below.
  for (int i = 0; i < 3; ++i) {
    before.push_back(pixelsOf(*region_));
    progress.push_back(colour_->progress);
    paintAStroke(i * 12.0 - 12);
  }
  EXPECT_DOUBLE_EQ(b_->undoBtn()->alpha(), 1);
  EXPECT_GT(colour_->progress, 0);
  EXPECT_EQ(b_->undoHistory().size(), 3u);
  // Button and key are mixed on purpose: both must take steps from the same history, newest first.
  clickOn(*b_->undoBtn());
  EXPECT_EQ(pixelsOf(*region_), before[2]);
  EXPECT_EQ(colour_->progress, progress[2]);
  undoByKey();
  EXPECT_EQ(pixelsOf(*region_), before[1]);
  clickOn(*b_->undoBtn());
  EXPECT_TRUE(bare(*region_));
  EXPECT_EQ(colour_->progress, 0);
  EXPECT_DOUBLE_EQ(b_->undoBtn()->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(region_->getFilledPointsByPercent(false), 0) << "the count follows the pixels";
  // A stroke after the undos paints again and is taken back in its turn.
  paintAStroke();
  EXPECT_FALSE(bare(*region_));
  undoByKey();
  EXPECT_TRUE(bare(*region_));
}

TEST_F(BoardUndoTest, TwentyStrokesCanAllBeTakenBack) {
  // The colour stays selected when its region completes, so that every stroke lands on it.
  LocalStorageManager::getInstance().setData("autoswitch_pallete_color", false);
  // The offsets run through -12, -6, 0, 6 and 12 four times, so later strokes land on earlier
  // glitter and an undo has to restore what was underneath, not just clear it.
  for (int i = 0; i < 20; ++i) paintAStroke(i % 5 * 6.0 - 12);
  // Twenty strokes, and the completion if the region filled up on the way.
  ASSERT_GE(b_->undoHistory().size(), 20u);
  // Runs until the history is empty instead of counting to twenty, because a completion may have
  // added a step.
  while (b_->undoHistory().canUndo()) {
    undoByKey();
    run(50);
  }
  EXPECT_TRUE(bare(*region_));
  EXPECT_FALSE(colour_->filled);
  EXPECT_EQ(colour_->progress, 0);
}

TEST_F(BoardUndoTest, AnAutofillIsOneStepAndItsUndoTakesTheFinishedMarkBack) {
  paintAStroke();
  const std::vector<std::uint32_t> painted = pixelsOf(*region_);
  const int progress = colour_->progress;
  clickOn(*b_->autoFillBtn());
  ASSERT_TRUE(colour_->filled);
  EXPECT_EQ(b_->undoHistory().size(), 2u) << "the stroke, and the autofill with its completion";
  run(600);  // the palette moves on to colour 2
  ASSERT_EQ(b_->colorPalette()->colorNo(), "2");
  // The palette now stands on colour 2, yet the undo has to change colour 1, the one its step was
  // recorded for. The progress returns to the stroke's value and not to 0.
  undoByKey();
  EXPECT_FALSE(colour_->filled);
  EXPECT_EQ(colour_->progress, progress);
  EXPECT_EQ(pixelsOf(*region_), painted);
  EXPECT_FALSE(b_->colorPalette()->buttons()[0]->filled()) << "the button's mark goes too";
}

TEST_F(BoardUndoTest, UndoingTheLastCompletionUnfinishesThePicture) {
  clickOn(*b_->autoFillBtn());
  // By the end of this wait the palette has moved on to colour 2, so the second click fills the
  // other region and finishes the picture.
  run(3600);
  clickOn(*b_->autoFillBtn());
  ASSERT_TRUE(b_->boardModel().contentVO()->isFinished());
  EXPECT_TRUE(b_->shareBtn()->visible());
  run(600);
  undoByKey();
  EXPECT_FALSE(b_->boardModel().contentVO()->isFinished());
  EXPECT_FALSE(b_->shareBtn()->visible());
  EXPECT_TRUE(bare(*b_->layersManager()->layer("shape2")));
  EXPECT_FALSE(bare(*region_)) << "the first colour's fill stays";
}

TEST_F(BoardUndoTest, NoUndoWhileADialogIsOpenOrDuringAStroke) {
  paintAStroke();
  const std::vector<std::uint32_t> painted = pixelsOf(*region_);
  clickOn(*b_->restartBtn());
  ASSERT_TRUE(Dialog::isModalOpen());
  undoByKey();
  EXPECT_EQ(pixelsOf(*region_), painted);
  context().onKey().dispatch("escape");
  run(400);
  ASSERT_FALSE(Dialog::isModalOpen());
  EXPECT_EQ(pixelsOf(*region_), painted) << "Escape closed the dialog and started nothing";
  platform::Point at = centre("shape1");
  at.y -= BoardScreen::VIEW_FINDER_OFFSET;
  stage().dispatchPointer(platform::PointerPhase::Down, at.x, at.y);
  // 300 ms of holding is past the 250 ms start of the glitter, so the key arrives in the middle of
  // a real stroke.
  run(300);
  ASSERT_TRUE(b_->isMouseDown());
  undoByKey();
  EXPECT_TRUE(b_->isMouseDown());
  stage().dispatchPointer(platform::PointerPhase::Up, at.x, at.y);
  run(400);
  // The first stroke and the held one: neither refused Ctrl+Z removed a step, and the held press
  // was still recorded as one.
  EXPECT_EQ(b_->undoHistory().size(), 2u);
}

TEST_F(BoardUndoTest, StartAgainAsksFirstThenClearsEverything) {
  clickOn(*b_->autoFillBtn());
  run(3600);
  paintAStroke();
  ASSERT_TRUE(colour_->filled);
  // Cancelling keeps everything.
  clickOn(*b_->restartBtn());
  auto* confirm = dynamic_cast<MessageDialog*>(Dialog::topmost());
  ASSERT_NE(confirm, nullptr);
  run(400);
  // Button 1 cancels and button 0 confirms.
  clickOn(*confirm->buttons()[1]);
  run(400);
  EXPECT_TRUE(colour_->filled);
  EXPECT_FALSE(bare(*region_));
  // Confirming clears the regions, the blinks, the progress and the history.
  clickOn(*b_->restartBtn());
  // The first dialog has been closed, so the pointer must be fetched again for the new one.
  confirm = dynamic_cast<MessageDialog*>(Dialog::topmost());
  ASSERT_NE(confirm, nullptr);
  run(400);
  clickOn(*confirm->buttons()[0]);
  run(400);
  for (const char* name : {"shape1", "shape2"}) {
    EXPECT_TRUE(bare(*b_->layersManager()->layer(name))) << name;
  }
  for (const ColorVOPtr& c : b_->boardModel().contentVO()->colorPalette()) {
    EXPECT_FALSE(c->filled);
    EXPECT_EQ(c->progress, 0);
  }
  EXPECT_EQ(BlinksManager::inUseCount(), 0u);
  EXPECT_FALSE(b_->undoHistory().canUndo());
  EXPECT_EQ(b_->colorPalette()->colorNo(), "1");
  EXPECT_TRUE(b_->boardModel().canPaint());
  // Leaving saves the fresh picture: not finished, its stamp the bare art.
  b_->back();
  run(3000);
  const nlohmann::json record = LocalStorageManager::getInstance().getData("ContentTiny");
  ASSERT_TRUE(record.is_object());
  // The tag is searched for with its quotation marks, so a longer word that merely contains it
  // does not match.
  const std::string tags = record.dump();
  EXPECT_EQ(tags.find("\"finished\""), std::string::npos) << tags;
}

}  // namespace
}  // namespace pimora
