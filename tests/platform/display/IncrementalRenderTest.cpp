// The stage drawn only where it changed must equal the stage drawn whole, frame after frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DisplayFixtures.h"
#include "platform/core/Random.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/display/RectShape.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "support/AllocationCounter.h"

namespace pimora::platform {
namespace {

using testing::box;
using testing::firstDifference;
using testing::solid;

constexpr std::uint32_t kBackground = 0xFF102030;

/// A stage and two renderers: one drawing what changed, one drawing the whole frame.
struct Twins {
  StagePtr stage = Stage::create(64, 48);
  Renderer incremental;
  Renderer whole;
  Twins() { whole.setFullRedraw(true); }

  /// Renders both; the difference, if any.
  std::string compare() {
    const Surface& a = incremental.renderStage(*stage, kBackground);
    const Surface& b = whole.renderStage(*stage, kBackground);
    return firstDifference(a, b);
  }
};

/// Random changes to a display tree of bitmaps, shapes and containers.
class TreeMutator {
 public:
  TreeMutator(Stage& stage, std::uint64_t seed) : stage_(stage), random_(seed) {}

  /// Makes one random change; returns what it did.
  std::string step() {
    const std::vector<DisplayObject*> nodes = allNodes();
    DisplayObject& node = *nodes[random_.nextInt(static_cast<int>(nodes.size()))];
    const bool isStage = &node == &stage_;
    switch (random_.nextInt(isStage ? 3 : 15)) {
      case 0:
        if (Container* c = node.asContainer(); c && c->numChildren() < 6) {
          c->addChildAt(makeNode(), random_.nextInt(c->numChildren() + 1));
          return "add a child";
        }
        return "nothing";
      case 1:
        if (Container* c = node.asContainer(); c && c->numChildren() > 0) {
          c->removeChildAt(random_.nextInt(c->numChildren()));
          return "remove a child";
        }
        return "nothing";
      case 2:
        if (Container* c = node.asContainer(); c && c->numChildren() > 1) {
          c->setChildIndex(c->getChildAt(random_.nextInt(c->numChildren())).get(),
                           random_.nextInt(c->numChildren()));
          return "reorder";
        }
        return "nothing";
      case 3:
        node.setPosition(coordinate(), coordinate());
        return "move";
      case 4:
        node.setPosition(node.x() + random_.nextInt(5) - 2, node.y() + random_.nextInt(5) - 2);
        return "nudge";
      case 5:
        node.setScale(0.5 + random_.next() * 1.5);
        return "scale";
      case 6:
        node.setRotation(random_.nextInt(4) == 0 ? 90.0 * random_.nextInt(4)
                                                 : random_.next() * 360);
        return "turn";
      case 7:
        node.setAlpha(random_.nextInt(4) == 0 ? random_.nextInt(2) : random_.next());
        return "fade";
      case 8:
        if (random_.nextInt(3) == 0) {
          node.setTint(std::nullopt);
        } else {
          node.setTint(Tint{colour() & 0xFFFFFF, random_.nextInt(2) ? 1.0 : random_.next()});
        }
        return "tint";
      case 9:
        node.setVisible(!node.visible());
        return "show or hide";
      case 10:
        if (random_.nextInt(2)) {
          node.setClipRect(std::nullopt);
        } else {
          node.setClipRect(Rect{random_.next() * 10 - 5, random_.next() * 10 - 5,
                                5 + random_.next() * 30, 5 + random_.next() * 30});
          node.setClipShape(random_.nextInt(3) == 0 ? ClipShape::Ellipse : ClipShape::Rectangle);
        }
        return "clip";
      case 11:
        node.setCacheAsBitmap(!node.cacheAsBitmap());
        return "cache";
      case 13:
        node.setKeepsBackdrop(!node.keepsBackdrop());
        return "keep backdrop";
      case 12:
        if (auto* bitmap = dynamic_cast<Bitmap*>(&node); bitmap && !bitmap->surface().empty()) {
          // A stamp: pixels written in place, only their rectangle reported.
          Surface& pixels = bitmap->surface();
          const int w = 1 + random_.nextInt(4), h = 1 + random_.nextInt(4);
          const int x = random_.nextInt(pixels.width()), y = random_.nextInt(pixels.height());
          // An opaque bitmap stays opaque.
          const std::uint32_t stamp = colour() | (bitmap->opaque() ? 0xFF000000u : 0u);
          pixels.fillRect(Rect{double(x), double(y), double(w), double(h)}, stamp);
          bitmap->invalidateRect(Rect{double(x), double(y), double(w), double(h)});
          return "stamp";
        }
        return "nothing";
      default:
        if (auto* bitmap = dynamic_cast<Bitmap*>(&node)) {
          const std::uint32_t argb = colour();
          bitmap->setSurface(
              Surface::filled(2 + random_.nextInt(20), 2 + random_.nextInt(20), argb));
          bitmap->setOpaque(argb >> 24 == 0xFF && random_.nextInt(2) == 0);
          return "new pixels";
        }
        if (auto* shape = dynamic_cast<RectShape*>(&node)) {
          shape->setRect(Rect{0, 0, 2 + random_.next() * 20, 2 + random_.next() * 20});
          return "new shape";
        }
        return "nothing";
    }
  }

