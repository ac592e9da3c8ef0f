// A screen sliding away is drawn from a picture of itself, exactly as it looked.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/support/AppTestSupport.h"
#include "platform/anim/Ease.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/display/Renderer.h"
#include "utils/view/Activity.h"
#include "utils/view/ScreenSnapshot.h"
#include "utils/view/SnapshotPixels.h"
#include "utils/view/content/Intent.h"

namespace pimora {
namespace {

using testing::AppTest;

constexpr int kW = 720, kH = 1280;
constexpr std::uint32_t kBackground = 0xFF000000;

platform::BitmapPtr filled(int w, int h, std::uint32_t argb, double x = 0, double y = 0) {
  auto b = std::make_shared<platform::Bitmap>(platform::Surface::filled(w, h, argb));
  b->setPosition(x, y);
  return b;
}

/// The first pixel (of the stage's size) where two surfaces differ, if any.
std::string firstDifference(const platform::Surface& a, const platform::Surface& b) {
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (a.getPixel(x, y) != b.getPixel(x, y)) return std::to_string(x) + "," + std::to_string(y);
    }
  }
  return {};
}

class ScreenSnapshotTest : public AppTest {
 protected:
  ScreenSnapshotTest() {
    makeContext(kW, kH, assets_.path());
    ScaleManager::setupScaleManager(kW, kH);
    whole_.setFullRedraw(true);
    // What the leaving screen slides off: a few translucent pieces.
    auto below = std::make_shared<platform::Container>();
    below->addChild(filled(kW, kH, 0xFF203040));
    below->addChild(filled(300, 200, 0x80FF8000, 40.5, 100));
    stage().addChild(below);
  }

  /// A screen leaving to the right in a second: an opaque background (when `opaque`) under a
  /// faded group of two pieces, a round-clipped picture and a bitmap that keeps changing.
  /// It goes into `holder` when given, else onto the stage.
  std::shared_ptr<Activity> leavingScreen(bool opaque, platform::Container* holder = nullptr,
                                          double delay = 0) {
    auto screen = std::make_shared<Activity>();
    screen->setIntent(std::make_shared<Intent>(
        nullptr, "test.Activity", TransitionVO{},
        TransitionVO(TransitionDirection::LEFT_TO_RIGHT, platform::eases::quintInOut, 1, delay)));
    auto bkgn = filled(kW, kH, opaque ? 0xFF446688 : 0xC0446688);
    bkgn->setOpaque(opaque);
    screen->addChild(bkgn);
    auto faded = std::make_shared<platform::Container>();
    faded->setAlpha(0.9);
    faded->addChild(filled(200, 100, 0xFF00FF00));
    faded->addChild(filled(100, 100, 0x80FF00FF, 150, 30));
    faded->setPosition(10.25, 300.5);
    screen->addChild(faded);
    auto round = std::make_shared<platform::Container>();
    round->setClipRect(platform::Rect{0, 0, 160, 160});
    round->setClipShape(platform::ClipShape::Ellipse);
    round->addChild(filled(160, 160, 0xFFFFFF00));
    round->setPosition(400.5, 600);
    screen->addChild(round);
    changing_ = filled(50, 50, 0xFF0000FF, 600, 1100);
    screen->addChild(changing_);
    if (holder != nullptr) {
      holder->addChild(screen);
    } else {
      stage().addChild(screen);
    }
    return screen;
  }

  /// Draws a frame both ways; the first pixel where they differ, if any.
  std::string frame() {
    const platform::Surface& a = incremental_.renderStage(stage(), kBackground);
    const platform::Surface& b = whole_.renderStage(stage(), kBackground);
    return firstDifference(a, b);
  }

  /// Slides a screen away after `delay` seconds, checking every frame.
  void slideAway(double delay);

  testing::TempDir assets_;
  platform::Renderer incremental_;
  platform::Renderer whole_;
  platform::BitmapPtr changing_;
};

