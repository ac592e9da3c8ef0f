/*
 * Checks the picture that fills the window around the stage: the background art carried on
 * outwards by mirroring it at the frame's edges, or one flat colour when the art is not there. The
 * first test renders the same piece separately at the frame's scale and compares pixels on both
 * sides of each edge. The second gives the library an empty directory, and also asks for an output
 * of size zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "Pimora.h"
#include "platform/art/ArtLibrary.h"
#include "utils/view/StageBackdrop.h"

namespace pimora {
namespace {

using platform::Rect;
using platform::Size;

/// The largest difference of one channel between two straight ARGB pixels.
int channelDistance(std::uint32_t a, std::uint32_t b) {
  // Alpha counts like the colours: 0xFF102030 against 0xFF132030 gives 3, from the red channel.
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                   static_cast<int>((b >> shift) & 0xFF)));
  }
  return most;
}

TEST(StageBackdrop, TheArtRunsOnPastTheStageAsItsMirrorImageWithoutASeam) {
  struct Case {
    const char* what;
    Size stage;
    Size output;
    // Where the stage lies within the output, in output pixels. It is centred: in the second case
    // (600 - 180) / 2 = 210 on either side.
    Rect frame;
  };
  const Case cases[] = {
      {"a wide window, the frame at its own size", {90, 160}, {300, 160}, {105, 0, 90, 160}},
      {"real pixels at twice the window's units", {90, 160}, {600, 320}, {210, 0, 180, 320}},
      {"a tall window, margins above and below", {90, 160}, {90, 260}, {0, 50, 90, 160}},
  };
  platform::ArtLibrary art(PIMORA_TEST_ASSETS "/art/ui");
  // What a screen shows on the stage: the piece scaled to cover it (a 9:16 stage: exactly).
  const Size piece = art.size(StageBackdrop::PIECE);
  // The width is a divisor below, so a missing piece has to stop the test here.
  ASSERT_GT(piece.width, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::Surface backdrop = StageBackdrop::render(art, c.stage, c.output, c.frame);
    ASSERT_EQ(backdrop.width(), c.output.width);
    ASSERT_EQ(backdrop.height(), c.output.height);
    // Scaled to the frame and not to the stage, so both surfaces count in the same pixels: 180
    // wide in the second case, where the stage has 90 units.
    const platform::Surface onStage = art.render(StageBackdrop::PIECE, c.frame.width / piece.width);
    const int fx = static_cast<int>(c.frame.x), fy = static_cast<int>(c.frame.y);
    const int fw = static_cast<int>(c.frame.width), fh = static_cast<int>(c.frame.height);
    int worst = 0;
    // Walks the 12 pixels nearest each edge. At i = 0 the first pixel outside meets the first one
    // inside, in the first case column 104 of the backdrop and column 0 of the stage, so the edge
    // pixel appears twice in a row.
    for (int i = 0; i < 12; ++i) {
      for (int j = 0; j < fh; j += 7) {
        if (fx > 0) {  // the mirror of the stage's left and right columns
          worst = std::max(worst, channelDistance(backdrop.getPixel(fx - 1 - i, fy + j),
                                                  onStage.getPixel(i, j)));
          worst = std::max(worst, channelDistance(backdrop.getPixel(fx + fw + i, fy + j),
                                                  onStage.getPixel(fw - 1 - i, j)));
        }
      }
      for (int k = 0; k < fw && fy > 0; k += 7) {  // the top and bottom rows
        worst = std::max(
            worst, channelDistance(backdrop.getPixel(fx + k, fy - 1 - i), onStage.getPixel(k, i)));
        worst = std::max(worst, channelDistance(backdrop.getPixel(fx + k, fy + fh + i),
                                                onStage.getPixel(k, fh - 1 - i)));
      }
    }
    // Two levels per channel leave room for rounding between two separate renderings.
    EXPECT_LE(worst, 2);
    // Under the frame it is the stage's own background.
    EXPECT_LE(channelDistance(backdrop.getPixel(fx + fw / 2, fy + fh / 3),
                              onStage.getPixel(fw / 2, fh / 3)),
              2);
  }
}

TEST(StageBackdrop, WithoutTheArtItIsTheAppsGroundColour) {
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / "pimora-backdrop-no-art";
  std::filesystem::create_directories(empty);
  platform::ArtLibrary art(empty);
  const platform::Surface backdrop =
      StageBackdrop::render(art, {90, 160}, {300, 160}, {105, 0, 90, 160});
  ASSERT_EQ(backdrop.width(), 300);
  const std::uint32_t ground = 0xFF000000u | Pimora::BACKGROUND_COLOR_1;
  // Takes both ends, the last column before the frame (104), one inside it, and the first column
  // after it (105 + 90 = 195).
  for (const int x : {0, 104, 150, 195, 299}) EXPECT_EQ(backdrop.getPixel(x, 80), ground) << x;
  std::filesystem::remove_all(empty);

  // A window with no drawable area yet gives nothing to show.
  EXPECT_TRUE(StageBackdrop::render(art, {90, 160}, {0, 0}, {}).empty());
}

}  // namespace
}  // namespace pimora