  DisplayObjectPtr makeNode() {
    switch (random_.nextInt(4)) {
      case 0: {
        auto c = box("box");
        c->setPosition(coordinate(), coordinate());
        return c;
      }
      case 1: {
        auto shape = std::make_shared<RectShape>(
            Rect{0, 0, 2 + random_.next() * 20, 2 + random_.next() * 20}, colour() & 0xFFFFFF,
            random_.nextInt(2) ? 1.0 : random_.next());
        shape->setPosition(coordinate(), coordinate());
        return shape;
      }
      default: {
        const std::uint32_t argb = colour();
        auto b = solid("pixels", 2 + random_.nextInt(20), 2 + random_.nextInt(20), argb);
        // Declared opaque, it hides what lies under it (and may be copied).
        b->setOpaque(argb >> 24 == 0xFF && random_.nextInt(2) == 0);
        b->setPosition(coordinate(), coordinate());
        return b;
      }
    }
  }

 private:
  std::vector<DisplayObject*> allNodes() {
    std::vector<DisplayObject*> out;
    std::function<void(DisplayObject&)> walk = [&](DisplayObject& n) {
      out.push_back(&n);
      if (const Container* c = n.asContainer()) {
        for (const DisplayObjectPtr& child : c->children()) walk(*child);
      }
    };
    walk(stage_);
    return out;
  }
  double coordinate() {
    const double v = random_.next() * 70 - 10;
    return random_.nextInt(2) ? std::round(v) : v;
  }
  std::uint32_t colour() {
    const std::uint32_t alpha = random_.nextInt(3) == 0 ? 0x80 : 0xFF;
    return alpha << 24 | static_cast<std::uint32_t>(random_.next() * 0xFFFFFF);
  }

