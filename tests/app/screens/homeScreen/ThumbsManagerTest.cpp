/*
 * Checks the picture grid of the home screen: cell positions, release dates and badges, loading
 * and caching of thumbnails, taps and drags, and the pixels that reach the frame. The fixture
 * builds a manager on a stage and collects the class names of opened pictures. setupContent()
 * builds the thumbnails and starts loads for those in the window, while settle() lets the loads
 * finish, so tests that look at pending states do so between the two. Finished images live in a
 * shared map keyed by picture name, which tests also fill by hand to steer what a thumbnail shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/homeScreen/GalleryTestSupport.h"
#include "platform/display/SharedBitmap.h"
#include "platform/services/DesktopDeviceApplication.h"
#include "screens/homeScreen/components/thumbs/RoundThumbImages.h"
#include "screens/homeScreen/components/thumbs/ThumbButton.h"
#include "screens/homeScreen/components/thumbs/ThumbsManager.h"

namespace pimora {
namespace {

using platform::PointerPhase;

class ThumbsManagerTest : public testing::GalleryTest {
 protected:
  /// A grid on the stage with a window of the home screen's height.
  std::shared_ptr<ThumbsManager> grid(int width = 720, int height = 1280,
                                      std::int64_t sinceFirstRunMs = 0) {
    setUpGallery(width, height, sinceFirstRunMs);
    // Computed after the gallery is set up, because the scale follows the stage size. At 720 by
    // 1280 the window is 1280 - 145 = 1135 px high.
    const int window = height - ScaleManager::getScaledValue(145);
    auto manager = std::make_shared<ThumbsManager>(window);
    stage().addChild(manager);
    connections_ += manager->onThumbClickSignal().add(
        [this](ThumbButton& thumb) { tapped.push_back(thumb.contentVO()->className); });
    return manager;
  }
  /// Records of real pictures: the first `n` visible ones of the shipped "all" listing.
  static std::vector<ContentVOPtr> firstOf(std::size_t n) {
    // Fails the test when the listing has fewer than n visible pictures, so that a short listing
    // does not pass unnoticed as a smaller grid.
    std::vector<ContentVOPtr> out;
    for (const ContentVOPtr& vo : listed())
      if (vo->visible && out.size() < n) out.push_back(vo);
    EXPECT_EQ(out.size(), n);
    return out;
  }
  // The time is a point on the scheduler's clock, not a delay: an event at 1100 after one at 1000
  // moves the clock by 100 ms. The spacing of the events decides the speed of a drag.
  void at(double ms, PointerPhase phase, double x, double y) {
    scheduler().advanceTime(ms - scheduler().now());
    stage().dispatchPointer(phase, x, y);
  }
  static int S(int v) { return ScaleManager::getScaledValue(v); }

  std::vector<std::string> tapped;
  platform::Connections connections_;
};

TEST_F(ThumbsManagerTest, TwoColumnsRowsAndTheFillerBelowTheLastRow) {
  struct Case {
    std::size_t count;
    int rows;
    int fillerColumn;
  };
  // Odd and even counts are both covered because the filler's column depends on them. With 5
  // pictures the last sits in row 2, column 0, at 180, 890, and the filler at 540, 1210. With 6
  // the filler takes column 2, at x 900, beyond the 720 px stage.
  for (const Case c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{5, 3, 1}, Case{6, 3, 2}}) {
    auto manager = grid();
    auto records = firstOf(c.count);
    manager->setupContent(records);
    const auto& thumbs = manager->thumbs();
    ASSERT_EQ(thumbs.size(), c.count);
    for (std::size_t i = 0; i < thumbs.size(); ++i) {
      const int row = static_cast<int>(i / 2);
      const int column = static_cast<int>(i % 2);
      EXPECT_DOUBLE_EQ(thumbs[i]->x(), 360 + column * 360 - 180) << c.count << " #" << i;
      EXPECT_DOUBLE_EQ(thumbs[i]->y(), 40 + row * 320 + 160 + 50) << c.count << " #" << i;
      EXPECT_EQ(thumbs[i]->contentVO(), records[i]);
    }
    EXPECT_EQ(static_cast<int>((thumbs.size() + 1) / 2), c.rows);
    // The filler sits in the cell after the last one: one row pitch below the last row.
    const auto& items = manager->verticalScroller()->contentContainer()->children();
    // The scroller's container holds the thumbnails plus one filler, which has to be its last
    // child for the lookup below.
    ASSERT_EQ(items.size(), c.count + 1);
    const auto& filler = items.back();
    EXPECT_DOUBLE_EQ(filler->x(), 360 + c.fillerColumn * 360 - 180) << c.count;
    EXPECT_DOUBLE_EQ(filler->y(), 40 + c.rows * 320 + 160 + 50) << c.count;
    EXPECT_EQ(manager->noContentText(), nullptr);
  }
}

TEST_F(ThumbsManagerTest, PlacesScaleWithTheStage) {
  auto manager = grid(360, 640);  // k = 0.5
  auto records = firstOf(3);
  manager->setupContent(records);
  const auto& thumbs = manager->thumbs();
  ASSERT_EQ(thumbs.size(), 3u);
  // At half scale the columns lie at 180 - 90 = 90 and 180 + 90 = 270. The third thumbnail opens
  // the second row at 20 + 240 + 25 = 285, where 480 is the row pitch of 320 plus half a cell.
  EXPECT_DOUBLE_EQ(thumbs[0]->x(), 180 + S(-180));
  EXPECT_DOUBLE_EQ(thumbs[1]->x(), 180 + S(180));
  EXPECT_DOUBLE_EQ(thumbs[2]->y(), S(40) + S(480) + S(50));
  // The diameter is scaled to a whole number first and then halved as an integer, so an odd
  // diameter loses its remainder.
  EXPECT_EQ(ThumbButton::circleRadius(), static_cast<unsigned>(S(235) / 2));
}

TEST_F(ThumbsManagerTest, TheCutoutInsetMovesTheGridDown) {
  for (const double inset : {0.0, 44.0}) {
    setUpGallery();
    auto app = std::make_unique<platform::DesktopDeviceApplication>();
    app->setCutoutTopInset(inset);
    // The device is put in place before the manager is built, so the inset is already known when
    // the grid is laid out. The first row then moves from 250 to 294 for an inset of 44.
    context().services().setDeviceApplication(std::move(app));
    auto manager = std::make_shared<ThumbsManager>(1135);
    stage().addChild(manager);
    auto records = firstOf(2);
    manager->setupContent(records);
    EXPECT_DOUBLE_EQ(manager->thumbs()[0]->y(), inset + 40 + 160 + 50) << inset;
  }
}

TEST_F(ThumbsManagerTest, ANewHiddenPictureIsReleasedOnItsDayAndLosesItsBadgeAfterIt) {
  struct Case {
    double days;
    bool listed;
    bool badge;
  };
  // With a shift of 11 days the picture is listed from day 11 on, that day included. The badge
  // lasts through day 12 exactly and is gone at 12.01.
  for (const Case c : {Case{10.9, false, false}, Case{11, true, true}, Case{11.5, true, true},
                       Case{12, true, true}, Case{12.01, true, false}}) {
    auto manager = grid(720, 1280, static_cast<std::int64_t>(c.days * DAY_MS));
    auto records = firstOf(2);
    auto late = ContentVO::fromObject({{"name", "Apple04"}, {"className", "Late"}});
    late->visible = false;
    late->isNew = true;
    late->showShift = 11;
    // Put between two ordinary pictures, so that the late one has to appear as thumbnail 1 and the
    // order of the others is kept.
    records.insert(records.begin() + 1, late);
    manager->setupContent(records);
    // setupContent() edits the vector it is given: an unreleased picture is removed from the
    // caller's records, which is why the size is checked after the call.
    EXPECT_EQ(records.size(), c.listed ? 3u : 2u) << c.days;
    EXPECT_EQ(manager->contentLength(), c.listed ? 3 : 2);
    EXPECT_EQ(late->visible, c.listed) << c.days;
    // Before its release the picture keeps its new mark (10.9 days), because the mark is cleared
    // only once the picture is listed and past its badge time (12.01 days).
    EXPECT_EQ(late->isNew, c.badge || !c.listed) << c.days;
    if (c.listed) {
      const auto& thumb = manager->thumbs()[1];
      ASSERT_EQ(thumb->contentVO(), late);
      EXPECT_EQ(thumb->badge() != nullptr, c.badge) << c.days;
      if (thumb->badge()) {
        EXPECT_DOUBLE_EQ(thumb->badge()->x(), -121);
        EXPECT_DOUBLE_EQ(thumb->badge()->y(), -127);
      }
    }
  }
}

TEST_F(ThumbsManagerTest, AnEmptyListingShowsTheNoContentText) {
  auto manager = grid();
  std::vector<ContentVOPtr> none;
  manager->setupContent(none);
  EXPECT_TRUE(manager->thumbs().empty());
  ASSERT_NE(manager->noContentText(), nullptr);
  EXPECT_DOUBLE_EQ(manager->noContentText()->x(), 360);
  EXPECT_GT(manager->noContentText()->height(), 0);
  // Rebuilding with pictures removes it.
  auto records = firstOf(2);
  manager->setupContent(records);
  EXPECT_EQ(manager->noContentText(), nullptr);
  // Two thumbnails and the filler. A text left behind would make it four.
  EXPECT_EQ(manager->verticalScroller()->contentContainer()->numChildren(), 3);
}

TEST_F(ThumbsManagerTest, OnlyThumbnailsInTheWindowLoadAndTheCacheServesThemOnReturn) {
  auto manager = grid();
  auto records = firstOf(12);  // 6 rows; the window (1135 px) shows the first 4 rows
  manager->setupContent(records);
  const auto& thumbs = manager->thumbs();
  ASSERT_EQ(thumbs.size(), 12u);
  // Row 3, counted from 0, is centred at 40 + 3 * 320 + 210 = 1210 and its disc starts at 1093,
  // inside the window of 1135. Row 4 is centred at 1530 and lies wholly below it, so thumbnails 8
  // to 11 must not start loading.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(thumbs[i]->status(), ThumbButton::STATUS_LOADING) << i;
  for (int i = 8; i < 12; ++i) EXPECT_EQ(thumbs[i]->status(), ThumbButton::STATUS_NOT_CREATED);
  settle();
  auto& icons = ContentManager::generatedIconsMap();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(thumbs[i]->status(), ThumbButton::STATUS_CREATED) << i;
    EXPECT_TRUE(thumbs[i]->created()) << "drawn from the art: no stamp saved";
    EXPECT_FALSE(thumbs[i]->loaded());
    ASSERT_NE(thumbs[i]->image(), nullptr);
    // Raw pointers are compared: the thumbnail shows the very surface in the map, so a picture on
    // screen costs no second image.
    EXPECT_EQ(thumbs[i]->image().get(), icons.at(records[i]->name).get()) << "shared, no copy";
    EXPECT_EQ(thumbs[i]->image()->width(), 255);
    EXPECT_TRUE(thumbs[i]->cacheAsBitmap());
  }
  for (int i = 8; i < 12; ++i) EXPECT_FALSE(icons.contains(records[i]->name)) << i;

  // Scrolled to the end: the first row leaves the window and drops its image.
  manager->setScrollPosition(-10000);
  EXPECT_LT(manager->scrollPosition(), 0);
  EXPECT_EQ(thumbs[0]->status(), ThumbButton::STATUS_NOT_CREATED);
  EXPECT_EQ(thumbs[0]->image(), nullptr);
  EXPECT_EQ(thumbs[11]->status(), ThumbButton::STATUS_LOADING);
  settle();
  EXPECT_EQ(thumbs[11]->status(), ThumbButton::STATUS_CREATED);

  // Back at the top the image returns at once from the cache: nothing is loaded again.
  const auto cached = icons.at(records[0]->name);
  manager->setScrollPosition(0);
  // Checked without settle() in between, which proves that the image came from the map and not
  // from a new load.
  EXPECT_EQ(thumbs[0]->status(), ThumbButton::STATUS_CREATED);
  EXPECT_EQ(thumbs[0]->image(), cached);
}

TEST_F(ThumbsManagerTest, ASavedStampIsLoadedInsteadOfDrawingTheArt) {
  auto manager = grid();
  auto records = firstOf(2);
  platform::Surface stamp = platform::Surface::filled(255, 255, 0xFF11AA33);
  // Saved before setupContent(), since that call starts the loads. Just the second picture gets a
  // stamp, and its plain colour cannot be mistaken for drawn art.
  FilesManager::saveImage(records[1]->name, FilesManager::ICON_STAMP, stamp);
  manager->setupContent(records);
  settle();
  const auto& thumb = manager->thumbs()[1];
  EXPECT_TRUE(thumb->loaded());
  EXPECT_FALSE(thumb->created());
  ASSERT_NE(thumb->image(), nullptr);
  EXPECT_EQ(thumb->image()->getPixel(100, 100), 0xFF11AA33u);
  // The stamp reached the screen: the thumbnail's centre shows it.
  EXPECT_EQ(frame().getPixel(static_cast<int>(thumb->x()), static_cast<int>(thumb->y())),
            0xFF11AA33u);
}

TEST_F(ThumbsManagerTest, AStampSavedByTheBoardIsShownAtOnceAndNotOverwrittenByALateLoad) {
  auto manager = grid();
  auto records = firstOf(2);
  manager->setupContent(records);  // loads start for both
  // The board saves a fresh stamp before the loads finish.
  auto fresh = std::make_shared<platform::Surface>(platform::Surface::filled(40, 40, 0xFF0000FF));
  // Placed in the map while the load for the same name is still pending. The later checks compare
  // pointers, so the finished load may neither replace the entry nor show its own image.
  ContentManager::generatedIconsMap()[records[0]->name] = fresh;
  settle();
  EXPECT_EQ(ContentManager::generatedIconsMap().at(records[0]->name), fresh);
  EXPECT_EQ(manager->thumbs()[0]->image(), fresh);
}

TEST_F(ThumbsManagerTest, ALoadFinishingAfterARebuildStillFillsTheCache) {
  auto manager = grid();
  auto records = firstOf(2);
  manager->setupContent(records);
  // A copy of the pointers, because the rebuild empties the manager's own list and the old
  // thumbnails are inspected afterwards.
  auto old = manager->thumbs();
  std::vector<ContentVOPtr> none;
  manager->setupContent(none);  // the old thumbnails leave and dispose themselves
  EXPECT_TRUE(old[0]->disposed());
  settle();
  // The result is filed under the picture's name, independent of the thumbnail that asked for it,
  // so the work is not lost when that thumbnail is disposed.
  EXPECT_TRUE(ContentManager::generatedIconsMap().contains(records[0]->name));
  EXPECT_EQ(old[0]->image(), nullptr) << "a disposed thumbnail shows nothing";
}

TEST_F(ThumbsManagerTest, TapsOpenButTapsEndingADragAndComingNextPicturesDoNot) {
  auto manager = grid();
  auto records = firstOf(12);
  auto soon = ContentVO::fromObject({{"name", "Owl20"}, {"className", "Soon"}});
  soon->visible = true;
  soon->tag = {"all", "coming_next"};
  // The replaced records are 2 and 3, the second row, so both are in the window and can be tapped
  // without scrolling.
  records[3] = soon;
  auto fresh = ContentVO::fromObject({{"name", "Astronaut19"}, {"className", "Fresh"}});
  fresh->visible = true;
  fresh->isNew = true;
  records[2] = fresh;
  manager->setupContent(records);
  settle();
  const auto& thumbs = manager->thumbs();

  // With the grid unscrolled a thumbnail's own position serves as the stage position. Once the
  // grid has moved this no longer holds, and the last tap below converts the coordinates.
  tap(thumbs[0]->x(), thumbs[0]->y());
  EXPECT_EQ(tapped, std::vector<std::string>{records[0]->className});
  // The badge counts as the thumbnail.
  const platform::Rect badge = thumbs[2]->badge()->getBounds();
  tap(badge.x + badge.width / 2, badge.y + badge.height / 2);
  EXPECT_EQ(tapped.back(), "Fresh");
  // A coming-next picture takes no taps.
  tapped.clear();
  tap(thumbs[3]->x(), thumbs[3]->y());
  EXPECT_TRUE(tapped.empty());

  // A drag of the grid that ends on a thumbnail opens nothing...
  const double x = thumbs[0]->x();
  // The finger covers 50 px in 100 ms and then 50 px in 50 ms, and lifts at the time of the last
  // move. It is still moving when released, so the grid goes on gliding.
  at(1000, PointerPhase::Down, x, 700);
  at(1100, PointerPhase::Move, x, 650);
  at(1150, PointerPhase::Move, x, 600);
  at(1150, PointerPhase::Up, x, 600);
  stage().dispatchPointer(PointerPhase::Click, x, 600);
  EXPECT_TRUE(tapped.empty());
  EXPECT_TRUE(manager->verticalScroller()->isScrolling());
  // ...and a press that stops the glide, released without moving, opens the picture.
  scheduler().step(16);
  const ThumbButton& under = *thumbs[0];
  // The glide has shifted the content, so the thumbnail's centre is asked for in stage coordinates
  // just before the tap.
  const double y = under.localToGlobal({0, 0}).y;
  tap(x, y);
  EXPECT_FALSE(manager->verticalScroller()->isScrolling());
  EXPECT_EQ(tapped, std::vector<std::string>{records[0]->className});
}

TEST_F(ThumbsManagerTest, GalleryFrameShowsDiscsImagesAndTheBadge) {
  auto manager = grid();
  auto records = listed();
  manager->setupContent(records);
  settle();
  const platform::Surface& shot = frame();
  // With the environment variable set, the frame is also written as a PNG to the path it holds.
  // The checks run either way.
  if (const char* out = std::getenv("PIMORA_GALLERY_DEMO")) platform::writePng(shot, out);
  const auto& first = manager->thumbs()[0];
  // The disc shows just inside its edge where the picture leaves it uncovered: at its
  // left edge on the horizontal centre line, the dark disc colour.
  const unsigned r = ThumbButton::circleRadius();
  // With a radius of 117 and the centre at x 180, the sample lies at 180 - 117 + 3 = 66.
  const std::uint32_t edge =
      shot.getPixel(static_cast<int>(first->x() - r + 3), static_cast<int>(first->y()));
  EXPECT_NE(edge, 0xFF000000u);
  // The image drawn from the art is not empty: some pixel in the thumbnail differs from the
  // disc colour.
  int painted = 0;
  // A grid of 13 by 13 points, 169 in all, around the centre. The mask drops the alpha byte, so
  // colours are compared alone, and more than 20 points have to differ from the disc.
  for (int dy = -60; dy <= 60; dy += 10)
    for (int dx = -60; dx <= 60; dx += 10)
      if ((shot.getPixel(static_cast<int>(first->x()) + dx, static_cast<int>(first->y()) + dy) &
           0xFFFFFF) != ThumbButton::CIRCLE_COLOR)
        ++painted;
  EXPECT_GT(painted, 20);
}

/// A picture that is not square, with detail up to its edges.
std::shared_ptr<platform::Surface> stripedImage(int width, int height) {
  // Blocks of 7 by 5 pixels alternate between two colours, and x * y % 256 then alters the lowest
  // byte from pixel to pixel. An image shifted by one pixel therefore gives different values,
  // which flat blocks would mostly hide. The alpha byte stays at 0xFF.
  auto image = std::make_shared<platform::Surface>(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image->setPixel(x, y, ((x / 7 + y / 5) % 2 ? 0xFFE04080u : 0xFF20A0F0u) ^ (x * y % 256));
  return image;
}

TEST_F(ThumbsManagerTest, AThumbnailShowsItsImageCutAsAnEllipticClipOfItWouldShow) {
  auto manager = grid(1080, 2340);
  auto records = firstOf(1);
  // A badge would be drawn over the picture, and the hand-built version below has none.
  records[0]->isNew = false;
  const auto image = stripedImage(383, 301);
  ContentManager::generatedIconsMap()[records[0]->name] = image;
  RoundThumbImages::clear();
  manager->setupContent(records);
  settle();
  const auto& thumb = manager->thumbs()[0];
  ASSERT_EQ(thumb->image(), image);
  // Cloned because frame() is called again further down, and this picture must stay as it was for
  // the comparison.
  const platform::Surface shown = frame().clone();

  // The thumbnail as drawn by clipping the image itself, in the same place.
  const double r = ThumbButton::circleRadius(), ri = ThumbButton::imageRadius();
  auto clipped = std::make_shared<platform::Container>();
  auto disc = std::make_shared<platform::SharedBitmap>(ThumbButton::circle());
  disc->setPosition(-r, -r);
  clipped->addChild(disc);
  auto holder = std::make_shared<platform::Container>();
  // A square of side 2 * ri around the origin, so the ellipse inscribed in it is a circle of
  // radius ri.
  holder->setClipRect(platform::Rect{-ri, -ri, 2 * ri, 2 * ri});
  holder->setClipShape(platform::ClipShape::Ellipse);
  auto picture = std::make_shared<platform::SharedBitmap>(image);
  // Both sides of the image are odd, so half of them is rounded down: 383 by 301 is placed at
  // -191, -150. Any other rounding would shift the picture by a pixel and the frames would differ.
  picture->setPosition(-std::floor(image->width() / 2.0), -std::floor(image->height() / 2.0));
  holder->addChild(picture);
  clipped->addChild(holder);
  clipped->setCacheAsBitmap(true);
  const platform::Point at = thumb->localToGlobal({0, 0});
  clipped->setPosition(at.x, at.y);
  // The grid is hidden so that the second frame shows the hand-built node alone, at the place the
  // thumbnail had.
  manager->setVisible(false);
  stage().addChild(clipped);
  const platform::Surface& expected = frame();

  int differing = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      differing += shown.getPixel(x, y) != expected.getPixel(x, y);
  EXPECT_EQ(differing, 0);
  // Two frames that are both black would match as well, so the centre must show something.
  EXPECT_NE(shown.getPixel(static_cast<int>(at.x), static_cast<int>(at.y)), 0xFF000000u);
}

TEST_F(ThumbsManagerTest, EachImageIsCutOnceWhileItLivesAndOnlyTheLastFewAreKept) {
  setUpGallery();
  RoundThumbImages::clear();
  const auto image = stripedImage(90, 60);
  const auto cut = RoundThumbImages::of(image, 20);
  ASSERT_NE(cut, nullptr);
  // The cut is a square of twice the radius, 40 by 40. Its centre 20, 20 maps to the image's
  // centre at 90 / 2, 60 / 2, which is 45, 30.
  EXPECT_EQ(cut->width(), 40);
  EXPECT_EQ(cut->height(), 40);
  EXPECT_EQ(cut->getPixel(0, 0), 0u) << "outside the circle";
  EXPECT_EQ(cut->getPixel(20, 20), image->getPixel(45, 30)) << "the image's middle in the middle";
  EXPECT_EQ(RoundThumbImages::of(image, 20), cut) << "cut once";
  EXPECT_NE(RoundThumbImages::of(image, 25), cut) << "another circle, another cut";
  EXPECT_EQ(RoundThumbImages::of(nullptr, 20), nullptr);
  EXPECT_EQ(RoundThumbImages::of(image, 0), nullptr);

  // Past the limit the least recently used go; an image gone takes its cut with it.
  std::vector<std::shared_ptr<platform::Surface>> images;
  for (std::size_t i = 0; i < RoundThumbImages::KEPT; ++i) {
    // The vector keeps these images alive. Without it each would be gone after its turn and take
    // its cut along, and the limit would not be reached.
    images.push_back(stripedImage(30, 30));
    RoundThumbImages::of(images.back(), 10);
  }
  EXPECT_EQ(RoundThumbImages::keptCount(), RoundThumbImages::KEPT);
  const auto again = RoundThumbImages::of(image, 20);
  // The old cut is still held by this test, so a new one cannot reuse its address and the pointer
  // comparison is reliable.
  EXPECT_NE(again, cut) << "it was the least recently used: cut anew";
  EXPECT_EQ(RoundThumbImages::of(image, 20), again);
  images.clear();
  const auto another = stripedImage(30, 30);
  RoundThumbImages::of(another, 10);
  // What remains is the cut of the first image, renewed above, and that of the image just made.
  EXPECT_EQ(RoundThumbImages::keptCount(), 2u) << "only the cuts of the images still held";
}

}  // namespace
}  // namespace pimora
