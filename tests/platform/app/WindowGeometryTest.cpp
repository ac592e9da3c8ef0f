/*
 * Covers how a window's place and size survive between runs. The fixture tests write JSON files
 * and check that saved values load unchanged and that damaged ones yield nothing instead of a
 * guess. The remaining tests are pure calculation: whether a remembered position can still be
 * reached on the present displays, and how far the minimum size must shrink for a small desktop.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app/WindowGeometry.h"

namespace pimora::platform {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder that is created before it and removed with its contents afterwards. The
// process id in the name keeps test processes running side by side out of each other's files.
class WindowGeometryFile : public ::testing::Test {
 protected:
  WindowGeometryFile()
      : dir_(fs::temp_directory_path() / ("pimora-geometry-" + std::to_string(getpid()))) {
    fs::create_directories(dir_);
  }
  ~WindowGeometryFile() override { fs::remove_all(dir_); }
  // Replaces the old content; the temporary stream closes at the end of the statement, so the text
  // is on file before a load.
  void write(const std::string& text) { std::ofstream(file_) << text; }

  fs::path dir_;
  // Its initialiser uses dir_, so it must stay declared after it.
  fs::path file_ = dir_ / "window.json";
};

TEST_F(WindowGeometryFile, WhatIsSavedLoadsAgain) {
  const WindowGeometry cases[] = {
      {{120, 80, 540, 960}, false},
      {{-1800, -20, 700, 1200}, true},  // a monitor to the left of the main one
  };
  for (const WindowGeometry& geometry : cases) {
    ASSERT_TRUE(geometry.save(file_));
    EXPECT_EQ(WindowGeometry::load(file_), geometry);
  }
  // Saving into a folder that doesn't exist reports failure through the return value.
  EXPECT_FALSE(WindowGeometry{}.save(dir_ / "no" / "such" / "folder" / "window.json"));
}

TEST_F(WindowGeometryFile, AMissingOrDamagedFileGivesNothing) {
  EXPECT_FALSE(WindowGeometry::load(dir_ / "never-written.json"));
  // One bad field rejects the whole geometry, even when the others are usable. The maximised flag
  // is the exception, as checked at the end.
  const char* damaged[] = {
      "",
      "{\"x\":1,\"y\":2,\"width\":540",                      // cut short
      "[1, 2, 540, 960]",                                    // not an object
      "{\"x\":1,\"y\":2,\"width\":540}",                     // no height
      "{\"x\":1,\"y\":2,\"width\":\"540\",\"height\":960}",  // a text for a number
      "{\"x\":1,\"y\":2,\"width\":540.5,\"height\":960}",    // not whole
      "{\"x\":1,\"y\":2,\"width\":0,\"height\":960}",        // no size
      "{\"x\":1,\"y\":2,\"width\":540,\"height\":99999}",    // beyond any screen
      "{\"x\":1e12,\"y\":2,\"width\":540,\"height\":960}",   // far away
      "{\"x\":100000000,\"y\":2,\"width\":540,\"height\":960}",
  };
  for (const char* text : damaged) {
    write(text);
    EXPECT_FALSE(WindowGeometry::load(file_)) << text;
  }
  // A maximised flag of the wrong kind is read as "not maximised".
  write("{\"x\":1,\"y\":2,\"width\":540,\"height\":960,\"maximized\":\"yes\"}");
  EXPECT_EQ(WindowGeometry::load(file_), (WindowGeometry{{1, 2, 540, 960}, false}));
}

TEST(WindowGeometry, ItsPlaceIsKeptOnlyWhereItsTopCanStillBeGrabbed) {
  const std::vector<Rect> displays{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* what;
    Rect normal;
    bool kept;
  };
  // A strip of the window's top must be showing on some display. At y = 1064 there are 16 pixels
  // left above the bottom edge at 1080, which is enough; at 1070 there are 10, which is not. At x
  // = -500 a 540 wide window shows 40, also too little.
  const Case cases[] = {
      {"on the first display", {100, 50, 540, 960}, true},
      {"on the second display", {2000, 10, 540, 960}, true},
      {"across both", {1700, 10, 540, 960}, true},
      {"its top just inside the bottom edge", {100, 1064, 540, 960}, true},
      {"its top below every display", {100, 1070, 540, 960}, false},
      {"above the desktop", {100, -500, 540, 960}, false},
      {"hanging off the left with a little showing", {-500, 10, 540, 960}, false},
      {"left of the desktop, on a monitor now unplugged", {-1800, 10, 540, 960}, false},
      {"right of everything", {3300, 10, 540, 960}, false},
  };
  for (const Case& c : cases) {
    const auto place = WindowGeometry{c.normal}.reachablePosition(displays);
    EXPECT_EQ(place.has_value(), c.kept) << c.what;
    if (place) {
      // A position that is kept comes back unchanged, not nudged further onto the display.
      EXPECT_EQ(*place, (Point{c.normal.x, c.normal.y})) << c.what;
    }
  }
  const WindowGeometry anywhere{{0, 0, 540, 960}};
  EXPECT_FALSE(anywhere.reachablePosition({})) << "no display known";
}

TEST(WindowGeometry, TheMinimumShrinksKeepingItsShapeOnlyOnASmallerDesktop) {
  struct Case {
    Rect usable;
    Size minimum;
  };
  // The shape stays 9:16 and fractions are cut: a height of 741 gives 741 * 9 / 16 = 416.8, so
  // 416, and a width of 500 gives 888.9, so 888.
  const Case cases[] = {
      {{0, 0, 1920, 1040}, {540, 960}},  // fits
      {{0, 0, 1366, 741}, {416, 741}},   // a small laptop: as tall as it can be
      {{0, 0, 500, 2000}, {500, 888}},   // narrow: the width binds
      {{0, 0, 0, 0}, {540, 960}},        // desktop unknown: as asked
  };
  for (const Case& c : cases) {
    EXPECT_EQ(minimumWindowSize({540, 960}, c.usable), c.minimum)
        << c.usable.width << "x" << c.usable.height;
  }
}

}  // namespace
}  // namespace pimora::platform
