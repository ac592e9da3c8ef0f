/*
 * Sharing a picture means writing it as a PNG into a folder and telling the user where it went.
 * The file name comes from a clock that the tests hold still, which makes names predictable and
 * forces collisions. A successful share sets the last file and shows one message. A failed one
 * does neither, so callers can use the last file to see whether anything was written.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/raster/Png.h"
#include "platform/services/PicturesFolderShare.h"
#include "platform/services/ServicesTestSupport.h"

namespace pimora::platform {
namespace {

using testing::FakeMessageBox;
using testing::TempDir;

/// A small picture with a transparent corner and three colours.
Surface samplePicture() {
  Surface s(8, 6);
  s.fillRect(Rect{0, 0, 4, 6}, 0xFFFB72A9);
  s.fillRect(Rect{4, 0, 4, 3}, 0xFF4CCBD2);
  // The channels 1E, 2C and 31 stay below the alpha 80, as premultiplied pixels need. The last two
  // columns of the lower three rows are not filled and form the transparent corner.
  s.fillRect(Rect{4, 3, 2, 3}, 0x801E2C31);
  return s;
}

constexpr std::int64_t kAt = 1'766'438'705'123;  // 2025-12-22 21:25:05.123 UTC

TEST(PicturesFolderShare, NamesFilesAfterTheClockInUtc) {
  // The 123 milliseconds are dropped, so two shares within the same second get the same stem and
  // need a suffix to differ.
  EXPECT_EQ(PicturesFolderShare::fileStem(kAt), "Pimora-20251222-212505");
  EXPECT_EQ(PicturesFolderShare::fileStem(0), "Pimora-19700101-000000");
}

TEST(PicturesFolderShare, WritesThePictureAsPngAndTellsWhere) {
  TempDir dir;
  auto box = std::make_shared<FakeMessageBox>();
  const auto folder = dir.path() / "Pictures";  // created on the first share
  PicturesFolderShare share(folder, box, [] { return kAt; });
  ASSERT_TRUE(share.available());

  const Surface picture = samplePicture();
  share.shareImage(picture, "Share and have fun", "Pimora");

  ASSERT_TRUE(share.lastFile().has_value());
  EXPECT_EQ(*share.lastFile(), folder / "Pimora-20251222-212505.png");
  const auto back = readPng(*share.lastFile());
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->width(), 8);
  ASSERT_EQ(back->height(), 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      // PNG stores colours without the alpha multiplied in, so the half-transparent pixels are
      // converted on the way out and back. They must still match exactly.
      EXPECT_EQ(back->getPixel(x, y), picture.getPixel(x, y)) << x << "," << y;
    }
  }
  ASSERT_EQ(box->told.size(), 1u);
  EXPECT_EQ(box->told[0].title, "Pimora");
  EXPECT_NE(box->told[0].message.find("Share and have fun"), std::string::npos);
  // The message must hold the full path as well as the caller's text, since it is how the user
  // learns where the picture is.
  EXPECT_NE(box->told[0].message.find(share.lastFile()->string()), std::string::npos);
}

TEST(PicturesFolderShare, SharingTwiceKeepsBothPictures) {
  TempDir dir;
  auto box = std::make_shared<FakeMessageBox>();
  PicturesFolderShare share(dir.path(), box, [] { return kAt; });
  // Someone else's file with the first name is left alone.
  std::ofstream(dir.path() / "Pimora-20251222-212505.png") << "not ours";
  share.shareImage(samplePicture(), "t", "Pimora");
  ASSERT_TRUE(share.lastFile());
  // Numbering starts at 2 because the file without a suffix counts as the first. With the clock
  // standing still, the next share finds both names taken and uses 3.
  EXPECT_EQ(share.lastFile()->filename(), "Pimora-20251222-212505-2.png");
  share.shareImage(samplePicture(), "t", "Pimora");
  ASSERT_TRUE(share.lastFile());
  EXPECT_EQ(share.lastFile()->filename(), "Pimora-20251222-212505-3.png");
  EXPECT_EQ(testing::slurp(dir.path() / "Pimora-20251222-212505.png"), "not ours");
  EXPECT_TRUE(readPng(dir.path() / "Pimora-20251222-212505-2.png").has_value());
  EXPECT_EQ(box->told.size(), 2u);
}

TEST(PicturesFolderShare, FailuresWriteNothingAndTellNothing) {
  TempDir dir;
  auto box = std::make_shared<FakeMessageBox>();
  {
    // No pictures folder known: unavailable.
    PicturesFolderShare share({}, box, [] { return kAt; });
    // An empty folder path makes the service unavailable, and sharing anyway must be harmless.
    EXPECT_FALSE(share.available());
    share.shareImage(samplePicture(), "t", "Pimora");
    EXPECT_FALSE(share.lastFile());
  }
  {
    // A file stands where the folder should be.
    std::ofstream(dir.path() / "blocked") << "x";
    PicturesFolderShare share(dir.path() / "blocked" / "Pictures", box, [] { return kAt; });
    share.shareImage(samplePicture(), "t", "Pimora");
    EXPECT_FALSE(share.lastFile());
  }
  {
    // An empty image.
    PicturesFolderShare share(dir.path() / "ok", box, [] { return kAt; });
    // The folder itself could be used here, so the empty image is the only cause of the failure.
    share.shareImage(Surface(), "t", "Pimora");
    EXPECT_FALSE(share.lastFile());
  }
  // All three blocks share this box, so one check covers them all.
  EXPECT_TRUE(box->told.empty());
}

}  // namespace
}  // namespace pimora::platform