  Stage& stage_;
  Random random_;
};

/// Gives every node that keeps a backdrop a new tint, as a pulse does each frame.
void pulse(DisplayObject& node, int step) {
  if (node.keepsBackdrop()) {
    node.setTint(Tint{0x204060u + static_cast<std::uint32_t>(step % 64) * 0x030201u, 1});
  }
  if (const Container* c = node.asContainer()) {
    for (const DisplayObjectPtr& child : c->children()) pulse(*child, step);
  }
}

TEST(IncrementalRenderTest, RandomChangesDrawTheSameFramesAsWholeRedraws) {
  constexpr int kSeeds = 60;
  constexpr int kSteps = 200;
  std::uint64_t backdropsReused = 0;
  std::uint64_t groupsPatched = 0;
  std::uint64_t appearancesOverLastFrame = 0;
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    Twins twins;
    TreeMutator mutator(*twins.stage, seed);
    for (int i = 0; i < 8; ++i) twins.stage->addChild(mutator.makeNode());
    ASSERT_EQ(twins.compare(), "") << "seed " << seed << ", first frame";
    std::string history;
    for (int step = 0; step < kSteps; ++step) {
      // Sometimes several changes land in one frame.
      const int changes = 1 + static_cast<int>(step % 3 == 0);
      for (int c = 0; c < changes; ++c) history += mutator.step() + "; ";
      // Most frames, the nodes that keep a backdrop pulse.
      if (step % 4 != 3) pulse(*twins.stage, step);
      const std::string difference = twins.compare();
      ASSERT_EQ(difference, "") << "seed " << seed << ", frame " << step + 1
                                << ", changes so far: " << history;
    }
    backdropsReused += twins.incremental.backdropsReused();
    groupsPatched += twins.incremental.groupsPatched();
    appearancesOverLastFrame += twins.incremental.appearancesOverLastFrame();
  }
  // The runs went through frames drawn over kept backdrops, groups drawn again in part, and
  // nodes that appeared drawn over the last frame.
  EXPECT_GT(backdropsReused, 0u);
  EXPECT_GT(groupsPatched, 0u);
  EXPECT_GT(appearancesOverLastFrame, 0u);
}

TEST(IncrementalRenderTest, CoversLaidOverChangingScenesDrawTheSameFramesAsWholeRedraws) {
  // Large pieces appear (on top, or somewhere inside) while the scene under and over them
  // keeps changing: where nothing under or over one changed, it is drawn over the last
  // frame's pixels, and every frame must still equal the whole redraw.
  constexpr int kSeeds = 40;
  constexpr int kSteps = 150;
  std::uint64_t over = 0;
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    Twins twins;
    TreeMutator mutator(*twins.stage, seed);
    Random random(seed * 7919);
    for (int i = 0; i < 6; ++i) twins.stage->addChild(mutator.makeNode());
    ASSERT_EQ(twins.compare(), "") << "seed " << seed << ", first frame";
    std::vector<DisplayObjectPtr> covers;
    std::string history;
    for (int step = 0; step < kSteps; ++step) {
      if (random.nextInt(3) == 0) history += mutator.step() + "; ";
      if (random.nextInt(4) == 0) {
        DisplayObjectPtr cover;
        if (random.nextInt(2)) {
          cover = std::make_shared<RectShape>(
              Rect{0, 0, 30 + random.next() * 40, 20 + random.next() * 30},
              static_cast<std::uint32_t>(random.next() * 0xFFFFFF), 0.1 + random.next() * 0.9);
        } else {
          auto holder = box("cover");
          holder->addChild(mutator.makeNode());
          holder->addChild(solid("sheet", 40 + random.nextInt(30), 30 + random.nextInt(20),
                                 random.nextInt(2) ? 0x80203040u : 0xFF406080u));
          holder->addChild(mutator.makeNode());
          if (random.nextInt(3) == 0) holder->setAlpha(0.3 + random.next() * 0.6);
          if (random.nextInt(4) == 0) holder->setTint(Tint{0x102030, 0.5});
          if (random.nextInt(4) == 0) holder->setClipRect(Rect{2, 2, 40, 30});
          cover = holder;
        }
        cover->setPosition(random.next() * 30 - 10, random.next() * 20 - 8);
        // Mostly on top; sometimes under the scene's last pieces or inside one of them.
        const int where = random.nextInt(4);
        Container* parent = twins.stage.get();
        if (where == 1 && twins.stage->numChildren() > 0) {
          const DisplayObjectPtr last = twins.stage->getChildAt(twins.stage->numChildren() - 1);
          if (Container* c = last->asContainer()) parent = c;
        }
        if (where == 2) {
          parent->addChildAt(cover, random.nextInt(parent->numChildren() + 1));
        } else {
          parent->addChild(cover);
        }
        covers.push_back(cover);
        history += "cover; ";
      }
      if (!covers.empty() && random.nextInt(5) == 0) {
        const std::size_t i = random.nextInt(static_cast<int>(covers.size()));
        if (random.nextInt(2)) {
          covers[i]->removeFromParent();
          covers.erase(covers.begin() + static_cast<std::ptrdiff_t>(i));
          history += "uncover; ";
        } else {
          covers[i]->setVisible(!covers[i]->visible());
          history += "show or hide a cover; ";
        }
      }
      if (step % 4 != 3) pulse(*twins.stage, step);
      const std::string difference = twins.compare();
      ASSERT_EQ(difference, "") << "seed " << seed << ", frame " << step + 1
                                << ", changes so far: " << history;
    }
    over += twins.incremental.appearancesOverLastFrame();
  }
  // Most seeds drew some covers over their last frames.
  EXPECT_GT(over, static_cast<std::uint64_t>(kSeeds));
}

