/*
 * Checks the 21-entry colour lists that PaletteGenerator builds and the random indices it draws
 * from them. setup() has to receive a context whose assets hold the mixer art; without either,
 * each shade is just the colour itself. The same context supplies the random source for picks, so
 * the tests also seed it, and replace it, to see what the picks follow.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/support/AppTestSupport.h"
#include "platform/core/Random.h"
#include "utils/managers/PaletteGenerator.h"

namespace pimora::testing {
namespace {

class PaletteGeneratorTest : public AppTest {
 protected:
  // The context must exist before setup(), which takes both the art and the random source from it.
  void setUpWithAppArt() {
    makeContext(720, 1280, PIMORA_TEST_ASSETS);
    PaletteGenerator::setup(context());
  }
};

// Shift 16 gives red, 8 green and 0 blue: channel(0x336699, 8) is 0x66, or 102.
int channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
// The plain sum of the three channels, from 0 to 765, leaving alpha out: 0x336699 gives 51 + 102 +
// 153 = 306.
int brightness(std::uint32_t c) { return channel(c, 16) + channel(c, 8) + channel(c, 0); }

TEST_F(PaletteGeneratorTest, TwentyOneEntriesInTheMixerOrder) {
  setUpWithAppArt();
  for (std::uint32_t c : {0x336699u, 0xFB72A9u, 0x4CCBD2u, 0x808080u}) {
    SCOPED_TRACE(::testing::Message() << std::hex << c);
    const ColorsArray list = PaletteGenerator::generate(c);
    ASSERT_EQ(list.size(), 21u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list[i], c);
    // Entry 4 is the sparkle and occurs once. Entries 5 to 20 repeat the other four shades in
    // turn, so entry 13 is tail[(13 - 5) % 4], which is p0 again.
    const std::uint32_t p2 = list[4], p0 = list[5], p4 = list[6], p6 = list[7], p8 = list[8];
    const std::vector<std::uint32_t> tail = {p0, p4, p6, p8};
    for (int i = 5; i < 21; ++i) EXPECT_EQ(list[i], tail[(i - 5) % 4]) << "entry " << i;
    // Opaque shades: light, lighter (the rare sparkle), then three ever darker ones.
    for (std::uint32_t p : {p0, p2, p4, p6, p8}) EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_GT(brightness(p0), brightness(c));
    EXPECT_GT(brightness(p2), brightness(p0));
    EXPECT_LT(brightness(p4), brightness(c));
    EXPECT_LT(brightness(p6), brightness(p4));
    EXPECT_LT(brightness(p8), brightness(p6));
  }
}

TEST_F(PaletteGeneratorTest, WeightsAreFourTwentyFirstsExceptOneForTheSparkle) {
  setUpWithAppArt();
  const ColorsArray list = PaletteGenerator::generate(0x336699);
  std::map<std::uint32_t, int> counts;
  for (std::uint32_t entry : list) ++counts[entry];
  // Six distinct values: the colour and five shades. The weights add up to 4 + 1 + 4 * 4 = 21, and
  // the colour cannot be confused with a shade because it was passed without alpha.
  ASSERT_EQ(counts.size(), 6u);
  EXPECT_EQ(counts[0x336699], 4);
  EXPECT_EQ(counts[list[4]], 1);
  for (int i = 5; i < 9; ++i) EXPECT_EQ(counts[list[i]], 4);

  // Drawn through getRandomColor, the sparkle comes up about once in 21 picks.
  int sparkle = 0, base = 0;
  const int draws = 21000;
  for (int i = 0; i < draws; ++i) {
    // getRandomColor returns an index into the list, not a colour.
    const std::uint32_t picked = list[PaletteGenerator::getRandomColor(list)];
    sparkle += picked == list[4];
    base += picked == 0x336699;
  }
  // Expects 1000 sparkles and 4000 base picks. Both margins are about five standard deviations
  // wide, so chance alone hardly ever fails the test.
  EXPECT_NEAR(sparkle, draws / 21, 150);
  EXPECT_NEAR(base, draws * 4 / 21, 300);
}

TEST_F(PaletteGeneratorTest, ShadesDependOnlyOnTheColourThoughTheMixerIsNeverCleared) {
  setUpWithAppArt();
  const ColorsArray first = PaletteGenerator::generate(0x22AA44);
  // White and black are mixed in between; anything they left behind in the mixer would make the
  // second list differ from the first.
  PaletteGenerator::generate(0xFFFFFF);
  PaletteGenerator::generate(0x000000);
  EXPECT_EQ(PaletteGenerator::generate(0x22AA44), first);
}

TEST_F(PaletteGeneratorTest, ShadesFollowTheHueOfTheColour) {
  setUpWithAppArt();
  const ColorsArray red = PaletteGenerator::generate(0xCC0000);
  // Entries 4 to 8 hold all five shades once. For a pure red, green and blue must stay equal and
  // never exceed red.
  for (int i = 4; i < 9; ++i) {
    EXPECT_GE(channel(red[i], 16), channel(red[i], 8)) << "entry " << i;
    EXPECT_EQ(channel(red[i], 8), channel(red[i], 0)) << "entry " << i;
  }
}

TEST_F(PaletteGeneratorTest, WithoutSetupOrMixerArtEveryShadeIsTheColour) {
  const ColorsArray before = PaletteGenerator::generate(0x123456);
  EXPECT_EQ(before, ColorsArray(21, 0x123456));

  TempDir empty;
  makeContext(720, 1280, empty.path());
  PaletteGenerator::setup(context());
  EXPECT_EQ(PaletteGenerator::generate(0x654321), ColorsArray(21, 0x654321));
}

TEST_F(PaletteGeneratorTest, RandomIndexStaysBelowTheLength) {
  setUpWithAppArt();
  for (std::size_t length : {1u, 2u, 5u, 21u}) {
    const ColorsArray list(length, 0);
    std::vector<int> hits(length, 0);
    for (int i = 0; i < 2000; ++i) {
      const unsigned index = PaletteGenerator::getRandomColor(list);
      ASSERT_LT(index, length);
      ++hits[index];
    }
    for (std::size_t i = 0; i < length; ++i) EXPECT_GT(hits[i], 0) << "length " << length;
  }
  // An empty list yields 0 although it has no entry 0, so a caller must check for emptiness before
  // indexing.
  EXPECT_EQ(PaletteGenerator::getRandomColor({}), 0u);
}

TEST_F(PaletteGeneratorTest, PicksComeFromTheContextRandomSource) {
  setUpWithAppArt();
  const ColorsArray list(21, 0);
  context().random().seed(99);
  std::vector<unsigned> picks;
  for (int i = 0; i < 20; ++i) picks.push_back(PaletteGenerator::getRandomColor(list));
  platform::Random same(99);
  for (int i = 0; i < 20; ++i) {
    // Each pick uses exactly one draw, scaled by the length and truncated: a draw of 0.5 gives
    // index 10 of 21.
    EXPECT_EQ(picks[i], static_cast<unsigned>(same.next() * 21));
  }
}

TEST_F(PaletteGeneratorTest, AGoneContextIsNotUsedForPicks) {
  setUpWithAppArt();
  // setup() is not called again, so the generator was last given a context that no longer exists
  // and must still return a valid index.
  makeContext(720, 1280, PIMORA_TEST_ASSETS);  // the set-up context is destroyed
  EXPECT_LT(PaletteGenerator::getRandomColor(ColorsArray(3, 0)), 3u);
}

}  // namespace
}  // namespace pimora::testing
