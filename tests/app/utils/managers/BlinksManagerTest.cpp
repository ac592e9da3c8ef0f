/*
 * Exercises a fixed pool of 500 blinks that lives in static state: generated once, handed out from
 * the end, placed on a layer, given back or retired, and stepped by one repeating timer. A blink
 * is either in the pool or in the in-use list, and the tests follow it between the two through the
 * counts, its parent and its layer name. Generating must come before handing out or starting the
 * timer, and disposing ends both. The fixture resets the static state around each test so that no
 * pool or timer leaks into the next one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Pimora.h"
#include "app/support/AppTestSupport.h"
#include "support/AllocationCounter.h"
#include "platform/core/Random.h"
#include "platform/display/Container.h"
#include "utils/managers/BlinksManager.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {
namespace {

using testing::AppTest;

/// 500 distinct colours: blink i of the pool is coloured i, which names it.
std::vector<std::uint32_t> numberingPalette() {
  // Colours are dealt by index modulo the palette size, so a palette as long as the pool gives
  // blink i exactly colour i.
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < BlinksManager::BLINKS_NO; ++i) palette.push_back(i);
  return palette;
}

// Resets on both sides of a test, because the pool is static and outlives the fixture object.
class BlinksManagerTest : public AppTest {
 protected:
  BlinksManagerTest() { BlinksManager::resetForTests(); }
  ~BlinksManagerTest() override { BlinksManager::resetForTests(); }

  // Builds the context, scales to the same size and attaches an empty layer. The scale is set
  // before a test generates blinks, since the expected star and dot sizes depend on the stage
  // width. Calling it again in one test replaces the context and the layer.
  platform::Context& open(int width = 720, int height = 1280) {
    auto& ctx = makeContext(width, height, PIMORA_TEST_ASSETS);
    ScaleManager::setupScaleManager(width, height);
    layer_ = std::make_shared<platform::Container>();
    stage().addChild(layer_);
    return ctx;
  }

  /// Hands out a blink and places it as the layers manager would.
  BlinkPtr place(const std::string& layerName, platform::Point global, platform::Point local) {
    BlinkPtr blink = BlinksManager::blink();
    // With the pool dry, a request returns null and retires the oldest blink instead, so a caller
    // that wants a blink has to ask a second time.
    if (!blink) return nullptr;
    blink->setLayerName(layerName);
    blink->setPosition(local.x, local.y);
    // The global and local points are stored apart from the display position. They are what
    // activeBlinks later reports.
    blink->setGlobalPosition(global);
    blink->setLocalPosition(local);
    layer_->addChild(blink);
    return blink;
  }

  std::shared_ptr<platform::Container> layer_;
};

// Expected sides in pixels for a stage width. They grow in proportion from 30 and 6 at width 720:
// width 750 gives 30 * 750 / 720 = 31.25, held as 31, and 6.25, held as 6.
struct ScaleCase {
  int width;
  unsigned starSide;
  unsigned dotSide;
};

TEST_F(BlinksManagerTest, GeneratesAPoolOfStarsAndDotsFromTheSeededRandom) {
  const ScaleCase cases[] = {{720, 30, 6}, {1080, 45, 9}, {750, 31, 6}, {360, 15, 3}};
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE("stage width " + std::to_string(c.width));
    auto& ctx = open(c.width, c.width * 16 / 9);
    // Counted after the context is open, so timers of the context itself do not enter the
    // difference and the one extra timer is the twinkle.
    const std::size_t timersBefore = scheduler().pendingTimers();
    BlinksManager::generateBlinks(ctx, {0xFFFFFF});
    EXPECT_EQ(BlinksManager::pooledCount(), 500u);
    EXPECT_EQ(BlinksManager::inUseCount(), 0u);
    EXPECT_TRUE(BlinksManager::running());
    EXPECT_EQ(scheduler().pendingTimers(), timersBefore + 1);

    // Blink i is a star when the i-th draw is above 0.85; the pool hands out from its end.
    platform::Random draws(1);
    std::vector<bool> star;
    // Replays the same seeded sequence, one draw for a blink. If generating took another draw in
    // between, or drew in a different order, the pattern would shift and the comparison below
    // would fail.
    for (int i = 0; i < 500; ++i) star.push_back(draws.next() > 0.85);
    int stars = 0;
    // Runs backwards because the first blink handed out is the last one generated, number 499.
    for (int i = 499; i >= 0; --i) {
      BlinkPtr blink = BlinksManager::blink();
      ASSERT_NE(blink, nullptr);
      ASSERT_EQ(blink->isItStar(), star[i]) << "blink " << i;
      ASSERT_EQ(blink->size(), star[i] ? c.starSide : c.dotSide) << "blink " << i;
      ASSERT_EQ(blink->color(), 0xFFFFFFu);
      ASSERT_FALSE(blink->onStage()) << "a pooled blink is never on the display";
      stars += star[i] ? 1 : 0;
    }
    // A 15 percent chance over 500 blinks gives about 75 stars. The wide bounds catch a pool that
    // is nearly all of one kind.
    EXPECT_GT(stars, 40);
    EXPECT_LT(stars, 120);
    // Clears the pool and its timer before the next width takes its own timer count.
    BlinksManager::dispose();
  }
}

TEST_F(BlinksManagerTest, StarsCarryTheStarArtwork) {
  auto& ctx = open();
  BlinksManager::generateBlinks(ctx, {0xFFFFFF});
  // Takes blinks until a star turns up. The null that ends the loop means the pool ran dry without
  // one, which leads to the failure below.
  for (BlinkPtr blink = BlinksManager::blink(); blink; blink = BlinksManager::blink()) {
    if (!blink->isItStar()) continue;
    const platform::Surface& image = blink->bitmap()->surface();
    EXPECT_EQ(image.width(), 30);
    // The top byte of the pixel is its alpha, so the centre has to be more than half opaque.
    EXPECT_GT(image.getPixel(15, 15) >> 24, 0x80u) << "the sparkle's heart";
    EXPECT_EQ(image.getPixel(0, 0), 0u) << "the square's corner stays clear";
    return;
  }
  FAIL() << "no star in the pool";
}

struct PaletteCase {
  const char* what;
  std::vector<std::uint32_t> palette;
};

TEST_F(BlinksManagerTest, ColoursAreDealtFromThePaletteInTurn) {
  const PaletteCase cases[] = {
      {"one colour", {0xFFFFFF}},
      {"three colours", {0xFF0000, 0x00FF00, 0x0000FF}},
      {"empty: white", {}},
  };
  // The pool is not disposed between rounds, so each further generate also has to replace the
  // blinks left in use by the round before.
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto& ctx = open();
    BlinksManager::generateBlinks(ctx, c.palette);
    for (int i = 499; i >= 0; --i) {
      // With three colours, blink 499 takes 499 % 3 = 1, the green one, and blink 498 takes index
      // 0, the red one. The empty palette is tested first because a modulo by zero is undefined.
      const std::uint32_t expected =
          c.palette.empty() ? 0xFFFFFFu : c.palette[static_cast<std::size_t>(i) % c.palette.size()];
      BlinkPtr blink = BlinksManager::blink();
      ASSERT_NE(blink, nullptr);
      ASSERT_EQ(blink->color(), expected) << "blink " << i;
      // Stars are skipped because their corner pixel is transparent, while a dot is filled with
      // its opaque colour right to the corner.
      if (!blink->isItStar()) {
        ASSERT_EQ(blink->bitmap()->surface().getPixel(0, 0), 0xFF000000u | expected);
      }
    }
  }
}

TEST_F(BlinksManagerTest, HandsOutLastInFirstOut) {
  auto& ctx = open();
  BlinksManager::generateBlinks(ctx, numberingPalette());
  BlinkPtr a = BlinksManager::blink();
  BlinkPtr b = BlinksManager::blink();
  BlinkPtr c = BlinksManager::blink();
  EXPECT_EQ(a->color(), 499u);
  EXPECT_EQ(b->color(), 498u);
  EXPECT_EQ(c->color(), 497u);
  EXPECT_EQ(BlinksManager::inUseCount(), 3u);
  EXPECT_EQ(BlinksManager::inUseAt(0), a) << "in-use list is oldest first";
  EXPECT_EQ(BlinksManager::inUseAt(2), c);

  // Gives back the middle one of three. The in-use list has to close the gap and keep its order,
  // leaving a and c, and the pool grows from 497 to 498.
  BlinksManager::backBlinkToArr(b.get());
  EXPECT_EQ(BlinksManager::inUseCount(), 2u);
  EXPECT_EQ(BlinksManager::pooledCount(), 498u);
  EXPECT_EQ(BlinksManager::inUseAt(1), c);
  EXPECT_EQ(BlinksManager::blink(), b) << "the blink given back is the next one out";
  EXPECT_EQ(BlinksManager::inUseAt(2), b) << "and it is now the newest in use";
}

// Retiring and handing out are two separate requests: the first moves the oldest blink from the
// in-use list to the pool and returns null, the second takes it out again. The total therefore
// stays at 500 throughout.
TEST_F(BlinksManagerTest, WhenThePoolIsEmptyTheOldestBlinkIsRetiredEveryOtherRequest) {
  auto& ctx = open();
  BlinksManager::generateBlinks(ctx, numberingPalette());
  std::vector<BlinkPtr> placed;
  for (int i = 0; i < 500; ++i) {
    placed.push_back(place("shape1", {double(i), 0}, {double(i), 0}));
    ASSERT_NE(placed.back(), nullptr);
  }
  EXPECT_EQ(BlinksManager::pooledCount(), 0u);
  EXPECT_EQ(layer_->numChildren(), 500);

  EXPECT_EQ(BlinksManager::blink(), nullptr) << "all 500 in use";
  // A reference into the vector is sound here because nothing is added to the vector after this
  // point.
  const BlinkPtr& oldest = placed[0];
  EXPECT_EQ(oldest->parent(), nullptr) << "the oldest left the picture";
  EXPECT_EQ(oldest->layerName(), "");
  EXPECT_EQ(BlinksManager::inUseCount(), 499u);
  EXPECT_EQ(BlinksManager::pooledCount(), 1u);
  // The retired blink lost its parent and its layer name, so it drops out of the active records at
  // once.
  EXPECT_EQ(BlinksManager::activeBlinks().size(), 499u);

  // This blink comes back as the newest entry, at index 499, which makes placed[1] the next to be
  // retired.
  EXPECT_EQ(BlinksManager::blink(), oldest) << "the next request yields exactly that blink";
  EXPECT_EQ(BlinksManager::inUseAt(499), oldest);
  EXPECT_EQ(BlinksManager::inUseAt(0), placed[1]);

  EXPECT_EQ(BlinksManager::blink(), nullptr);
  EXPECT_EQ(placed[1]->parent(), nullptr) << "then the second oldest goes";
  EXPECT_EQ(BlinksManager::blink(), placed[1]);
  EXPECT_EQ(BlinksManager::inUseCount() + BlinksManager::pooledCount(), 500u);
}

// Giving back looks the blink up among those in use and does nothing when it is not there. Without
// that check the second call would put the blink in the pool twice, and two later requests would
// share one object.
TEST_F(BlinksManagerTest, GivingBackIgnoresBlinksThatAreNotHandedOut) {
  auto& ctx = open();
  BlinksManager::generateBlinks(ctx, numberingPalette());
  BlinkPtr blink = BlinksManager::blink();
  BlinksManager::backBlinkToArr(blink.get());
  BlinksManager::backBlinkToArr(blink.get());  // already in the pool
  BlinksManager::backBlinkToArr(nullptr);
  // A local object that the manager never handed out. Were it accepted, the pool would keep a
  // blink that dies with this test.
  Blink stranger;
  BlinksManager::backBlinkToArr(&stranger);
  EXPECT_EQ(BlinksManager::pooledCount(), 500u);
  EXPECT_EQ(BlinksManager::inUseCount(), 0u);
  EXPECT_EQ(BlinksManager::blink(), blink);
  EXPECT_NE(BlinksManager::blink(), blink) << "no blink sits in the pool twice";
}

// A blink is reported when it has been placed on a layer and is still on the display. Being in use
// is not enough, so the number of records can be lower than inUseCount.
TEST_F(BlinksManagerTest, ActiveBlinksListsPlacedBlinksInHandOutOrder) {
  auto& ctx = open();
  BlinksManager::generateBlinks(ctx, {0xFFFFFF});
  EXPECT_TRUE(BlinksManager::activeBlinks().empty()) << "nothing placed yet";
  BlinkPtr handedOnly = BlinksManager::blink();  // taken but never given a layer
  BlinkPtr first = place("shape2", {100.7, 200.2}, {50.9, 60.1});
  BlinkPtr rejected = place("shape2", {1, 1}, {1, 1});
  BlinkPtr removed = place("shape3", {5, 5}, {5, 5});
  BlinkPtr last = place("shape3", {-10.5, 7}, {-5.5, 3});

  BlinksManager::backBlinkToArr(rejected.get());  // the mask test failed
  EXPECT_EQ(rejected->parent(), nullptr);
  layer_->removeChild(removed.get());  // off the display, still in use

  const std::vector<BlinkVO> records = BlinksManager::activeBlinks();
  ASSERT_EQ(records.size(), 2u);
  // Of the five blinks taken, three drop out: one was never placed, one was given back and one was
  // removed from the layer. The remaining two keep the order in which they were handed out.
  EXPECT_EQ(records[0].layerName, "shape2");
  // Coordinates are cut to whole numbers towards zero: 100.7 becomes 100, and -10.5 below becomes
  // -10, where rounding down would give -11.
  EXPECT_EQ(records[0].x, 100);
  EXPECT_EQ(records[0].y, 200);
  EXPECT_EQ(records[0].localX, 50);
  EXPECT_EQ(records[0].localY, 60);
  EXPECT_EQ(records[1].layerName, "shape3");
  EXPECT_EQ(records[1].x, -10);
  EXPECT_EQ(records[1].localX, -5);
  // Five were taken and one was given back. Removing a blink from its layer directly does not
  // return it to the pool.
  EXPECT_EQ(BlinksManager::inUseCount(), 4u) << "the removed blink is still in use";

  // Saved and read back, the records are the same.
  nlohmann::json file = nlohmann::json::array();
  for (const BlinkVO& vo : records) file.push_back(vo.toObject());
  const nlohmann::json reread = nlohmann::json::parse(file.dump());
  ASSERT_EQ(reread.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(BlinkVO::fromObject(reread[i]), records[i]);
  }
}

// One timer steps the in-use blinks together. A tick adds 3.2 times the second startCycle argument
// to the level, so 0.01 gives 0.032 and 0.02 gives 0.064, and it adds the fourth argument to the
// rotation. The third argument is the level to begin at.
TEST_F(BlinksManagerTest, TheTimerStepsInUseBlinksEveryTenMilliseconds) {
  auto& ctx = open();
  BlinksManager::generateBlinks(ctx, {0xFFFFFF});
  BlinkPtr older = place("shape1", {10, 10}, {10, 10});
  BlinkPtr newer = place("shape1", {20, 20}, {20, 20});
  older->startCycle(0, 0.01, -0.305, 0.5);
  newer->startCycle(0, 0.02, 0, -0.25);
  BlinkPtr pooled = BlinksManager::blink();
  BlinksManager::backBlinkToArr(pooled.get());
  // The cycle is started after the blink went back to the pool, so its level could move only if
  // the timer stepped pooled blinks too.
  pooled->startCycle(0, 0.01, -1, 0);

  scheduler().advanceTime(9.9);
  EXPECT_DOUBLE_EQ(older->twinkleLevel(), -0.305) << "no tick before 10 ms";
  scheduler().advanceTime(0.1);
  EXPECT_NEAR(older->twinkleLevel(), -0.273, 1e-9);
  EXPECT_NEAR(newer->twinkleLevel(), 0.064, 1e-9);
  // Time goes from 10 to 105 ms. Ending between two ticks keeps the count at ten even if the sum
  // of 9.9 and 0.1 is slightly off.
  scheduler().advanceTime(95);  // ticks at 20 .. 100 ms: ten in all
  EXPECT_NEAR(older->twinkleLevel(), -0.305 + 10 * 0.032, 1e-9);
  // After ten ticks the level is -0.305 + 0.32 = 0.015, just above zero.
  EXPECT_TRUE(older->visible());
  EXPECT_NEAR(older->rotation(), 5, 1e-9);
  EXPECT_NEAR(newer->rotation(), -2.5, 1e-9);
  EXPECT_DOUBLE_EQ(pooled->twinkleLevel(), -1) << "pooled blinks do not twinkle";
}

// Painting and twinkling run continuously, so the test holds them to zero heap allocations once
// the containers have reached their working size.
TEST_F(BlinksManagerTest, HandingOutRetiringGivingBackAndTwinklingAllocateNothing) {
  auto& ctx = open();
  BlinksManager::generateBlinks(ctx, {0xFFFFFF});
  // Built once outside the counted part. A literal passed to place would create a temporary string
  // on each call.
  const std::string layerName = "shape1";
  // Runs one painting session: every blink placed, then the pool runs dry and each pair of
  // requests retires the oldest blink and places it again, some are given back, and the
  // twinkle ticks between the requests.
  auto session = [&] {
    // A failed assertion inside the lambda leaves the lambda only, not the test.
    for (int i = 0; i < 500; ++i) ASSERT_NE(place(layerName, {1, 2}, {1, 2}), nullptr);
    for (int i = 0; i < 400; ++i) {
      // With the pool dry the first request retires the oldest and the second yields it.
      BlinkPtr again = place(layerName, {3, 4}, {3, 4});
      if (!again) again = place(layerName, {3, 4}, {3, 4});
      ASSERT_NE(again, nullptr);
      // On every fourth round the blink goes back, so the first request of the next round
      // succeeds. The other rounds find the pool dry and need the second request, so both routes
      // are measured.
      if (i % 4 == 0) BlinksManager::backBlinkToArr(again.get());
      scheduler().advanceTime(10);
    }
    // Empties the in-use list from its oldest end, so the next session begins with a full pool as
    // the first one did.
    while (BlinksManager::inUseCount() > 0) {
      BlinksManager::backBlinkToArr(BlinksManager::inUseAt(0).get());
    }
  };
  session();  // the layer's child list reaches its size
  // Counting starts here, after a first session has made the one-time allocations.
  const pimora::test::AllocationScope scope;
  session();
  EXPECT_EQ(scope.count(), 0u);
  EXPECT_EQ(BlinksManager::pooledCount(), 500u);
}

TEST_F(BlinksManagerTest, StopAndStartPauseAndResumeTheTwinkle) {
  auto& ctx = open();
  const std::size_t timersBefore = scheduler().pendingTimers();
  // Starting needs a generated pool. Before that it must create no timer, and stopping must cope
  // with there being none.
  BlinksManager::start();
  BlinksManager::stop();
  EXPECT_FALSE(BlinksManager::running()) << "nothing generated: nothing to start";
  EXPECT_EQ(scheduler().pendingTimers(), timersBefore);

  BlinksManager::generateBlinks(ctx, {0xFFFFFF});
  BlinkPtr blink = place("shape1", {0, 0}, {0, 0});
  blink->startCycle(0, 0.01, -0.5, 0);
  BlinksManager::stop();
  EXPECT_FALSE(BlinksManager::running());
  EXPECT_EQ(scheduler().pendingTimers(), timersBefore);
  // The level stays put while stopped, and this time is not made up later: the 30 ms after the
  // restart give exactly three ticks.
  scheduler().advanceTime(100);
  EXPECT_DOUBLE_EQ(blink->twinkleLevel(), -0.5);

  BlinksManager::start();
  BlinksManager::start();  // already running: one timer
  EXPECT_EQ(scheduler().pendingTimers(), timersBefore + 1);
  scheduler().advanceTime(30);
  EXPECT_NEAR(blink->twinkleLevel(), -0.5 + 3 * 0.032, 1e-9);
}

// The test keeps its own pointers to one placed and one pooled blink, so it can still inspect them
// after the manager has let go of both.
TEST_F(BlinksManagerTest, DisposeReleasesEveryBlinkAndTheTimerOnce) {
  auto& ctx = open();
  const std::size_t timersBefore = scheduler().pendingTimers();
  // Disposing is allowed at any point: before anything was generated, and again further down on a
  // pool that is already gone.
  BlinksManager::dispose();  // nothing generated yet

  BlinksManager::generateBlinks(ctx, {0xFFFFFF});
  BlinkPtr placed = place("shape1", {1, 2}, {1, 2});
  BlinkPtr pooled = BlinksManager::blink();
  BlinksManager::backBlinkToArr(pooled.get());

  BlinksManager::dispose();
  EXPECT_EQ(scheduler().pendingTimers(), timersBefore);
  EXPECT_FALSE(BlinksManager::running());
  EXPECT_EQ(BlinksManager::pooledCount(), 0u);
  EXPECT_EQ(BlinksManager::inUseCount(), 0u);
  EXPECT_EQ(layer_->numChildren(), 0) << "blinks leave the display";
  EXPECT_TRUE(placed->disposed());
  EXPECT_TRUE(pooled->disposed());
  EXPECT_EQ(placed->bitmap(), nullptr);
  EXPECT_TRUE(BlinksManager::activeBlinks().empty());

  BlinksManager::dispose();
  // Starting after a dispose finds no blinks and creates no timer, and a request yields null.
  BlinksManager::start();
  EXPECT_EQ(scheduler().pendingTimers(), timersBefore) << "no timer comes back";
  EXPECT_EQ(BlinksManager::blink(), nullptr);
  // Lets time pass once more, so that a callback left behind by the old pool would run and show
  // itself here.
  scheduler().advanceTime(50);
}

// A second generate disposes the pool before it, including blinks still on the display, and ends
// with one timer rather than two.
TEST_F(BlinksManagerTest, GeneratingAgainReplacesThePool) {
  auto& ctx = open();
  const std::size_t timersBefore = scheduler().pendingTimers();
  BlinksManager::generateBlinks(ctx, {0xFF0000});
  BlinkPtr old = place("shape1", {1, 1}, {1, 1});
  BlinksManager::generateBlinks(ctx, {0x00FF00});
  EXPECT_EQ(old->parent(), nullptr);
  EXPECT_TRUE(old->disposed());
  EXPECT_EQ(BlinksManager::pooledCount(), 500u);
  EXPECT_EQ(BlinksManager::inUseCount(), 0u);
  EXPECT_EQ(scheduler().pendingTimers(), timersBefore + 1);
  EXPECT_EQ(BlinksManager::blink()->color(), 0x00FF00u);
  // The request just above took one blink, leaving 499. The old blink belongs to neither list of
  // the new pool, so the count must not go back to 500.
  BlinksManager::backBlinkToArr(old.get());
  EXPECT_EQ(BlinksManager::pooledCount(), 499u) << "a blink of the old pool stays out";
}

// Covers the link from the context's exit signal to the pool. It works only with a Pimora on the
// stage, because nothing else in this test disposes the blinks.
TEST_F(BlinksManagerTest, ExitingTheAppReleasesThePool) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  auto app = std::make_shared<Pimora>();
  stage().addChild(app);
  // Lets work that is due at start-up run first, so it does not disturb the timer count taken
  // next.
  scheduler().step(0);
  const std::size_t timersBefore = scheduler().pendingTimers();
  BlinksManager::generateBlinks(context(), {0xFFFFFF});
  BlinkPtr blink = BlinksManager::blink();
  // The blink sits under the app rather than on the fixture's layer, which shows that the release
  // detaches it from whatever parent it has.
  app->addChild(blink);

  context().onExiting().dispatch();
  EXPECT_EQ(BlinksManager::pooledCount() + BlinksManager::inUseCount(), 0u);
  EXPECT_EQ(blink->parent(), nullptr);
  EXPECT_EQ(scheduler().pendingTimers(), timersBefore);
}

}  // namespace
}  // namespace pimora