TEST(IncrementalRenderTest, ACoverLaidWithGlitterComingUnderItIsStillDrawnOverTheLastFrame) {
  // A speck appearing earlier in drawing order in the same frame (a grain of glitter) must not
  // keep the cover from being drawn over the last frame's pixels.
  Twins twins;
  twins.stage->addChild(solid("ground", 64, 48, 0xFF204060));
  ContainerPtr scene = box("scene");
  twins.stage->addChild(scene);
  scene->addChild(solid("piece", 20, 16, 0xFF80A040))->setPosition(8, 6);
  ASSERT_EQ(twins.compare(), "");
  scene->addChildAt(solid("speck", 1, 1, 0xFFFFFFFF), 0)->setPosition(50, 40);
  auto cover = twins.stage->addChild(solid("cover", 48, 36, 0x80000000));
  cover->setPosition(4, 4);
  ASSERT_EQ(twins.compare(), "");
  EXPECT_EQ(twins.incremental.appearancesOverLastFrame(), 1u);
}

TEST(IncrementalRenderTest, RandomChangesInsideAFadingGroupDrawTheSameFramesAsWholeRedraws) {
  // A picture fading in while what is inside it keeps changing: its group is drawn again
  // where it changed, and every frame must still equal the whole redraw.
  constexpr int kSeeds = 40;
  constexpr int kSteps = 150;
  std::uint64_t patched = 0;
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    Twins twins;
    TreeMutator mutator(*twins.stage, seed);
    auto fading = box("fading");
    twins.stage->addChild(mutator.makeNode());
    twins.stage->addChild(fading);
    for (int i = 0; i < 6; ++i) fading->addChild(mutator.makeNode());
    fading->setAlpha(0.2);
    ASSERT_EQ(twins.compare(), "") << "seed " << seed << ", first frame";
    std::string history;
    for (int step = 0; step < kSteps; ++step) {
      history += mutator.step() + "; ";
      pulse(*fading, step);
      if (fading->alpha() > 0 && fading->alpha() < 1) {
        fading->setAlpha(0.2 + 0.7 * static_cast<double>(step % 40) / 40);
      }
      const std::string difference = twins.compare();
      ASSERT_EQ(difference, "") << "seed " << seed << ", frame " << step + 1
                                << ", changes so far: " << history;
    }
    patched += twins.incremental.groupsPatched();
  }
  EXPECT_GT(patched, static_cast<std::uint64_t>(kSeeds));
}

TEST(IncrementalRenderTest, AFrameWithoutChangesDrawsNothing) {
  Twins twins;
  auto a = twins.stage->addChild(solid("a", 10, 10));
  twins.incremental.renderStage(*twins.stage, kBackground);
  EXPECT_EQ(twins.incremental.pixelsDrawn(), 64 * 48);
  twins.incremental.renderStage(*twins.stage, kBackground);
  EXPECT_TRUE(twins.incremental.damage().empty());
  EXPECT_EQ(twins.incremental.pixelsDrawn(), 0);
  // Setting a property to the value it has is no change either.
  a->setPosition(0, 0);
  a->setAlpha(1);
  a->setVisible(true);
  twins.incremental.renderStage(*twins.stage, kBackground);
  EXPECT_EQ(twins.incremental.pixelsDrawn(), 0);
  // A new background is: the whole frame is drawn again.
  twins.incremental.renderStage(*twins.stage, 0xFFFFFFFF);
  EXPECT_EQ(twins.incremental.pixelsDrawn(), 64 * 48);
  EXPECT_EQ(twins.incremental.frame().getPixel(30, 30), 0xFFFFFFFFu);
}

