/*
 * Checks the matrices, point conversion and bounds of display nodes. A node's matrix scales, then
 * rotates, then translates, and the matrices of its ancestors are applied after its own, from the
 * inside out. Bounds are built on the same matrices: children are united in the container's space,
 * cut by its clip, and then mapped to the space asked for. Width and height are the size of that
 * box in the parent, so setting them works through the scale.
 */
#include <gtest/gtest.h>

#include "platform/display/Container.h"
#include "platform/display/DisplayFixtures.h"
#include "platform/display/Stage.h"

namespace pimora::platform {
namespace {

using testing::box;
using testing::solid;

// Compares with a tolerance, because sines and cosines of angles such as 90 degrees are not exact
// in floating point.
void expectNear(Point actual, Point expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

void expectNear(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
  EXPECT_NEAR(actual.width, expected.width, 1e-9);
  EXPECT_NEAR(actual.height, expected.height, 1e-9);
}

TEST(GeometryTest, RotationIsClockwise) {
  auto node = box("n");
  node->setRotation(90);
  // With y pointing down, a clockwise quarter turn takes the x axis onto the y axis.
  expectNear(node->localMatrix().apply(Point{1, 0}), {0, 1});
  expectNear(node->localMatrix().apply(Point{0, 1}), {-1, 0});
}

TEST(GeometryTest, LocalMatrixScalesThenRotatesThenTranslates) {
  auto node = box("n");
  node->setPosition(10, 20);
  node->setScaleX(2);
  node->setScaleY(3);
  node->setRotation(90);
  // (1, 1) -> scale (2, 3) -> rotate (-3, 2) -> translate (7, 22)
  expectNear(node->localMatrix().apply(Point{1, 1}), {7, 22});
}

TEST(GeometryTest, ConcatenatedMatrixWalksToTheStage) {
  auto stage = Stage::create(100, 100);
  auto parent = box("parent");
  auto child = box("child");
  stage->addChild(parent);
  parent->addChild(child);
  parent->setPosition(10, 0);
  parent->setScale(2);
  child->setPosition(5, 5);
  // The child adds its position, (1, 1) to (6, 6); the parent doubles that to (12, 12) and moves
  // it by 10 to (22, 12).
  expectNear(child->localToGlobal({1, 1}), {22, 12});
  expectNear(child->globalToLocal({22, 12}), {1, 1});
}

TEST(GeometryTest, PointConversionRoundTripsUnderNestedTransforms) {
  auto stage = Stage::create(100, 100);
  auto outer = box("outer");
  auto mid = box("mid");
  auto inner = box("inner");
  stage->addChild(outer);
  outer->addChild(mid);
  mid->addChild(inner);
  outer->setPosition(30, 40);
  outer->setScale(2);
  outer->setRotation(30);
  mid->setPosition(-5, 7);
  mid->setScaleX(0.5);
  // Unequal scales between two rotations make the combined matrix skewed, so the way back needs a
  // true matrix inverse and not just the opposite angle and scale.
  mid->setScaleY(3);
  mid->setRotation(-75);
  inner->setPosition(12.5, -3);
  inner->setRotation(200);
  const Point points[] = {{0, 0}, {1, 0}, {-17.25, 3.5}, {1000, -250}};
  for (const Point& p : points) {
    expectNear(inner->globalToLocal(inner->localToGlobal(p)), p, "local round trip");
    expectNear(inner->localToGlobal(inner->globalToLocal(p)), p, "stage round trip");
  }
  // A point on the inner node lands where the chain of local matrices puts it.
  const Point viaChain =
      outer->localMatrix().apply(mid->localMatrix().apply(inner->localMatrix().apply(Point{2, 3})));
  // The stage adds no transform of its own here, so the three local matrices, innermost first,
  // give the whole result.
  expectNear(inner->localToGlobal({2, 3}), viaChain);
}

TEST(GeometryTest, BoundsUniteChildrenAndHonourTheClip) {
  auto stage = Stage::create(400, 400);
  auto holder = box("holder");
  stage->addChild(holder);
  auto pic = solid("pic", 100, 50);
  pic->setPosition(10, 10);
  holder->addChild(pic);
  auto hidden = solid("hidden", 10, 10);
  hidden->setPosition(-20, -20);
  hidden->setVisible(false);
  holder->addChild(hidden);
  // The picture spans x 10..110 and y 10..60, the hidden one starts at (-20, -20), so the union is
  // 130 x 80.
  expectNear(holder->contentBounds(), {-20, -20, 130, 80});  // invisible children count

  holder->removeChild(hidden.get());
  holder->setClipRect(Rect{0, 0, 50, 40});
  // The clip is in the holder's own space: x 10..110 is cut at 50 and y 10..60 at 40, which leaves
  // 40 x 30.
  expectNear(holder->contentBounds(), {10, 10, 40, 30});
  holder->setPosition(100, 100);
  holder->setScale(2);
  // Without an argument the bounds are in the parent's space: 100 + 2 * 10 = 120, and the size
  // doubles to 80 x 60. The parent is the stage, so asking for the stage gives the same.
  expectNear(holder->getBounds(), {120, 120, 80, 60});
  expectNear(holder->getBounds(stage.get()), {120, 120, 80, 60});
  expectNear(holder->getBounds(holder.get()), {10, 10, 40, 30});
  EXPECT_NEAR(holder->width(), 80, 1e-9);
  EXPECT_NEAR(holder->height(), 60, 1e-9);

  // Another branch as the target space.
  auto other = box("other");
  stage->addChild(other);
  other->setPosition(20, 20);
  // The two branches meet only at the stage, so the box goes up to it and down into the other
  // node: 120 - 20 = 100.
  expectNear(holder->getBounds(other.get()), {100, 100, 80, 60});
  // A leaf's bounds are its own rectangle, also clipped.
  pic->setClipRect(Rect{0, 0, 20, 100});
  expectNear(pic->contentBounds(), {0, 0, 20, 50});
}

TEST(GeometryTest, BoundsOfARotatedChildAreItsBox) {
  auto holder = box("holder");
  auto pic = solid("pic", 20, 10);
  holder->addChild(pic);
  pic->setPosition(50, 0);
  pic->setRotation(90);
  // Turned about its own origin, the 20 x 10 picture covers x -10..0 and y 0..20; moving it by 50
  // puts its left edge at 40.
  expectNear(holder->contentBounds(), {40, 0, 10, 20});
  EXPECT_NEAR(pic->width(), 10, 1e-9);
  EXPECT_NEAR(pic->height(), 20, 1e-9);
}

TEST(GeometryTest, SettingWidthAndHeightScales) {
  auto holder = box("holder");
  auto pic = solid("pic", 100, 50);
  holder->addChild(pic);
  // The scale is the wanted size over the unscaled one: 250 / 100 = 2.5, and 25 / 50 = 0.5 for the
  // height.
  pic->setWidth(250);
  pic->setHeight(25);
  EXPECT_DOUBLE_EQ(pic->scaleX(), 2.5);
  EXPECT_DOUBLE_EQ(pic->scaleY(), 0.5);
  EXPECT_NEAR(pic->width(), 250, 1e-9);
  EXPECT_NEAR(pic->height(), 25, 1e-9);
  pic->setScaleX(-1);  // a mirrored node stays mirrored
  pic->setWidth(50);
  // 50 / 100 gives 0.5, and the sign of the old scale is kept.
  EXPECT_DOUBLE_EQ(pic->scaleX(), -0.5);
  pic->setRotation(90);
  pic->setScale(1);
  // At scale 1 the turned picture is 50 wide, so reaching 100 takes a vertical scale of 2.
  pic->setWidth(100);  // the width is the turned height now
  EXPECT_NEAR(pic->width(), 100, 1e-9);

  auto empty = box("empty");
  empty->setWidth(10);
  // A node without content has width 0 and so no ratio to scale by; its scale stays 1.
  EXPECT_DOUBLE_EQ(empty->scaleX(), 1);
}

}  // namespace
}  // namespace pimora::platform
