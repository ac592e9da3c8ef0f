#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/app/AppPaths.h"

namespace pimora::platform {
namespace {

namespace fs = std::filesystem;

/// Sets an environment variable for the scope of a test, restoring it after.
class ScopedEnv {
 public:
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
  AppPathsDirs() : root_(fs::temp_directory_path() / ("pimora-paths-" + std::to_string(getpid()))) {
    fs::create_directories(root_ / "build");
    fs::create_directories(root_ / "assets");
  }
  ~AppPathsDirs() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(AppPathsDirs, DefaultAssetsAreCompiledInElseBesideTheBuild) {
  EXPECT_EQ(defaultAssetsDir(root_ / "assets", "/elsewhere/bin/pimora"), root_ / "assets");
  EXPECT_EQ(defaultAssetsDir(root_ / "moved-away", root_ / "build" / "pimora"), root_ / "assets");
  EXPECT_EQ(defaultAssetsDir("", root_ / "build" / "pimora"), root_ / "assets");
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

  std::ofstream(root_ / "file") << "x";
  paths = resolvePaths(std::nullopt, root_ / "file" / "data", root_ / "assets", error);
  EXPECT_FALSE(paths);
  EXPECT_NE(error.find("cannot create the storage directory"), std::string::npos) << error;

  ScopedEnv xdg("XDG_DATA_HOME", (root_ / "xdg").c_str());
  paths = resolvePaths(std::nullopt, std::nullopt, root_ / "assets", error);
  ASSERT_TRUE(paths) << error;
  EXPECT_EQ(paths->data, root_ / "xdg" / "pimora");
  EXPECT_TRUE(fs::is_directory(paths->data));
}

}  // namespace
}  // namespace pimora::platform
