#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/screens/boardScreen/BoardScreenTestSupport.h"
#include "model/vo/ContentVO.h"
#include "platform/raster/Png.h"
#include "platform/services/PicturesFolderShare.h"
#include "screens/boardScreen/LayersManager.h"
#include "screens/boardScreen/components/buttons/AutoFill.h"
#include "utils/view/ui/dialogs/MessageDialog.h"

namespace pimora {
namespace {

int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

/// The tiny picture finished on the board, sharing into a pictures folder of the test.
class BoardShareTest : public testing::BoardScreenTest {
 protected:
  void SetUp() override {
    start();
    ASSERT_TRUE(runUntilReady());
    auto share = std::make_unique<platform::PicturesFolderShare>(
        pictures_.path(), nullptr, [this] { return scheduler().wallClockMs(); });
    share_ = share.get();
    context().services().setShare(std::move(share));
    b_ = board();
    clickOn(*b_->autoFillBtn());
    run(3600);
    clickOn(*b_->autoFillBtn());
    ASSERT_TRUE(b_->boardModel().contentVO()->isFinished());
    run(10000);  // the celebration is over
    ASSERT_TRUE(b_->shareBtn()->visible());
  }

  testing::TempDir pictures_;
  platform::PicturesFolderShare* share_ = nullptr;
  std::shared_ptr<BoardScreen> b_;
};

TEST_F(BoardShareTest, SharesTheWholePictureAtLeast1024WideAndSaysWhereItWent) {
  clickOn(*b_->shareBtn());
  ASSERT_TRUE(share_->lastFile());
  const auto png = platform::readPng(*share_->lastFile());
  ASSERT_TRUE(png);
  EXPECT_GE(png->width(), LayersManager::SHARE_MIN_WIDTH);
  // The art area, in its own proportions.
  const LayerPtr preview = b_->layersManager()->layer("preview");
  const double pw = preview->layerWidth();
  const double ph = preview->layerHeight();
  EXPECT_EQ(png->height(), static_cast<int>(png->width() / pw * ph));
  // The glitter of both regions is in it where the regions are: region 1 (blue, right) and
  // region 2 (pink, left) of the tiny picture; the corner is the art's white, not the board.
  auto at = [&](const char* name) {
    const LayerPtr region = b_->layersManager()->layer(name);
    const double f = png->width() / pw;
    const double x = (region->x() - preview->x() + region->layerWidth() / 2.0) * f;
    const double y = (region->y() - preview->y() + region->layerHeight() / 2.0) * f;
    return png->getPixel(static_cast<int>(x), static_cast<int>(y));
  };
  const std::uint32_t blue = at("shape1");
  const std::uint32_t pink = at("shape2");
  EXPECT_GT(channel(blue, 0), channel(blue, 16) + 40) << std::hex << blue;
  EXPECT_GT(channel(pink, 16), channel(pink, 0) + 40) << std::hex << pink;
  const std::uint32_t corner = png->getPixel(2, 2);
  EXPECT_GT(channel(corner, 0), 0xE0) << std::hex << corner;
  EXPECT_EQ(corner >> 24, 0xFFu) << "opaque, ready to print";

  // The in-app notice names the file; OK closes it.
  auto* notice = dynamic_cast<MessageDialog*>(Dialog::topmost());
  ASSERT_NE(notice, nullptr);
  EXPECT_NE(notice->message().find(share_->lastFile()->string()), std::string::npos)
      << notice->message();
  run(400);
  clickOn(*notice->buttons()[0]);
  run(400);
  EXPECT_FALSE(Dialog::isModalOpen());
  // The gallery's stamp keeps its size.
  EXPECT_EQ(b_->layersManager()->makeStamp().width(), static_cast<int>(255 * 1.0));
}

TEST_F(BoardShareTest, AShareThatCannotBeWrittenSaysSo) {
  std::filesystem::remove_all(pictures_.path());
  std::ofstream(pictures_.path()) << "a file where the folder should be";
  clickOn(*b_->shareBtn());
  EXPECT_FALSE(share_->lastFile());
  auto* notice = dynamic_cast<MessageDialog*>(Dialog::topmost());
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->message(), LanguageManager::getCopy("share_failed"));
  std::filesystem::remove(pictures_.path());
}

}  // namespace
}  // namespace pimora