void ScreenSnapshotTest::slideAway(double delay) {
  auto screen = leavingScreen(true, nullptr, delay);
  ASSERT_EQ(frame(), "");
  const platform::Surface looked = incremental_.frame().clone();
  const std::size_t pieces = screen->numChildren();
  screen->doTransitionOut();
  // The frames that pass wholly before the slide starts.
  const int still = static_cast<int>(delay * 60 + 0.5) - 1;
  for (int n = 1; screen->parent() && n <= 70 + still; ++n) {
    scheduler().runFor(1000.0 / 60);
    if (n <= still) {
      // Waiting to move, it is drawn as it is.
      ASSERT_EQ(frame(), "") << "frame " << n;
      ASSERT_EQ(screen->numChildren(), pieces) << "frame " << n;
      continue;
    }
    // What still changes inside the leaving screen no longer shows.
    changing_->surface().fillRect(platform::Rect{0, 0, 50, 50}, 0xFF000000u | n * 3);
    changing_->invalidate();
    ASSERT_EQ(frame(), "") << "frame " << n << " at " << screen->x();
    if (!screen->parent()) break;
    ASSERT_EQ(screen->numChildren(), pieces + 1);
    const auto snapshot = screen->getChildAt(static_cast<int>(pieces));
    EXPECT_EQ(snapshot->name(), "snapshot");
    const int shift = static_cast<int>(screen->x());
    for (auto [x, y] : {std::pair{5, 5}, {20, 310}, {480, 680}, {610, 1110}, {715, 1275}}) {
      if (x + shift >= kW) continue;
      ASSERT_EQ(incremental_.frame().getPixel(x + shift, y), looked.getPixel(x, y))
          << "frame " << n << ", screen pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(screen->parent(), nullptr) << "gone at the end of the slide";
}

TEST_F(ScreenSnapshotTest, ALeavingScreenSlidesAwayAsItLookedAndEveryFrameIsExact) {
  // At once, and after a delay (the picture's pixels are then made while it waits).
  for (const double delay : {0.0, 0.1}) {
    SCOPED_TRACE(delay);
    slideAway(delay);
  }
}

TEST_F(ScreenSnapshotTest, AScreenThatDoesNotCoverTheStageIsDrawnAsItIs) {
  auto screen = leavingScreen(false);
  ASSERT_EQ(frame(), "");
  const std::size_t pieces = screen->numChildren();
  screen->doTransitionOut();
  for (int n = 1; n <= 30; ++n) {
    scheduler().runFor(1000.0 / 60);
    ASSERT_EQ(frame(), "") << "frame " << n;
  }
  EXPECT_EQ(screen->numChildren(), pieces) << "no picture over a screen one sees through";
}

TEST_F(ScreenSnapshotTest, PixelsMadeAheadComeIntoMemoryOverFramesAndStayTransparent) {
  SnapshotPixels ahead(scheduler(), kW, kH, 4);
  for (int n = 1; n <= 3; ++n) {
    scheduler().runFor(1000.0 / 60);
    EXPECT_FALSE(ahead.ready()) << "frame " << n;
  }
  scheduler().runFor(1000.0 / 60);
  ASSERT_TRUE(ahead.ready());
  platform::Surface pixels = ahead.take();
  ASSERT_EQ(pixels.width(), kW);
  ASSERT_EQ(pixels.height(), kH);
  // Every page of it is in memory now.
  const long page = sysconf(_SC_PAGESIZE);
  const auto begin = reinterpret_cast<std::uintptr_t>(pixels.row(0)) / page * page;
  const auto end = reinterpret_cast<std::uintptr_t>(pixels.row(kH - 1) + kW);
  std::vector<unsigned char> resident((end - begin + page - 1) / page);
  ASSERT_EQ(mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()), 0);
  for (std::size_t i = 0; i < resident.size(); ++i) ASSERT_TRUE(resident[i] & 1) << "page " << i;
  for (int y = 0; y < kH; y += 7) {
    for (int x = 0; x < kW; x += 5) ASSERT_EQ(pixels.getPixel(x, y), 0u) << x << "," << y;
  }
  EXPECT_TRUE(ahead.take().empty()) << "handed over once";
  // Gone before it is ready, it leaves nothing behind to run.
  { SnapshotPixels dropped(scheduler(), kW, kH, 4); }
  scheduler().runFor(100);
}

TEST_F(ScreenSnapshotTest, APictureGoesIntoPixelsMadeAheadOfTheirSize) {
  auto screen = leavingScreen(true);
  ASSERT_EQ(frame(), "");
  const platform::Surface last = incremental_.frame().clone();
  platform::Surface ahead(kW, kH);
  const std::uint32_t* given = ahead.row(0);
  const platform::BitmapPtr picture = ScreenSnapshot::take(*screen, kW, kH, std::move(ahead));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->surface().row(0), given);
  EXPECT_EQ(firstDifference(picture->surface(), last), "");
  // Pixels of another size are left: the picture gets its own.
  const platform::BitmapPtr other =
      ScreenSnapshot::take(*screen, kW, kH, platform::Surface(kW, kH - 1));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->surface().height(), kH);
  EXPECT_EQ(firstDifference(other->surface(), last), "");
}

