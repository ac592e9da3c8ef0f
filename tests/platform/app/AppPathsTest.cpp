/*
 * Checks how the program chooses its storage directory and finds its asset package. The tests go
 * from pure path logic, driven by environment variables or made-up program paths, to real
 * directories under a temporary root. Environment changes are made through a scoped helper, and
 * the directory tree belongs to a fixture, so neither leaks into the next test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/AppPaths.h"

namespace pimora::platform {
namespace {

namespace fs = std::filesystem;

/// Sets an environment variable for the scope of a test, restoring it after.
class ScopedEnv {
 public:
  // A null value removes the variable, while "" sets it to empty; the tests need both. The old
  // value is copied because setenv may invalidate what getenv returned. The name is kept only as a
  // pointer, so it must outlive this object.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AppPaths, DefaultDataDirFollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    fs::path expected;
  };
  // XDG_DATA_HOME counts only when it is an absolute path; a relative or empty one falls through
  // to HOME just like an unset one. With neither variable the result is an empty path.
  const Case cases[] = {
      {"/x/data", "/home/u", "/x/data/pimora"},
      {"relative/data", "/home/u", "/home/u/.local/share/pimora"},
      {"", "/home/u", "/home/u/.local/share/pimora"},
      {nullptr, "/home/u", "/home/u/.local/share/pimora"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(defaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

class AppPathsDirs : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's directories.
  AppPathsDirs() : root_(fs::temp_directory_path() / ("pimora-paths-" + std::to_string(getpid()))) {
    fs::create_directories(root_ / "build");
    fs::create_directories(root_ / "assets");
  }
  ~AppPathsDirs() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST(AppPaths, PackageIsLookedForBesideTheProgramThenRelativeToItThenUnderThePrefix) {
  // The relative part is resolved from the program's directory with ".." folded away: /opt/p/bin
  // plus ../share/pimora gives /opt/p/share/pimora. Without a program path both places that depend
  // on it drop out, and an empty setting adds no candidate.
  EXPECT_EQ(packageDirCandidates("/opt/p/bin/pimora", "../share/pimora", "/usr/local/share/pimora"),
            (std::vector<fs::path>{"/opt/p/bin/assets", "/opt/p/share/pimora",
                                   "/usr/local/share/pimora"}));
  EXPECT_EQ(packageDirCandidates("/b/pimora", "", ""), (std::vector<fs::path>{"/b/assets"}));
  EXPECT_EQ(packageDirCandidates("", "../share/pimora", "/usr/share/pimora"),
            (std::vector<fs::path>{"/usr/share/pimora"}));
}

TEST_F(AppPathsDirs, DefaultAssetsAreTheFirstPlaceThatExistsElseTheInstalledOne) {
  fs::create_directories(root_ / "build" / "assets");
  fs::create_directories(root_ / "share" / "pimora");
  const fs::path buildTree = root_ / "build" / "pimora";
  // The bin directory is never created, so the expected match depends on ".." being folded in the
  // path text, not looked up on disk.
  const fs::path installed = root_ / "bin" / "pimora";
  const fs::path prefix = root_ / "prefix" / "share" / "pimora";
  // The build tree's link wins over an installed package of the same prefix.
  EXPECT_EQ(defaultAssetsDir(packageDirCandidates(buildTree, "../share/pimora", prefix)),
            root_ / "build" / "assets");
  // An installed program finds the package of its own tree, wherever that was put.
  EXPECT_EQ(defaultAssetsDir(packageDirCandidates(installed, "../share/pimora", prefix)),
            root_ / "share" / "pimora");
  // Found nowhere: the configured prefix's place, for the error to name.
  EXPECT_EQ(defaultAssetsDir(packageDirCandidates(root_ / "x" / "y" / "pimora", "../z", prefix)),
            prefix);
  fs::create_directories(prefix);
  EXPECT_EQ(defaultAssetsDir(packageDirCandidates(root_ / "x" / "y" / "pimora", "../z", prefix)),
            prefix);
  // With no candidates there is no last one to fall back on, so the result is empty.
  EXPECT_EQ(defaultAssetsDir({}), fs::path());
}

TEST_F(AppPathsDirs, ResolvingCreatesTheStorageAndChecksThePackage) {
  std::string error;
  auto paths = resolvePaths(std::nullopt, root_ / "data" / "deep", root_ / "assets", error);
  ASSERT_TRUE(paths) << error;
  EXPECT_EQ(paths->assets, root_ / "assets");
  EXPECT_TRUE(fs::is_directory(root_ / "data" / "deep"));

  paths = resolvePaths(root_ / "nowhere", root_ / "data", root_ / "assets", error);
  EXPECT_FALSE(paths);
  EXPECT_NE(error.find("nowhere"), std::string::npos) << error;

  // A regular file where a parent directory is needed makes creation fail whatever rights the test
  // runs with.
  std::ofstream(root_ / "file") << "x";
  paths = resolvePaths(std::nullopt, root_ / "file" / "data", root_ / "assets", error);
  EXPECT_FALSE(paths);
  EXPECT_NE(error.find("cannot create the storage directory"), std::string::npos) << error;

  // With no storage directory given, the default applies, and it is created along with its missing
  // parent. The temporary string may go at once, since setenv copies it.
  ScopedEnv xdg("XDG_DATA_HOME", (root_ / "xdg").c_str());
  paths = resolvePaths(std::nullopt, std::nullopt, root_ / "assets", error);
  ASSERT_TRUE(paths) << error;
  EXPECT_EQ(paths->data, root_ / "xdg" / "pimora");
  EXPECT_TRUE(fs::is_directory(paths->data));
}

}  // namespace
}  // namespace pimora::platform