TEST(IncrementalRenderTest, DamageCoversTheOldAndTheNewPlace) {
  // A 4 x 4 bitmap moved from (10, 10) to (40, 20): the two places (with a small margin for
  // filtering), not the space between them.
  Twins twins;
  auto a = twins.stage->addChild(solid("a", 4, 4));
  a->setPosition(10, 10);
  twins.incremental.renderStage(*twins.stage, kBackground);
  a->setPosition(40, 20);
  twins.incremental.renderStage(*twins.stage, kBackground);
  const DamageList& damage = twins.incremental.damage();
  ASSERT_EQ(damage.size(), 2u);
  const PixelRect old{8, 8, 8, 8}, now{38, 18, 8, 8};
  EXPECT_TRUE((damage[0] == old && damage[1] == now) || (damage[0] == now && damage[1] == old));
  EXPECT_EQ(twins.incremental.frame().getPixel(11, 11), kBackground);
  EXPECT_EQ(twins.incremental.frame().getPixel(41, 21), 0xFFFF0000u);
}

TEST(IncrementalRenderTest, AStampDamagesOnlyItsRectangle) {
  Twins twins;
  auto layer = twins.stage->addChild(solid("layer", 64, 48, 0xFF000000));
  twins.incremental.renderStage(*twins.stage, kBackground);
  auto* bitmap = static_cast<Bitmap*>(layer.get());
  bitmap->surface().fillRect(Rect{20, 20, 3, 3}, 0xFFFFFFFF);
  bitmap->invalidateRect(Rect{20, 20, 3, 3});
  twins.incremental.renderStage(*twins.stage, kBackground);
  ASSERT_EQ(twins.incremental.damage().size(), 1u);
  EXPECT_EQ(twins.incremental.damage()[0], (PixelRect{18, 18, 7, 7}));
  EXPECT_EQ(twins.incremental.frame().getPixel(21, 21), 0xFFFFFFFFu);
  // A whole invalidate after it wins over the rectangle.
  bitmap->invalidateRect(Rect{1, 1, 1, 1});
  bitmap->invalidate();
  twins.incremental.renderStage(*twins.stage, kBackground);
  EXPECT_EQ(twins.incremental.pixelsDrawn(), 64 * 48);
}

TEST(IncrementalRenderTest, RemovedAndReaddedNodesDamageTheirPlaces) {
  Twins twins;
  auto parent = twins.stage->addChild(box("parent"));
  auto a = solid("a", 4, 4);
  a->setPosition(5, 5);
  parent->asContainer()->addChild(a);
  twins.incremental.renderStage(*twins.stage, kBackground);
  parent->removeFromParent();
  a->setPosition(30, 30);  // moved while off the stage
  twins.incremental.renderStage(*twins.stage, kBackground);
  EXPECT_EQ(twins.incremental.frame().getPixel(6, 6), kBackground);
  twins.stage->addChild(parent);
  twins.incremental.renderStage(*twins.stage, kBackground);
  EXPECT_EQ(twins.incremental.frame().getPixel(31, 31), 0xFFFF0000u);
  EXPECT_EQ(twins.incremental.damage().size(), 1u);
}

TEST(IncrementalRenderTest, GroupsAreKeptUntilTheyChangeAndReuseTheirSurfaces) {
  // A faded picture of two pieces (a group), a pulsing tinted picture (a group whose tint
  // changes), and a small bitmap moving elsewhere.
  Twins twins;
  auto faded = box("faded");
  faded->setAlpha(0.95);
  faded->addChild(solid("a", 20, 20, 0xFF00FF00));
  auto b = solid("b", 10, 10, 0xFF0000FF);
  b->setPosition(5, 5);
  faded->addChild(b);
  twins.stage->addChild(faded);
  auto pulsing = box("pulsing");
  pulsing->addChild(solid("white", 16, 16, 0xFFFFFFFF));
  pulsing->setPosition(30, 0);
  twins.stage->addChild(pulsing);
  auto mover = solid("mover", 3, 3, 0xFFFF0000);
  mover->setPosition(40, 30);
  twins.stage->addChild(mover);
  pulsing->setTint(Tint{0x102030, 1});
  ASSERT_EQ(twins.compare(), "");
  const std::uint64_t built = twins.incremental.groupsBuilt();
  const std::uint64_t surfaces = twins.incremental.surfacesMade();

  // The mover alone: no group is drawn again.
  for (int i = 0; i < 10; ++i) {
    mover->setX(40 + i);
    ASSERT_EQ(twins.compare(), "") << "frame " << i;
  }
  EXPECT_EQ(twins.incremental.groupsBuilt(), built);
  // A new pulse step draws the tinted group again, in its own surface, without allocating.
  test::AllocationScope allocations;
  for (int i = 1; i <= 10; ++i) {
    pulsing->setTint(Tint{0x102030u + static_cast<std::uint32_t>(i) * 0x010101u, 1});
    mover->setY(30 - i);
    ASSERT_EQ(twins.compare(), "") << "step " << i;
  }
  EXPECT_EQ(allocations.count(), 0u);
  EXPECT_EQ(twins.incremental.groupsBuilt(), built + 10);
  EXPECT_EQ(twins.incremental.surfacesMade(), surfaces);
  // A change inside the faded picture draws its group again where it changed.
  const std::uint64_t patched = twins.incremental.groupsPatched();
  b->setX(6);
  ASSERT_EQ(twins.compare(), "");
  EXPECT_EQ(twins.incremental.groupsBuilt(), built + 10);
  EXPECT_EQ(twins.incremental.groupsPatched(), patched + 1);
  // Moved by a fraction of a pixel, it is drawn again whole.
  faded->setX(0.5);
  ASSERT_EQ(twins.compare(), "");
  EXPECT_EQ(twins.incremental.groupsBuilt(), built + 11);
}

