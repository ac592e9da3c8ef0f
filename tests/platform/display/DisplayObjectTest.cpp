/*
 * Checks the state that display nodes share: revision numbers that tell when a drawing is out of
 * date, tween access to properties, and the release of a bitmap's pixels. The revision tests take
 * snapshotRevision() at the top of a small tree, change a node, and compare revision() afterwards.
 * A change must show in the ancestors, while the node's own revision moves only when its own
 * drawing is affected.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/DisplayFixtures.h"
#include "platform/display/DisplayObject.h"

namespace pimora::platform {
namespace {

using testing::box;
using testing::solid;

TEST(DisplayObjectTest, RevisionsFollowWhoseDrawingChanged) {
  // Own transform, alpha, visibility and tint are the parent's drawing; content
  // and clip are the node's own.
  struct Case {
    const char* what;
    std::function<void(Bitmap&)> change;
    bool own;
  };
  // The flag says whether the node's own revision must change. Moving a node leaves its pixels as
  // they were but alters what the parent draws, hence false; new pixels or a new clip alter the
  // node's own drawing, hence true.
  const Case cases[] = {
      {"x", [](Bitmap& b) { b.setX(3); }, false},
      {"position", [](Bitmap& b) { b.setPosition(3, 4); }, false},
      {"scale", [](Bitmap& b) { b.setScale(2); }, false},
      {"rotation", [](Bitmap& b) { b.setRotation(10); }, false},
      {"alpha", [](Bitmap& b) { b.setAlpha(0.5); }, false},
      {"visible", [](Bitmap& b) { b.setVisible(false); }, false},
      {"tint",
       [](Bitmap& b) {
         b.setTint(Tint{0xFF, 1});
       },
       false},
      {"clip",
       [](Bitmap& b) {
         b.setClipRect(Rect{0, 0, 1, 1});
       },
       true},
      {"pixels", [](Bitmap& b) { b.setSurface(Surface(3, 3)); }, true},
      {"smoothing", [](Bitmap& b) { b.setSmoothing(false); }, true},
      {"invalidate", [](Bitmap& b) { b.invalidate(); }, true},
  };
  for (const Case& c : cases) {
    auto top = box("top");
    auto parent = box("parent");
    auto node = solid("node", 4, 4);
    top->addChild(parent);
    parent->addChild(node);
    // The snapshot comes before the other two reads and before the change, so each comparison
    // below starts from the same state.
    const auto topRev = top->snapshotRevision();
    const auto parentRev = parent->revision();
    const auto nodeRev = node->revision();
    c.change(*node);
    EXPECT_EQ(node->revision() != nodeRev, c.own) << c.what;
    EXPECT_NE(parent->revision(), parentRev) << c.what;
    EXPECT_NE(top->revision(), topRev) << c.what;
  }
}

TEST(DisplayObjectTest, UnchangedValuesDoNotBumpTheRevision) {
  auto parent = box("parent");
  auto node = solid("node", 4, 4);
  parent->addChild(node);
  // Set before the snapshot, so that the same call after it repeats the current value. Alpha 1,
  // visible and no tint are already the state of a new node.
  node->setPosition(1, 2);
  const auto rev = parent->snapshotRevision();
  node->setPosition(1, 2);
  node->setAlpha(1);
  node->setVisible(true);
  node->setTint(std::nullopt);
  EXPECT_EQ(parent->revision(), rev);
}

TEST(DisplayObjectTest, SnapshotReArmsTheWholeBranch) {
  auto top = box("top");
  auto mid = box("mid");
  auto leaf = solid("leaf", 2, 2);
  top->addChild(mid);
  mid->addChild(leaf);
  // A single round would pass even if the snapshot failed to re-arm the lower nodes. The later
  // rounds need each invalidate() to travel from leaf through mid to top again.
  for (int round = 0; round < 3; ++round) {
    const auto rev = top->snapshotRevision();
    leaf->invalidate();
    EXPECT_NE(top->revision(), rev) << round;
  }
}

TEST(DisplayObjectTest, TweenPropertiesMapToTheNode) {
  auto node = box("n");
  struct Case {
    TweenProperty property;
    double value;
    std::function<double()> read;
  };
  const Case cases[] = {
      {TweenProperty::X, 12, [&] { return node->x(); }},
      {TweenProperty::Y, -3, [&] { return node->y(); }},
      {TweenProperty::ScaleX, 2, [&] { return node->scaleX(); }},
      {TweenProperty::ScaleY, 0.5, [&] { return node->scaleY(); }},
      {TweenProperty::Rotation, 45, [&] { return node->rotation(); }},
      {TweenProperty::Alpha, 0.25, [&] { return node->alpha(); }},
  };
  for (const Case& c : cases) {
    // The value is read back twice, through the plain getter and through tweenValue(), so a
    // property mapped to the wrong field in either direction shows up.
    node->setTweenValue(c.property, c.value);
    EXPECT_DOUBLE_EQ(c.read(), c.value);
    EXPECT_DOUBLE_EQ(node->tweenValue(c.property), c.value);
  }
  // The tint amount fades an existing tint; without one there is nothing to fade.
  node->setTweenValue(TweenProperty::TintAmount, 0.5);
  EXPECT_FALSE(node->tint().has_value());
  EXPECT_DOUBLE_EQ(node->tweenValue(TweenProperty::TintAmount), 0);
  node->setTint(Tint{0x123456, 1});
  node->setTweenValue(TweenProperty::TintAmount, 0.3);
  // Fading changes only the amount; the colour of the tint stays.
  EXPECT_EQ(node->tint()->rgb, 0x123456u);
  EXPECT_DOUBLE_EQ(node->tint()->amount, 0.3);
  EXPECT_DOUBLE_EQ(node->tweenValue(TweenProperty::TintAmount), 0.3);
}

TEST(DisplayObjectTest, BitmapReleasesItsPixels) {
  auto bitmap = solid("b", 30, 20);
  EXPECT_DOUBLE_EQ(bitmap->width(), 30);
  EXPECT_NE(bitmap->renderContent(1).surface, nullptr);
  bitmap->releasePixels();
  EXPECT_TRUE(bitmap->surface().empty());
  // The size follows the surface, so a released bitmap measures 0 and offers no surface to draw,
  // but the node itself can still be used.
  EXPECT_DOUBLE_EQ(bitmap->width(), 0);
  EXPECT_EQ(bitmap->renderContent(1).surface, nullptr);
}

}  // namespace
}  // namespace pimora::platform
