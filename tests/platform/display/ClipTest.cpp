/*
 * Checks a clip that shows one of its frames at a time among its ordinary children. Frame numbers
 * start at 1, and a current frame of 0 means the clip has no frames yet. Each test uses
 * threeFrames(), jumps with gotoAndStop() by number or label, or reads the frames directly, and
 * compares the current frame, label or child list. The last test puts the clip on a stage to see
 * which events a jump sends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Clip.h"
#include "platform/display/DisplayFixtures.h"
#include "platform/display/Stage.h"

namespace pimora::platform {
namespace {

using testing::box;
using testing::childNames;

/// A clip with a permanent child "base" under frames "on" (1), "off" (2) and an unlabelled 3.
ClipPtr threeFrames() {
  auto clip = std::make_shared<Clip>();
  clip->addChild(box("base"));
  clip->addFrame(box("f1"), "on");
  clip->addFrame(box("f2"), "off");
  clip->addFrame(box("f3"));
  return clip;
}

TEST(ClipTest, FirstFrameShowsAtOnce) {
  auto clip = std::make_shared<Clip>();
  EXPECT_EQ(clip->totalFrames(), 0);
  EXPECT_EQ(clip->currentFrame(), 0);
  EXPECT_EQ(clip->currentLabel(), "");
  clip->gotoAndStop(2);  // no frames: nothing happens
  EXPECT_EQ(clip->currentFrame(), 0);

  clip = threeFrames();
  EXPECT_EQ(clip->totalFrames(), 3);
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_EQ(clip->currentLabel(), "on");
  EXPECT_EQ(childNames(*clip), "base,f1");
  EXPECT_EQ(clip->frameAt(2)->name(), "f2");
  // A frame that is not showing has no parent, yet the clip still hands it out by number.
  EXPECT_EQ(clip->frameAt(2)->parent(), nullptr);
  EXPECT_EQ(clip->frameAt(0), nullptr);
  EXPECT_EQ(clip->frameAt(4), nullptr);
}

TEST(ClipTest, GotoAndStopByNumberClamps) {
  struct Case {
    int frame;
    int current;
    const char* children;
  };
  const Case cases[] = {{2, 2, "base,f2"},
                        {3, 3, "base,f3"},
                        {99, 3, "base,f3"},
                        {0, 1, "base,f1"},
                        {-4, 1, "base,f1"}};
  for (const Case& c : cases) {
    // A new clip per case starts on frame 1, so no case depends on the jump before it.
    auto clip = threeFrames();
    clip->gotoAndStop(c.frame);
    EXPECT_EQ(clip->currentFrame(), c.current) << c.frame;
    EXPECT_EQ(childNames(*clip), c.children) << c.frame;
  }
}

TEST(ClipTest, GotoAndStopByLabel) {
  auto clip = threeFrames();
  EXPECT_TRUE(clip->gotoAndStop("off"));
  EXPECT_EQ(clip->currentFrame(), 2);
  EXPECT_EQ(clip->currentLabel(), "off");
  // An unknown label returns false and leaves the clip on frame 2.
  EXPECT_FALSE(clip->gotoAndStop("missing"));
  EXPECT_EQ(clip->currentFrame(), 2);
  EXPECT_TRUE(clip->gotoAndStop("on"));
  EXPECT_EQ(childNames(*clip), "base,f1");
  clip->gotoAndStop(3);
  EXPECT_EQ(clip->currentLabel(), "");
}

TEST(ClipTest, FrameKeepsItsDepthAmongLaterChildren) {
  auto clip = threeFrames();
  clip->addChild(box("top"));
  // The new frame takes over the slot of f1; appending it instead would give "base,top,f2".
  clip->gotoAndStop(2);
  EXPECT_EQ(childNames(*clip), "base,f2,top");
}

TEST(ClipTest, SwitchingFramesOnStageTellsBothFrames) {
  auto stage = Stage::create(10, 10);
  auto clip = threeFrames();
  stage->addChild(clip);
  std::vector<std::string> log;
  Connection off = clip->frameAt(1)->onRemovedFromStage().add([&] { log.push_back("f1 off"); });
  Connection on = clip->frameAt(2)->onAddedToStage().add([&] { log.push_back("f2 on"); });
  clip->gotoAndStop(2);
  clip->gotoAndStop(2);  // already there: nothing
  // The old frame leaves before the new one arrives. If the repeated jump took f2 out and put it
  // back, a second "f2 on" would appear here.
  EXPECT_EQ(log, (std::vector<std::string>{"f1 off", "f2 on"}));
  EXPECT_FALSE(clip->frameAt(1)->onStage());
  EXPECT_TRUE(clip->frameAt(2)->onStage());
}

}  // namespace
}  // namespace pimora::platform
