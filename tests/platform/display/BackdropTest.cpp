// A node that keeps a backdrop (a pulse over a still picture) is drawn from itself up over the
// pixels kept under it: the frames must equal whole redraws, and what lies under it must not
// be drawn again until it changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "DisplayFixtures.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/raster/SurfaceOps.h"

namespace pimora::platform {
namespace {

using testing::box;
using testing::solid;

constexpr std::uint32_t kBackground = 0xFF203040;

/// A bitmap that counts how often the renderer asks for its pixels.
class CountingBitmap : public Bitmap {
 public:
  using Bitmap::Bitmap;
  RenderContent renderContent(double pixelScale) override {
    ++asked;
    return Bitmap::renderContent(pixelScale);
  }
  int asked = 0;
};

/// Translucent pixels of varied alpha, so that rounding shows.
Surface gradient(int w, int h, std::uint32_t rgb) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t alpha = static_cast<std::uint32_t>((x * 37 + y * 11) % 256);
      s.setPixel(x, y, alpha << 24 | rgb);
    }
  }
  return s;
}

/// The board in small: a still picture under a pulsing region, glitter above it.
struct Board {
  StagePtr stage = Stage::create(48, 40);
  Renderer incremental;
  Renderer whole;
  std::shared_ptr<CountingBitmap> picture =
      std::make_shared<CountingBitmap>(gradient(40, 32, 0x3366CC));
  BitmapPtr pulsing = std::make_shared<Bitmap>(gradient(30, 24, 0xFFFFFF));
  std::shared_ptr<CountingBitmap> glitter =
      std::make_shared<CountingBitmap>(gradient(20, 10, 0xCC2200));
  ContainerPtr region = box("region");

  Board() {
    whole.setFullRedraw(true);
    picture->setPosition(2, 3);
    stage->addChild(picture);
    pulsing->setPosition(6, 5);
    pulsing->setKeepsBackdrop(true);
    region->addChild(pulsing);
    glitter->setPosition(10, 12);
    region->addChild(glitter);
    stage->addChild(region);
  }

  /// Times the incremental renderer asked for the picture's and the glitter's pixels.
  int pictureAsked = 0;
  int glitterAsked = 0;

  /// Both renderers draw the frame; the first pixel where they differ, if any.
  std::string frame() {
    const int picture0 = picture->asked, glitter0 = glitter->asked;
    const Surface& a = incremental.renderStage(*stage, kBackground);
    pictureAsked += picture->asked - picture0;
    glitterAsked += glitter->asked - glitter0;
    const Surface& b = whole.renderStage(*stage, kBackground);
    return testing::firstDifference(a, b);
  }

  void pulse(int step) {
    pulsing->setTint(Tint{0x4DCBD2u + static_cast<std::uint32_t>(step) * 0x010000u, 1});
  }
};

TEST(BackdropTest, APulseRedrawsOnlyFromItselfUp) {
  Board board;
  board.pulse(0);
  ASSERT_EQ(board.frame(), "");
  board.pulse(1);
  ASSERT_EQ(board.frame(), "");
  ASSERT_EQ(board.incremental.backdropsBuilt(), 1u);
  // From now on the picture under the pulse is not drawn again; the glitter above it is.
  board.pictureAsked = board.glitterAsked = 0;
  for (int step = 2; step < 12; ++step) {
    board.pulse(step);
    ASSERT_EQ(board.frame(), "") << "step " << step;
  }
  EXPECT_EQ(board.incremental.backdropsReused(), 10u);
  EXPECT_EQ(board.pictureAsked, 0);
  EXPECT_GE(board.glitterAsked, 10);
}

