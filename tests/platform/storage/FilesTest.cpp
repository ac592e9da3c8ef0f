/*
 * Checks the file helpers against real files and folders, with failures provoked by the state of
 * the disk rather than by mocks. Each test works inside its own TempDir, so none depends on what
 * another left behind. The write and folder tests look at the disk after a failed call as well as
 * at its result, because a failure must leave what was there untouched. The two name tests are
 * tables of accepted and refused names, where a change of rule shows up as one named case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/Files.h"
#include "platform/storage/StorageTestSupport.h"

namespace pimora::platform {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::spit;
using testing::TempDir;

// Sorted because directory iteration has no fixed order. Only "." and ".." are skipped, so a
// forgotten temporary file would show here even with a leading dot.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Files, AnAtomicWriteReplacesTheFileAndLeavesNothingElse) {
  TempDir dir;
  const fs::path file = dir.path() / "blinks.txt";
  // Starts with a NUL and ends with 0xFF: code that handled the content as a C string would stop
  // at length 0.
  const std::vector<std::uint8_t> bytes = {0x00, 0x05, 'h', 'e', 0x00, 'l', 0xFF};
  ASSERT_TRUE(files::writeFileAtomic(file, bytes));
  EXPECT_EQ(files::readFile(file), bytes);
  ASSERT_TRUE(files::writeFileAtomic(file, std::string_view("second, longer content")));
  EXPECT_EQ(files::readTextFile(file), "second, longer content");
  // The contents go from 7 bytes to 22 to none. An empty write must still leave a file, which
  // reads as an engaged optional holding "", not as nullopt.
  ASSERT_TRUE(files::writeFileAtomic(file, std::string_view()));
  EXPECT_EQ(files::readTextFile(file), "");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"blinks.txt"});
}

TEST(Files, AFailedWriteKeepsTheOldContentAndRemovesItsTemporaryFile) {
  TempDir dir;
  // The target is a folder: the rename fails after the temporary file was written.
  fs::create_directories(dir.path() / "shape1.png" / "inner");
  // A plain file cannot be renamed over a folder, so this fails at the last step, when there is
  // already something to clean up.
  EXPECT_FALSE(files::writeFileAtomic(dir.path() / "shape1.png", std::string_view("data")));
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"shape1.png"});
  EXPECT_TRUE(fs::is_directory(dir.path() / "shape1.png" / "inner"));
  // The folder is missing: no temporary file can be made.
  EXPECT_FALSE(files::writeFileAtomic(dir.path() / "missing" / "x", std::string_view("data")));
  // The write must not create the parent folder as a side effect; ensureDirectory is the call for
  // that.
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST(Files, ReadingSomethingThatIsNotAReadableFileGivesNothing) {
  TempDir dir;
  EXPECT_FALSE(files::readFile(dir.path() / "absent").has_value());
  // A folder is a case apart from an absent path: on Linux it can be opened for reading, and only
  // the read itself fails.
  EXPECT_FALSE(files::readFile(dir.path()).has_value()) << "a folder";
  EXPECT_FALSE(files::readTextFile(dir.path()).has_value());
  EXPECT_FALSE(files::fileExists(dir.path()));
  const std::string big(300000, 'q');  // more than one read chunk
  spit(dir.path() / "big", big);
  EXPECT_EQ(files::readTextFile(dir.path() / "big"), big);
  EXPECT_TRUE(files::fileExists(dir.path() / "big"));
}

TEST(Files, SafeChildNames) {
  struct Case {
    std::string name;
    bool safe;
  };
  // The edges matter most here: 255 bytes pass and 256 do not, and "..hidden" passes because only
  // the whole names "." and ".." are refused. The UTF-8 bytes of "żółw" pass while the control
  // byte 0x7F does not. The NUL case needs its explicit length 8, or the string would end at "nul"
  // and be a safe name.
  const Case cases[] = {
      {"Content449Aniol21", true},
      {"shape12.png", true},
      {"iconStamp", true},
      {"..hidden", true},
      {"name with spaces", true},
      {"żółw", true},
      {std::string(255, 'a'), true},
      {std::string(256, 'a'), false},
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"/etc", false},
      {"a\\b", false},
      {"tab\there", false},
      {"line\nbreak", false},
      {std::string("nul\0byte", 8), false},
      {"del\x7f", false},
  };
  for (const Case& c : cases) EXPECT_EQ(files::safeChildName(c.name), c.safe) << c.name;
}

TEST(Files, RelativeNamesStayInsideTheirRoot) {
  TempDir dir;
  const fs::path root = dir.path() / "data";
  fs::create_directories(root / "Content1");
  struct Case {
    const char* name;
    bool inside;
  };
  // A name need not exist to be inside, as "new/deeper/file" shows. "../data/Content1" is refused
  // although it leads back into the root, so the form of the name counts and not just where it
  // ends.
  const Case cases[] = {
      {"Content1", true},          {"Content1/shape1.png", true}, {"new/deeper/file", true},
      {"../data/Content1", false}, {"Content1/../..", false},     {"/etc/passwd", false},
      {"Content1//x", false},      {"Content1/", false},          {"", false},
      {"a\\..\\b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files::isInsideDirectory(root, c.name), c.inside) << c.name;
    EXPECT_EQ(files::childPath(root, c.name).has_value(), c.inside) << c.name;
  }
  EXPECT_EQ(files::childPath(root, "Content1/shape1.png"), root / "Content1" / "shape1.png");

  // A link inside the root that leads out of it does not count as inside.
  fs::create_directories(dir.path() / "outside");
  fs::create_directory_symlink(dir.path() / "outside", root / "escape");
  EXPECT_FALSE(files::isInsideDirectory(root, "escape/file"));
  // Links are followed, not refused outright: this one points to a folder within the root and so
  // stays inside.
  fs::create_directory_symlink(root / "Content1", root / "alias");
  EXPECT_TRUE(files::isInsideDirectory(root, "alias/file"));
}

TEST(Files, EnsuringADirectoryMakesItsParents) {
  TempDir dir;
  EXPECT_TRUE(files::ensureDirectory(dir.path() / "a" / "b" / "c"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "a" / "b" / "c"));
  // A folder that already exists counts as success, while a plain file at the path, or in place of
  // a parent, is a failure and keeps its content.
  EXPECT_TRUE(files::ensureDirectory(dir.path() / "a"));
  spit(dir.path() / "file", "x");
  EXPECT_FALSE(files::ensureDirectory(dir.path() / "file"));
  EXPECT_FALSE(files::ensureDirectory(dir.path() / "file" / "below"));
  EXPECT_EQ(slurp(dir.path() / "file"), "x");
}

}  // namespace
}  // namespace pimora::platform