// The picture is copied from the stage's last frame when that frame shows the screen alone as
// it would be drawn on its own; otherwise the screen is drawn afresh. Which of the two was
// used shows in a piece changed after the last frame.
struct SnapshotSource {
  const char* name;
  /// Changes the scene once the screen is in place, before the last frame.
  std::function<void(platform::Stage&, platform::Container& holder)> arrange;
  bool fromLastFrame;
  /// The renderer that drew the last frame is gone by the time the picture is taken.
  bool rendererGone = false;
};

void PrintTo(const SnapshotSource& source, std::ostream* out) { *out << source.name; }

class ScreenSnapshotSourceTest : public ScreenSnapshotTest,
                                 public ::testing::WithParamInterface<SnapshotSource> {};

TEST_P(ScreenSnapshotSourceTest, CopiesTheLastFrameOnlyWhenItShowsTheScreenAsItIs) {
  const SnapshotSource& source = GetParam();
  auto holder = std::make_shared<platform::Container>();
  stage().addChild(holder);
  auto screen = leavingScreen(true, holder.get());
  source.arrange(stage(), *holder);
  platform::Surface last;
  if (source.rendererGone) {
    platform::Renderer gone;
    last = gone.renderStage(stage(), kBackground).clone();
  } else {
    ASSERT_EQ(frame(), "");
    last = incremental_.frame().clone();
  }
  changing_->surface().fillRect(platform::Rect{0, 0, 50, 50}, 0xFFFF0000);
  changing_->invalidate();

  const platform::BitmapPtr snapshot = ScreenSnapshot::take(*screen, kW, kH);
  ASSERT_NE(snapshot, nullptr);
  const platform::Surface& pixels = snapshot->surface();
  ASSERT_EQ(pixels.width(), kW);
  ASSERT_EQ(pixels.height(), kH);
  if (source.fromLastFrame) {
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        ASSERT_EQ(pixels.getPixel(x, y), last.getPixel(x, y)) << "at " << x << "," << y;
      }
    }
  } else {
    EXPECT_EQ(pixels.getPixel(620, 1120), 0xFFFF0000u) << "drawn afresh, as the screen is now";
    EXPECT_EQ(pixels.getPixel(5, 5), 0xFF446688u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ScreenSnapshotSourceTest,
    ::testing::Values(
        SnapshotSource{"alone", [](platform::Stage&, platform::Container&) {}, true},
        SnapshotSource{"under a hidden piece",
                       [](platform::Stage& stage, platform::Container&) {
                         auto over = filled(20, 20, 0xFFFFFFFF, 5, 5);
                         over->setVisible(false);
                         stage.addChild(over);
                       },
                       true},
        SnapshotSource{"in a holder clipped to more than the stage",
                       [](platform::Stage&, platform::Container& holder) {
                         holder.setClipRect(platform::Rect{-10, -10, kW + 20, kH + 20});
                       },
                       true},
        SnapshotSource{"under a piece that shows",
                       [](platform::Stage& stage, platform::Container&) {
                         stage.addChild(filled(20, 20, 0x80FFFFFF, 5, 5));
                       },
                       false},
        SnapshotSource{"under a piece that shows in its holder",
                       [](platform::Stage&, platform::Container& holder) {
                         holder.addChild(filled(20, 20, 0xFFFFFFFF, 600, 20));
                       },
                       false},
        SnapshotSource{"in a faded holder",
                       [](platform::Stage&, platform::Container& holder) {
                         holder.setAlpha(0.99);
                       },
                       false},
        SnapshotSource{"in a tinted holder",
                       [](platform::Stage&, platform::Container& holder) {
                         holder.setTint(platform::Tint{0x00FF00, 0.01});
                       },
                       false},
        SnapshotSource{"in a holder clipped to part of the stage",
                       [](platform::Stage&, platform::Container& holder) {
                         holder.setClipRect(platform::Rect{0, 0, kW, kH - 1});
                       },
                       false},
        SnapshotSource{"in a moved holder",
                       [](platform::Stage&, platform::Container& holder) { holder.setX(1); },
                       false},
        SnapshotSource{"after its renderer went", [](platform::Stage&, platform::Container&) {},
                       false, true}),
    [](const ::testing::TestParamInfo<SnapshotSource>& info) {
      std::string name;
      for (const char* c = info.param.name; *c != 0; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      }
      return name;
    });

}  // namespace
}  // namespace pimora