TEST(BackdropTest, ChangesAboveKeepTheBackdropAndChangesUnderBuildItAgain) {
  // What happens to the backdrop over the two frames after the change.
  enum Outcome { Kept, BuiltAgain, NotUsed };
  struct Case {
    const char* change;
    Outcome outcome;
  };
  const Case cases[] = {
      {"glitter lands above", Kept},          {"glitter taken off", Kept},
      {"picture stamped under", BuiltAgain},  {"picture taken off", BuiltAgain},
      {"a node added under", BuiltAgain},     {"pulse moved in the order", BuiltAgain},
      {"pulse moved", BuiltAgain},
      // A fade over the region's two pieces draws them as one group, not into the frame.
      {"region faded", NotUsed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Board board;
    for (int step = 0; step < 3; ++step) {
      board.pulse(step);
      ASSERT_EQ(board.frame(), "");
    }
    ASSERT_EQ(board.incremental.backdropsReused(), 1u);
    const std::string change = c.change;
    if (change == "glitter lands above") {
      board.glitter->surface().fillRect(Rect{2, 2, 3, 3}, 0xFFFFFF00);
      board.glitter->invalidateRect(Rect{2, 2, 3, 3});
    } else if (change == "glitter taken off") {
      board.glitter->removeFromParent();
    } else if (change == "picture stamped under") {
      board.picture->surface().fillRect(Rect{10, 10, 4, 4}, 0xFF00FF00);
      board.picture->invalidateRect(Rect{10, 10, 4, 4});
    } else if (change == "picture taken off") {
      board.picture->removeFromParent();
    } else if (change == "a node added under") {
      auto under = solid("under", 6, 6, 0xFF00FF00);
      under->setPosition(12, 12);
      board.stage->addChildAt(under, 1);
    } else if (change == "pulse moved in the order") {
      board.region->setChildIndex(board.pulsing.get(), 1);
    } else if (change == "region faded") {
      board.region->setAlpha(0.5);
    } else if (change == "pulse moved") {
      board.pulsing->setX(7);
    }
    board.pulse(3);
    ASSERT_EQ(board.frame(), "");
    board.pulse(4);
    ASSERT_EQ(board.frame(), "");
    // Kept, both frames are drawn over it; built again, the second.
    const std::uint64_t built[] = {1, 2, 1}, reused[] = {3, 2, 1};
    EXPECT_EQ(board.incremental.backdropsBuilt(), built[c.outcome]);
    EXPECT_EQ(board.incremental.backdropsReused(), reused[c.outcome]);
  }
}

TEST(BackdropTest, AFullyTintedLeafHasThePixelsOfATintedGroup) {
  // The same translucent pixels tinted as a leaf (put down through their alpha) and as a
  // container holding them (drawn as a group), over a backdrop of varied colours.
  const std::uint32_t tints[] = {0x000000, 0xFFFFFF, 0x4DCBD2, 0xCAF0F2, 0x7F0180};
  for (const std::uint32_t rgb : tints) {
    SCOPED_TRACE(rgb);
    auto leafStage = Stage::create(24, 20);
    auto groupStage = Stage::create(24, 20);
    for (Stage* stage : {leafStage.get(), groupStage.get()}) {
      stage->addChild(std::make_shared<Bitmap>(gradient(24, 20, 0x80FF20)));
    }
    auto leaf = std::make_shared<Bitmap>(gradient(20, 16, 0x123456));
    leaf->setPosition(2, 2);
    leaf->setTint(Tint{rgb, 1});
    leafStage->addChild(leaf);
    auto group = box("group");
    group->addChild(std::make_shared<Bitmap>(gradient(20, 16, 0x123456)));
    group->setPosition(2, 2);
    group->setTint(Tint{rgb, 1});
    groupStage->addChild(group);
    Renderer leafRenderer, groupRenderer;
    const Surface& a = leafRenderer.renderStage(*leafStage, kBackground);
    const Surface& b = groupRenderer.renderStage(*groupStage, kBackground);
    ASSERT_EQ(groupRenderer.groupsBuilt(), 1u);
    EXPECT_EQ(leafRenderer.groupsBuilt(), 0u);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 24; ++x) {
        ASSERT_EQ(a.getPixel(x, y), b.getPixel(x, y)) << "at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(BackdropTest, AFullyTintedLeafIsPutDownOnlyOverItsDrawnArea) {
  // Translucent pixels inside transparent margins, tinted in full over a varied backdrop:
  // with its drawn area measured the leaf gives the same frame as without it. A declared area
  // narrower than the pixels shows what is put down: only that area.
  const auto render = [](std::optional<PixelRect> area) {
    auto stage = Stage::create(30, 26);
    stage->addChild(std::make_shared<Bitmap>(gradient(30, 26, 0x80FF20)));
    Surface pixels(24, 20);
    copyOver(gradient(14, 10, 0x123456), pixels, 6, 5);
    auto leaf = std::make_shared<Bitmap>(std::move(pixels));
    if (area) leaf->setDrawnArea(*area);
    leaf->setPosition(3, 2);
    leaf->setTint(Tint{0x4DCBD2, 1});
    stage->addChild(leaf);
    Renderer renderer;
    return renderer.renderStage(*stage, kBackground).clone();
  };
  const Surface whole = render(std::nullopt);
  const Surface measured = render(PixelRect{6, 5, 14, 10});
  const Surface narrow = render(PixelRect{6, 5, 7, 10});
  const Surface under = render(PixelRect{});
  for (int y = 0; y < 26; ++y) {
    for (int x = 0; x < 30; ++x) {
      ASSERT_EQ(measured.getPixel(x, y), whole.getPixel(x, y)) << "at (" << x << ", " << y << ")";
      // The narrow area is the leaf's columns 6 to 12: stage columns 9 to 15.
      const bool shown = x >= 9 && x < 16;
      ASSERT_EQ(narrow.getPixel(x, y), shown ? whole.getPixel(x, y) : under.getPixel(x, y))
          << "at (" << x << ", " << y << ")";
    }
  }
  ASSERT_NE(whole.getPixel(12, 10), under.getPixel(12, 10)) << "the tint shows";
}

}  // namespace
}  // namespace pimora::platform
