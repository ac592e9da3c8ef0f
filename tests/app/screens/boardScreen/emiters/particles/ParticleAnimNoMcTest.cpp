/*
 * Checks the falling particle, from its size and turn at construction to its landing. setColor
 * paints the body and a buffered copy of it at the current turn, start picks the speeds and the
 * landing line, and each update moves and spins the body until it passes the line and the callback
 * fires. The buffered copy keeps the turn it was coloured with, so tests set the rotation before
 * the colour. Distances and speeds grow with the scale k, which useScale sets before a particle is
 * built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "app/screens/boardScreen/emiters/particles/ParticleTestSupport.h"
#include "support/AllocationCounter.h"
#include "screens/boardScreen/emiters/particles/ParticleAnimNoMc.h"

namespace pimora::testing {
namespace {

using ParticleAnimNoMcTest = ParticleTest;

struct SideCase {
  double size;
  double k;
  int side;
};

TEST_F(ParticleAnimNoMcTest, BodySideIsTheFlooredScaledSizeButAtLeastOnePixel) {
  // The scaled size is rounded down: 6 x 0.75 = 4.5 gives 4. Sizes 0.5 at k = 1 and 1 at k = 0.75
  // would give 0, so they are raised to 1 and there is still a body to draw.
  const SideCase cases[] = {{6, 1, 6},    {6, 0.75, 4}, {6, 1.5, 9},  {0.5, 1, 1},
                            {1, 0.75, 1}, {6.9, 1, 6},  {50, 1.5, 75}};
  for (const SideCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size << " k " << c.k);
    useScale(c.k);
    ParticleAnimNoMc particle(context(), c.size);
    EXPECT_EQ(particle.scaledSize(), c.side);
    EXPECT_EQ(particle.bitmapData().width(), c.side);
    EXPECT_EQ(particle.bitmapData().height(), c.side);
  }
}

TEST_F(ParticleAnimNoMcTest, ConstructedWhiteTurnedAndWithoutBufferedImage) {
  useScale(1);
  // A set keeps equal values once, so five entries at the end mean five different random turns.
  std::set<double> turns;
  for (int i = 0; i < 5; ++i) {
    ParticleAnimNoMc particle(context(), 6);
    EXPECT_EQ(particle.bitmapData().getPixel(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(particle.bufferedBitmapData(), nullptr);
    const double turn = particle.bodyBitmap()->rotation();
    EXPECT_GE(turn, 0);
    EXPECT_LT(turn, 360);
    turns.insert(turn);
    // It turns every frame of its flight: a bitmap cache would be redrawn every frame.
    EXPECT_FALSE(particle.cacheAsBitmap());
  }
  EXPECT_EQ(turns.size(), 5u);
}

TEST_F(ParticleAnimNoMcTest, BufferedImageIsTheTurnedBodyInItsBoundingBox) {
  useScale(1);
  for (double turn : {0.0, 30.0, 45.0, 90.0, 200.0}) {
    SCOPED_TRACE(::testing::Message() << "turn " << turn);
    ParticleAnimNoMc particle(context(), 20);
    // The turn must come before setColor, which draws the buffered image from the rotation it
    // finds.
    particle.bodyBitmap()->setRotation(turn);
    particle.setColor(0x336699);
    // The box that the turned square occupies in the particle's coordinates. At 45 degrees its
    // side is 20 x 1.414 = 28.28, cut to 28 whole pixels for the image.
    const platform::Rect box =
        particle.bodyBitmap()->localMatrix().apply(platform::Rect{0, 0, 20, 20});
    EXPECT_NEAR(particle.bufferedOffsetVector().x, box.x, 1e-9);
    EXPECT_NEAR(particle.bufferedOffsetVector().y, box.y, 1e-9);
    const platform::Surface* buffered = particle.bufferedBitmapData();
    ASSERT_NE(buffered, nullptr);
    EXPECT_EQ(buffered->width(), static_cast<int>(box.width));
    EXPECT_EQ(buffered->height(), static_cast<int>(box.height));
    // The body's centre, (0 + 10, 0 + 10) in body pixels, lands where the matrix puts it.
    const platform::Point centre =
        particle.bodyBitmap()->localMatrix().apply(platform::Point{10, 10});
    // Subtracting the box corner turns particle coordinates into image pixels. The centre is
    // tested because the body covers it at any turn, while the corners of the box may be clear.
    EXPECT_EQ(
        buffered->getPixel(static_cast<int>(centre.x - box.x), static_cast<int>(centre.y - box.y)),
        0xFF336699u);
  }
}

TEST_F(ParticleAnimNoMcTest, BufferedImageStaysFrozenAtTheTurnItWasColouredWith) {
  useScale(1);
  auto particle = std::make_shared<ParticleAnimNoMc>(context(), 20);
  particle->bodyBitmap()->setRotation(10);
  particle->setColor(0xFB72A9);
  // Cloned because recolouring may repaint the same surface, which would change a borrowed image
  // along with the original.
  const platform::Surface frozen = particle->bufferedBitmapData()->clone();
  const platform::Point frozenOffset = particle->bufferedOffsetVector();

  particle->randomRotation();
  EXPECT_NE(particle->bodyBitmap()->rotation(), 10);
  board().addChild(particle);
  // The line then lies at 100 + 230 = 330. Three updates with a starting speed below 45 fall well
  // short of it, so the particle is still in flight when the images are compared.
  particle->setY(100);
  particle->start();
  for (int i = 0; i < 3; ++i) particle->update();  // spins further in flight
  EXPECT_TRUE(samePixels(*particle->bufferedBitmapData(), frozen));
  EXPECT_EQ(particle->bufferedOffsetVector(), frozenOffset);

  // The box side grows from about 23.2 pixels at 10 degrees to about 27.9 at 55, so both the image
  // and its offset have to change.
  particle->bodyBitmap()->setRotation(55);
  particle->setColor(0xFB72A9);
  EXPECT_FALSE(samePixels(*particle->bufferedBitmapData(), frozen));
  EXPECT_NE(particle->bufferedOffsetVector(), frozenOffset);
}

TEST_F(ParticleAnimNoMcTest, RecolouringRepaintsTheSameSurfacesLikeAFreshParticle) {
  useScale(1);
  for (double turn : {0.0, 30.0, 77.0}) {
    SCOPED_TRACE(::testing::Message() << "turn " << turn);
    ParticleAnimNoMc recoloured(context(), 20);
    recoloured.bodyBitmap()->setRotation(turn);
    recoloured.setColor(0x112233);
    // The raw surface handles identify the pixel buffers, so equal handles afterwards mean that
    // recolouring reused them.
    cairo_surface_t* body = recoloured.bitmapData().cairo();
    cairo_surface_t* buffered = recoloured.bufferedBitmapData()->cairo();
    const std::uint64_t revision = recoloured.bodyBitmap()->revision();
    recoloured.setColor(0xFB72A9);
    // The same pixel buffers, repainted, and shown again.
    EXPECT_EQ(recoloured.bitmapData().cairo(), body);
    EXPECT_EQ(recoloured.bufferedBitmapData()->cairo(), buffered);
    // With the buffers unchanged, a new revision is the visible sign that the bitmap's content was
    // repainted.
    EXPECT_NE(recoloured.bodyBitmap()->revision(), revision);

    // A newly made particle at the same turn serves as the reference: anything left of the first
    // colour, such as at the soft edges, would show as a difference.
    ParticleAnimNoMc fresh(context(), 20);
    fresh.bodyBitmap()->setRotation(turn);
    fresh.setColor(0xFB72A9);
    EXPECT_TRUE(samePixels(recoloured.bitmapData(), fresh.bitmapData()));
    EXPECT_TRUE(samePixels(*recoloured.bufferedBitmapData(), *fresh.bufferedBitmapData()));
  }
}

TEST_F(ParticleAnimNoMcTest, StartSetsTheFallWithinItsRanges) {
  for (double k : {0.75, 1.0, 1.5}) {
    useScale(k);
    for (int i = 0; i < 50; ++i) {
      ParticleAnimNoMc particle(context(), 6);
      particle.setY(40);
      particle.start();
      // The line is measured from the height at which start is called, so the position must be set
      // first. At k = 0.75 it is 40 + 172.5 = 212.5, and at k = 1.5 it is 40 + 345 = 385.
      EXPECT_DOUBLE_EQ(particle.scaledDistance(), 40 + 230 * k);
      EXPECT_GE(particle.speedY(), 30 * k);
      EXPECT_LT(particle.speedY(), 45 * k);
      EXPECT_GE(particle.speedX(), -k);
      EXPECT_LT(particle.speedX(), k);
      // The spin does not depend on k, unlike the fall and the drift.
      EXPECT_GE(particle.speedRotation(), 1);
      EXPECT_LT(particle.speedRotation(), 3);
    }
  }
}

/// One falling particle driven by the frame tick, recording every frame.
struct Flight {
  std::vector<double> ys;
  std::vector<double> xs;
  std::vector<double> turns;
  // Counts from 1, while the recorded vectors count from 0, so the landing frame's values are at
  // landingFrame - 1.
  int landingFrame = 0;
  int landings = 0;
  platform::Point landingPoint;
};

TEST_F(ParticleAnimNoMcTest, LandsOnTheFirstFramePastTheLineKeepingTheOvershoot) {
  for (double k : {0.75, 1.0, 1.5}) {
    SCOPED_TRACE(::testing::Message() << "k " << k);
    useScale(k);
    std::set<int> landingFrames;
    for (int n = 0; n < 100; ++n) {
      auto particle = std::make_shared<ParticleAnimNoMc>(context(), 6);
      particle->setColor(0xFFFFFF);
      board().addChild(particle);
      particle->setPosition(200, 300);
      Flight flight;
      particle->setCompleteCallBack([&](ParticleAnimAbstract* who, platform::Point p) {
        EXPECT_EQ(who, particle.get());
        ++flight.landings;
        // The callback runs inside update, before the tick has recorded this frame, hence the + 1.
        flight.landingFrame = static_cast<int>(flight.ys.size()) + 1;  // the frame running now
        flight.landingPoint = p;
      });
      particle->start();
      const double line = particle->scaledDistance();
      const platform::Connection tick = scheduler().onFrame().add([&] {
        // Stops updating after the landing, so the last recorded entry is the landing position.
        if (flight.landings > 0) return;
        particle->update();
        flight.ys.push_back(particle->y());
        flight.xs.push_back(particle->x());
        flight.turns.push_back(particle->bodyBitmap()->rotation());
      });
      // Twelve frames leave room beyond the latest landing, the seventh frame.
      for (int frame = 0; frame < 12; ++frame) scheduler().step(1000.0 / 60);

      ASSERT_EQ(flight.landings, 1);
      const int last = flight.landingFrame - 1;
      landingFrames.insert(flight.landingFrame);
      // The fall, the speed and its growth all scale with k, so k cancels out. At k = 1, a speed
      // just under 45 covers less than 4 x 45 + 10 x 0.9 = 189 of the 230 in four frames, so five
      // are needed. At 30, six frames cover at most 180 + 21 x 0.9 = 198.9, so it takes a seventh.
      EXPECT_GE(flight.landingFrame, 5);
      EXPECT_LE(flight.landingFrame, 7);
      EXPECT_GE(flight.ys[last], line);
      EXPECT_LT(flight.ys[last - 1], line);
      // Landed where it actually is, past the line, not at the line.
      EXPECT_DOUBLE_EQ(flight.landingPoint.y, flight.ys[last] + particle->bufferedOffsetVector().y);
      EXPECT_DOUBLE_EQ(flight.landingPoint.x, flight.xs[last] + particle->bufferedOffsetVector().x);
      // Speed grows by 0.9 k each frame; drift and spin stay constant.
      for (int f = 2; f <= last; ++f) {
        // The second difference of the positions, which is the change in speed from one frame to
        // the next. It needs three entries, so the loop starts at index 2.
        const double a = (flight.ys[f] - flight.ys[f - 1]) - (flight.ys[f - 1] - flight.ys[f - 2]);
        EXPECT_NEAR(a, 0.9 * k, 1e-9);
        EXPECT_NEAR(flight.xs[f] - flight.xs[f - 1], flight.xs[1] - flight.xs[0], 1e-9);
        EXPECT_NEAR(flight.turns[f] - flight.turns[f - 1], particle->speedRotation(), 1e-9);
      }
      // The board would otherwise go on holding the landed particles of earlier flights.
      particle->removeFromParent();
    }
    // Over a hundred flights every possible landing frame occurs.
    EXPECT_EQ(landingFrames, (std::set<int>{5, 6, 7}));
  }
}

TEST_F(ParticleAnimNoMcTest, AFlightAndItsLandingAllocateNothing) {
  useScale(1);
  auto particle = std::make_shared<ParticleAnimNoMc>(context(), 6);
  particle->setColor(0x4CCBD2);
  board().addChild(particle);
  int landings = 0;
  particle->setCompleteCallBack(
      [&landings](ParticleAnimAbstract*, platform::Point) { ++landings; });
  for (int flight = 0; flight < 3; ++flight) {
    // Returns the particle to the top before the scope opens, so counting covers just start, the
    // updates and the landing callback.
    particle->setY(0);
    pimora::test::AllocationScope scope;
    particle->start();
    // The landings from earlier flights equal the flight index, so the loop ends as soon as this
    // flight adds its own.
    for (int frame = 0; frame < 10 && landings == flight; ++frame) particle->update();
    EXPECT_EQ(scope.count(), 0u);
  }
  EXPECT_EQ(landings, 3);
}

}  // namespace
}  // namespace pimora::testing
