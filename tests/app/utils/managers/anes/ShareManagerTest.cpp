#include <gtest/gtest.h>

#include <memory>

#include "app/support/AppTestSupport.h"
#include "platform/app/Context.h"
#include "platform/raster/Png.h"
#include "platform/services/PicturesFolderShare.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/ShareManager.h"

namespace pimora {
namespace {

struct Box : platform::MessageBox {
  int ask(const std::string&, const std::string&, const std::vector<std::string>&) override {
    return -1;
  }
  bool tell(const std::string& title, const std::string& message) override {
    told.push_back(title + "|" + message);
    return true;
  }
  std::vector<std::string> told;
};

class ShareManagerTest : public testing::AppTest {
 protected:
  // Ownership of the share moves into the services, so the raw pointer is taken first and stays
  // valid only while they keep that object. The clock callback reads the scheduler, whose origin
  // is fixed to make the time repeatable.
  platform::PicturesFolderShare* start() {
    makeContext(720, 1280, PIMORA_TEST_ASSETS);
    context().scheduler().setWallClockOrigin(1'766'438'705'000);
    auto share = std::make_unique<platform::PicturesFolderShare>(
        pictures_.path(), box_, [this] { return context().scheduler().wallClockMs(); });
    auto* raw = share.get();
    context().services().setShare(std::move(share));
    AppAneManager::init(context(), ServicesSettings{});
    return raw;
  }
  testing::TempDir pictures_;
  std::shared_ptr<Box> box_ = std::make_shared<Box>();
};

TEST_F(ShareManagerTest, EachShareWritesAFreshPictureWithTheTextAndTitle) {
  platform::PicturesFolderShare* share = start();
  platform::Surface stamp = platform::Surface::filled(16, 16, 0xFF4CCBD2);
  ShareManager::shareImage(stamp);
  ASSERT_TRUE(share->lastFile());
  const auto first = *share->lastFile();
  // Only the upper left quarter is recoloured. In the second picture (0, 0) must show the new
  // colour and (15, 15) the old one, while the first file keeps its own pixels.
  stamp.fillRect(platform::Rect{0, 0, 8, 8}, 0xFFFB72A9);
  ShareManager::shareImage(stamp);
  ASSERT_TRUE(share->lastFile());
  const auto second = *share->lastFile();
  EXPECT_NE(first, second);
  EXPECT_EQ(first.parent_path(), pictures_.path());
  const auto a = platform::readPng(first);
  const auto b = platform::readPng(second);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->getPixel(0, 0), 0xFF4CCBD2u);
  EXPECT_EQ(b->getPixel(0, 0), 0xFFFB72A9u);
  EXPECT_EQ(b->getPixel(15, 15), 0xFF4CCBD2u);
  ASSERT_EQ(box_->told.size(), 2u);
  // `rfind` with position 0 can match only at the start, so this is a prefix test that leaves the
  // rest of the message open.
  EXPECT_EQ(box_->told[0].rfind("Pimora|Share and have fun", 0), 0u);
}

TEST_F(ShareManagerTest, WithoutServicesOrASheetNothingHappens) {
  platform::Surface stamp = platform::Surface::filled(4, 4, 0xFF000000);
  // The first call comes before any context is made; the second has a share whose folder path is
  // empty. Neither may throw or show a message.
  EXPECT_NO_THROW(ShareManager::shareImage(stamp));
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  context().services().setShare(std::make_unique<platform::PicturesFolderShare>(
      std::filesystem::path(), box_, [] { return 0; }));
  AppAneManager::init(context(), ServicesSettings{});
  EXPECT_NO_THROW(ShareManager::shareImage(stamp));
  EXPECT_TRUE(box_->told.empty());
}

}  // namespace
}  // namespace pimora