TEST(IncrementalRenderTest, WhatLeavesAFadedGroupInPlaceLeavesNothingBehind) {
  // A piece inside a faded picture, away from its edges, goes: the picture is drawn again
  // there only, and the piece's old pixels must go with it.
  struct Leaving {
    const char* name;
    std::function<void(Container& picture, DisplayObject& piece)> apply;
  };
  const std::vector<Leaving> ways = {
      {"taken off", [](Container& picture, DisplayObject& piece) { picture.removeChild(&piece); }},
      {"hidden", [](Container&, DisplayObject& piece) { piece.setVisible(false); }},
      {"put under the ground",
       [](Container& picture, DisplayObject& piece) { picture.setChildIndex(&piece, 0); }},
      {"moved", [](Container&, DisplayObject& piece) { piece.setPosition(30, 20); }},
  };
  for (const Leaving& way : ways) {
    Twins twins;
    auto picture = box("picture");
    picture->addChild(solid("ground", 40, 30, 0xFF00FF00));
    auto piece = solid("piece", 6, 6, 0xFFFF0000);
    piece->setPosition(10, 10);
    picture->addChild(piece);
    picture->addChild(solid("corner", 4, 4, 0x800000FF));
    picture->setAlpha(0.5);
    twins.stage->addChild(picture);
    ASSERT_EQ(twins.compare(), "") << way.name;
    const std::uint64_t patched = twins.incremental.groupsPatched();
    way.apply(*picture, *piece);
    picture->setAlpha(0.6);
    EXPECT_EQ(twins.compare(), "") << way.name;
    EXPECT_EQ(twins.incremental.groupsPatched(), patched + 1) << way.name;
  }
}

/// Takes presses over the whole stage and draws nothing.
class PressArea : public DisplayObject {
 protected:
  Rect ownBounds() const override { return {0, 0, 64, 48}; }
  Rect drawnBounds() const override { return {}; }
};

TEST(IncrementalRenderTest, ANodeThatOnlyTakesPressesWidensNoDamage) {
  // A picture fading in beside an area that takes presses everywhere: each step of the fade
  // draws the picture's pixels again, not the whole stage.
  Twins twins;
  auto picture = box("picture");
  picture->addChild(solid("a", 10, 8, 0xFF00FF00));
  picture->addChild(solid("b", 6, 6, 0xFF0000FF))->setPosition(8, 6);
  picture->setPosition(20, 10);
  picture->addChild(std::make_shared<PressArea>())->setPosition(-20, -10);
  twins.stage->addChild(picture);
  ASSERT_EQ(twins.compare(), "");
  for (const double alpha : {0.2, 0.5, 0.9}) {
    picture->setAlpha(alpha);
    ASSERT_EQ(twins.compare(), "") << "alpha " << alpha;
    EXPECT_EQ(twins.incremental.damage().boundingBox(), (PixelRect{18, 8, 18, 16}));
  }
}

}  // namespace
}  // namespace pimora::platform
