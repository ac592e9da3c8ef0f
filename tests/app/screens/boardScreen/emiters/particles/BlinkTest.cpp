/*
 * Checks Blink, a small square or star that twinkles by moving a level up and down. startCycle
 * sets the turn, the fading step, the dark offset and the rotation step, and each update advances
 * the level and the rotation by one tick. Being placed on the display draws a new cycle from the
 * context's random source, and removal clears the layer name. The tests cover the image, the
 * serialised position, the cycle arithmetic and the behaviour after dispose.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/support/AppTestSupport.h"
#include "platform/core/Random.h"
#include "platform/display/Container.h"
#include "screens/boardScreen/emiters/particles/Blink.h"

namespace pimora {
namespace {

using testing::AppTest;

/// A 4 x 4 piece of art: a white 2 x 2 core in the middle of a clear square.
platform::Surface coreArt() {
  // Scaled from 4 to 8 pixels, the core covers pixels 2 to 5 in both directions, so (4, 4) lies
  // inside it and the corners stay clear.
  platform::Surface art(4, 4);
  art.fillRect({1, 1, 2, 2}, 0xFFFFFFFFu);
  return art;
}

TEST(BlinkImageTest, ADotIsAnOpaqueSquareOfItsColourCentredOnThePosition) {
  Blink dot(6.9, 0x123456);
  EXPECT_EQ(dot.size(), 6u) << "a fractional size is truncated";
  ASSERT_NE(dot.bitmap(), nullptr);
  const platform::Surface& image = dot.bitmap()->surface();
  ASSERT_EQ(image.width(), 6);
  ASSERT_EQ(image.height(), 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) ASSERT_EQ(image.getPixel(x, y), 0xFF123456u) << x << "," << y;
  }
  // The bitmap is shifted by half the truncated side, 6 / 2 = 3, so the blink's own origin is the
  // centre of the dot and it turns about that point.
  EXPECT_DOUBLE_EQ(dot.bitmap()->x(), -3);
  EXPECT_DOUBLE_EQ(dot.bitmap()->y(), -3);
  EXPECT_EQ(dot.getBounds(&dot), (platform::Rect{-3, -3, 6, 6}));

  Blink odd(5);
  EXPECT_DOUBLE_EQ(odd.bitmap()->x(), -2.5) << "centred, not rounded";
  EXPECT_EQ(odd.bitmap()->surface().getPixel(2, 2), 0xFFFFFFFFu) << "white by default";
}

struct StarCase {
  const char* what;
  // Must have no effect on a star: 0xFF123456 still has to give a white core, as the artwork keeps
  // its own colours.
  std::uint32_t color;
  bool withArt;
};

TEST(BlinkImageTest, AStarShowsOnlyItsArtworkScaledToFillTheSquare) {
  const platform::Surface art = coreArt();
  const StarCase cases[] = {
      {"plain colour", 0xFFFFFF, true},
      {"colour carrying an alpha byte", 0xFF123456, true},
      {"no artwork", 0xFFFFFF, false},
  };
  for (const StarCase& c : cases) {
    SCOPED_TRACE(c.what);
    Blink star(8, c.color, true, c.withArt ? &art : nullptr);
    EXPECT_TRUE(star.isItStar());
    const platform::Surface& image = star.bitmap()->surface();
    ASSERT_EQ(image.width(), 8);
    for (auto [x, y] : {std::pair{0, 0}, {7, 0}, {0, 7}, {7, 7}}) {
      EXPECT_EQ(image.getPixel(x, y), 0u) << "ground at " << x << "," << y;
    }
    const std::uint32_t centre = image.getPixel(4, 4);
    if (c.withArt) {
      EXPECT_EQ(centre >> 24, 0xFFu) << "the core, scaled twice, covers the middle";
      EXPECT_EQ(centre & 0xFFFFFFu, 0xFFFFFFu) << "the artwork keeps its own colours";
    } else {
      // Without artwork a star stays fully clear instead of falling back to a coloured square.
      EXPECT_EQ(centre, 0u);
    }
  }
}

TEST(BlinkImageTest, DisposeReleasesTheImageAndIsSafeTwice) {
  Blink blink(6);
  blink.dispose();
  EXPECT_TRUE(blink.disposed());
  EXPECT_EQ(blink.bitmap(), nullptr);
  EXPECT_EQ(blink.numChildren(), 0);
  blink.dispose();
  EXPECT_EQ(blink.numChildren(), 0);
}

TEST(BlinkSerializeTest, PositionsAreTruncated) {
  Blink blink;
  blink.setLayerName("shape4");
  // Truncation goes towards zero, not down: -3.7 becomes -3 where a floor would give -4, and 0.99
  // becomes 0.
  blink.setGlobalPosition({120.9, -3.7});
  blink.setLocalPosition({60.2, 0.99});
  const BlinkVO vo = blink.serialize();
  EXPECT_EQ(vo.layerName, "shape4");
  EXPECT_EQ(vo.x, 120);
  EXPECT_EQ(vo.y, -3);
  EXPECT_EQ(vo.localX, 60);
  EXPECT_EQ(vo.localY, 0);
}

struct TickCase {
  // Number of updates since startCycle. Rows must be in ascending order, because the test only
  // steps forward.
  int tick;
  double level;
  bool visible;
  bool brightening;
};

TEST(BlinkCycleTest, RisesByTheDoubleStepFallsByTheStepAndShowsOnlyAtOrAboveZero) {
  Blink blink;
  // The level rises by 3.2 x 0.01 = 0.032 a tick: -0.305 + 10 x 0.032 = 0.015, the first shown
  // tick. Tick 41 would reach 1.007, so it is capped at 1 and the fall by 0.01 begins. At tick 172
  // the level is -0.31, past the offset, and it rises again from there without being pulled back
  // to -0.305.
  blink.startCycle(10, 0.01, -0.305, 0.25);
  EXPECT_DOUBLE_EQ(blink.doubleAlphaStep(), 0.032);
  EXPECT_FALSE(blink.visible()) << "a cycle with a dark part starts dark";
  const TickCase cases[] = {
      {1, -0.273, false, true},  {9, -0.017, false, true},   {10, 0.015, true, true},
      {40, 0.975, true, true},   {41, 1.0, true, false},     {91, 0.5, true, false},
      {140, 0.01, true, false},  {142, -0.01, false, false}, {171, -0.3, false, false},
      {172, -0.31, false, true}, {173, -0.278, false, true}, {182, 0.01, true, true},
  };
  int done = 0;
  for (const TickCase& c : cases) {
    while (done < c.tick) {
      blink.update();
      ++done;
    }
    SCOPED_TRACE("tick " + std::to_string(c.tick));
    EXPECT_NEAR(blink.twinkleLevel(), c.level, 1e-9);
    EXPECT_EQ(blink.visible(), c.visible);
    EXPECT_EQ(blink.brightening(), c.brightening);
    // The level itself goes below zero, but the opacity stops at zero; the depth below zero is
    // what makes the dark pause.
    EXPECT_NEAR(blink.alpha(), std::max(c.level, 0.0), 1e-9) << "shown opacity";
    EXPECT_NEAR(blink.rotation(), 10 + 0.25 * c.tick, 1e-9);
  }
}

struct PauseCase {
  double offset;
  double step;
};

TEST(BlinkCycleTest, TheDarkPauseGrowsWithTheDepthOfTheOffset) {
  const PauseCase cases[] = {{-0.305, 0.01}, {-2, 0.006}, {-3.9, 0.0199}, {-1, 0.02}, {0, 0.013}};
  for (const PauseCase& c : cases) {
    SCOPED_TRACE("offset " + std::to_string(c.offset) + " step " + std::to_string(c.step));
    Blink blink;
    blink.startCycle(0, c.step, c.offset, 0);
    // Skip the first dark stretch and the first shown stretch, then measure the next dark one.
    int phase = blink.visible() ? 1 : 0;
    int dark = 0;
    for (int tick = 0; tick < 20000 && phase < 3; ++tick) {
      blink.update();
      if (phase == 0 && blink.visible()) phase = 1;
      // These checks run in sequence, so the tick that turns dark moves on to phase 2 and is
      // already counted by the block below.
      if (phase == 1 && !blink.visible()) phase = 2;
      if (phase == 2) {
        if (blink.visible()) {
          phase = 3;
        } else {
          ++dark;
        }
      }
    }
    ASSERT_EQ(phase, 3);
    // Ticks to fall from zero to the offset plus ticks to climb back at 3.2 times the step. For -2
    // and 0.006 that is 333.3 + 104.2, about 437.5. The tolerance of 2 allows for whole ticks at
    // both ends.
    const double expected = -c.offset / c.step + -c.offset / (3.2 * c.step);
    // With no depth the level only dips below zero for a moment before it rises, so the formula's
    // 0 does not apply.
    if (c.offset == 0) {
      EXPECT_GE(dark, 1);
      EXPECT_LE(dark, 2);
    } else {
      EXPECT_NEAR(dark, expected, 2);
    }
  }
}

TEST(BlinkCycleTest, TheTurnStaysWithinAHalfTurn) {
  Blink blink;
  blink.startCycle(179.8, 0.01, 0, 0.45);
  blink.update();
  // 179.8 + 0.45 = 180.25, which wraps to 180.25 - 360 = -179.75. The second cycle checks the same
  // wrap in the other direction.
  EXPECT_NEAR(blink.rotation(), -179.75, 1e-9);
  blink.startCycle(-179.8, 0.01, 0, -0.45);
  blink.update();
  EXPECT_NEAR(blink.rotation(), 179.75, 1e-9);
}

class BlinkPlacementTest : public AppTest {};

TEST_F(BlinkPlacementTest, EachPlacementDrawsAFreshCycleFromTheContextRandom) {
  auto& ctx = makeContext(720, 1280, PIMORA_TEST_ASSETS);
  platform::Random expected(1);  // the context's seed
  auto layer = std::make_shared<platform::Container>();
  // The layer goes on the stage first, so adding the blink to it also brings the blink onto the
  // display.
  stage().addChild(layer);
  auto blink = std::make_shared<Blink>();
  for (int placement = 0; placement < 3; ++placement) {
    SCOPED_TRACE("placement " + std::to_string(placement));
    // Has to be set again on each pass, because the removal at the end of the previous one cleared
    // it.
    blink->setLayerName("shape2");
    layer->addChild(blink);
    // Repeats the blink's draws in the same order: turn, step, offset, rotation step. Separate
    // statements keep that order fixed; swapping two draws in Blink would change the values and
    // fail here.
    const double turn = expected.next() * 360;
    const double step = 0.014 * expected.next() + 0.006;
    const double offset = -4 * expected.next();
    const double rotationStep = expected.next() - 0.5;
    EXPECT_DOUBLE_EQ(blink->rotation(), turn);
    EXPECT_DOUBLE_EQ(blink->alphaStep(), step);
    EXPECT_DOUBLE_EQ(blink->doubleAlphaStep(), 3.2 * step);
    EXPECT_DOUBLE_EQ(blink->alphaOffset(), offset);
    EXPECT_DOUBLE_EQ(blink->twinkleLevel(), offset);
    EXPECT_DOUBLE_EQ(blink->rotationStep(), rotationStep);
    EXPECT_TRUE(blink->brightening());
    EXPECT_EQ(blink->layerName(), "shape2") << "placing keeps the layer";

    layer->removeChild(blink.get());
    EXPECT_EQ(blink->layerName(), "") << "a blink off the display belongs to no region";
  }
  EXPECT_EQ(ctx.random().next(), expected.next()) << "four draws per placement, no more";
}

TEST_F(BlinkPlacementTest, ADisposedBlinkNoLongerReactsToPlacementOrRemoval) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  auto blink = std::make_shared<Blink>();
  blink->startCycle(5, 0.01, -1, 0.1);
  blink->dispose();
  blink->setLayerName("shape1");
  stage().addChild(blink);
  // The values from startCycle survive, which shows that placement drew no new cycle. The layer
  // name likewise survives the removal below.
  EXPECT_DOUBLE_EQ(blink->alphaOffset(), -1);
  EXPECT_DOUBLE_EQ(blink->rotation(), 5);
  stage().removeChild(blink.get());
  EXPECT_EQ(blink->layerName(), "shape1");
}

}  // namespace
}  // namespace pimora
