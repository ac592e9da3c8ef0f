#include <gtest/gtest.h>

#include "platform/display/DisplayFixtures.h"
#include "platform/display/Stage.h"

namespace pimora::platform {
namespace {

using testing::box;
using testing::solid;

/// A stage with one small scene per rule, side by side.
struct Scene {
  StagePtr stage = Stage::create(800, 600);

  Scene() {
    stage->setName("stage");
    // A button: background, and a label that takes no input on top of it.
    auto button = at(box("button"), 0, 0);
    button->addChild(solid("bg", 100, 100));
    auto label = at(solid("label", 50, 20), 25, 40);
    label->setMouseEnabled(false);
    button->addChild(label);
    // A button with only a label that takes no input: the button is the target.
    auto bare = at(box("bare"), 0, 150);
    auto bareLabel = solid("bareLabel", 50, 20);
    bareLabel->setMouseEnabled(false);
    bare->addChild(bareLabel);
    // An overlay that ignores touches over the top-left of the button.
    auto overlay = at(box("overlay"), 0, 0);
    overlay->setMouseEnabled(false);
    overlay->setMouseChildren(false);
    overlay->addChild(solid("overlayArt", 40, 40));
    // A clipped container: its picture only counts inside the clip.
    auto clipped = at(box("clipped"), 200, 0);
    clipped->setClipRect(Rect{0, 0, 50, 50});
    clipped->addChild(solid("clippedArt", 100, 100));
    // A hidden picture over a visible one.
    at(solid("under", 50, 50), 300, 0);
    at(solid("hidden", 50, 50), 300, 0)->setVisible(false);
    // A group whose children are never targets.
    auto group = at(box("group"), 0, 300);
    group->setMouseChildren(false);
    auto inner = box("groupInner");
    group->addChild(inner);
    inner->addChild(solid("groupArt", 50, 50));
    inner->setMouseChildren(false);
    // A container that is no target itself but passes hits to its children.
    auto passing = at(box("passing"), 100, 300);
    passing->setMouseEnabled(false);
    passing->addChild(solid("passingArt", 50, 50));
    // A fully transparent picture is still hit.
    at(solid("ghost", 50, 50), 200, 300)->setAlpha(0);
    // A turned and scaled picture.
    auto turned = at(solid("turned", 20, 10), 450, 300);
    turned->setRotation(90);
    turned->setScale(2);
  }

  template <typename T>
  std::shared_ptr<T> at(std::shared_ptr<T> node, double x, double y) {
    node->setPosition(x, y);
    stage->addChild(node);
    return node;
  }
};

TEST(HitTest, TargetRules) {
  Scene scene;
  struct Case {
    Point point;
    const char* target;
  };
  const Case cases[] = {
      {{60, 60}, "bg"},     // the label takes no input: the picture under it does
      {{10, 160}, "bare"},  // nothing under the label: its parent
      {{10, 10}, "bg"},     // the overlay lets touches through
      {{90, 90}, "bg"},           {{210, 10}, "clippedArt"},  // inside the clip
      {{270, 70}, "stage"},                                   // drawn there, but clipped away
      {{310, 10}, "under"},                                   // the hidden picture is skipped
      {{10, 310}, "group"},  // outermost container without mouse children
      {{110, 310}, "passingArt"}, {{160, 310}, "stage"},     {{210, 310}, "ghost"},
      {{435, 335}, "turned"},  // turned 90 degrees clockwise, scaled by 2: x 430..450, y 300..340
      {{455, 335}, "stage"},      {{700, 500}, "stage"},
  };
  for (const Case& c : cases) {
    DisplayObject* target = scene.stage->hitTarget(c.point);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->name(), c.target) << "at " << c.point.x << ", " << c.point.y;
  }
}

TEST(HitTest, HitTestPointHonoursClipsAndVisibility) {
  auto stage = Stage::create(400, 400);
  auto list = box("list");
  stage->addChild(list);
  list->setPosition(100, 100);
  list->setClipRect(Rect{0, 0, 100, 100});
  auto row = box("row");
  list->addChild(row);
  row->setPosition(0, 80);
  auto art = solid("art", 100, 50);
  row->addChild(art);
  auto hiddenArt = solid("hiddenArt", 100, 50);
  hiddenArt->setPosition(0, -60);
  hiddenArt->setVisible(false);
  row->addChild(hiddenArt);

  EXPECT_TRUE(row->hitTestPoint({150, 190}));   // inside the row and the list's clip
  EXPECT_FALSE(row->hitTestPoint({150, 210}));  // inside the row, cut by the list's clip
  EXPECT_FALSE(row->hitTestPoint({150, 170}));  // above the row
  EXPECT_FALSE(row->hitTestPoint({150, 150}));  // only the hidden child is there
  EXPECT_TRUE(art->hitTestPoint({100, 180}));   // edges count
  row->setVisible(false);
  EXPECT_TRUE(row->hitTestPoint({150, 190}));  // the node's own visibility is not asked
  EXPECT_FALSE(list->hitTestPoint({150, 190}));
}

}  // namespace
}  // namespace pimora::platform
