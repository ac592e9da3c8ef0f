#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/support/BoardTestSupport.h"
#include "platform/display/Container.h"
#include "screens/boardScreen/components/Celebration.h"
#include "screens/boardScreen/emiters/FireworksEmiter.h"

namespace pimora {
namespace {

/// A stars container and a fireworks emitter on a 720 x 1280 stage, and a picture of three
/// colours.
class CelebrationTest : public testing::BoardTest {
 protected:
  CelebrationTest() {
    open();
    stars_ = std::make_shared<platform::Container>();
    fireworks_ = std::make_shared<FireworksEmiter>();
    stage().addChild(stars_);
    stage().addChild(fireworks_);
    content_ = testing::pictureRecord("Party", 3);
  }
  platform::ContainerPtr stars_;
  FireworksEmiterPtr fireworks_;
  ContentVOPtr content_;
};

TEST_F(CelebrationTest, StarsFadeInAroundThePictureWhileFireworksBurst) {
  Celebration celebration(context(), stars_, fireworks_);
  int starsIn = 0;
  celebration.start(*content_, [&] { ++starsIn; });
  EXPECT_EQ(stars_->numChildren(), Celebration::STARS_NO);
  EXPECT_DOUBLE_EQ(stars_->alpha(), 0);
  // Every star lies outside a third of the stage width from the centre.
  for (const auto& star : stars_->children()) {
    EXPECT_GE(std::hypot(star->x() - 360, star->y() - 640), 720 / 3.0 - 1e-9);
  }
  EXPECT_TRUE(fireworks_->activeParticlesAnim().empty()) << "the first burst comes after 1 s";
  scheduler().runFor(1100);
  EXPECT_FALSE(fireworks_->activeParticlesAnim().empty());
  scheduler().runFor(8000);
  EXPECT_EQ(starsIn, 1);
  EXPECT_DOUBLE_EQ(stars_->alpha(), Celebration::STARS_ALPHA);
}

TEST_F(CelebrationTest, StopCancelsTheBurstsAndTheFadeAndRemovesTheStars) {
  Celebration celebration(context(), stars_, fireworks_);
  int starsIn = 0;
  celebration.start(*content_, [&] { ++starsIn; });
  celebration.start(*content_, [&] { ++starsIn; });  // again: not twice the stars
  EXPECT_EQ(stars_->numChildren(), Celebration::STARS_NO);
  scheduler().runFor(500);
  celebration.stop();
  EXPECT_EQ(stars_->numChildren(), 0);
  scheduler().runFor(10000);
  EXPECT_TRUE(fireworks_->activeParticlesAnim().empty());
  EXPECT_EQ(starsIn, 0);
  celebration.stop();  // twice is harmless
}

}  // namespace
}  // namespace pimora
