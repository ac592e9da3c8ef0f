/*
 * File replacement is tested under forced write errors, along with the clean-up that follows a
 * crash. New content goes to a temporary file whose name carries the id of the writing process,
 * and only a commit puts it in place of the target. That id later decides whether a leftover may
 * be removed: only if its process has ended. The forced error is a switch shared by the whole
 * process, so a test that sets it must also clear it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// Directory iteration has no fixed order, so the names are sorted to compare with a written list.
// Upper case sorts before lower case.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

/// Switches the write fault off when the test ends, however it ends.
struct FaultOff {
  // A write number of 0 means that no write fails.
  ~FaultOff() { files::failNthWrite(0, 0); }
};

// The id of a process that has ended (a child that was waited for).
long deadPid() {
  // The child leaves through _exit so that it does not run the test program's exit handlers or
  // flush its copied buffers. The parent must wait for it, since an ended child that nobody waited
  // for still holds its process id.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(FilesFaults, TheNthWriteFailsWithTheAskedErrorAndKeepsTheOldFile) {
  // Declared first so that the switch is cleared even when an ASSERT leaves the test early.
  FaultOff off;
  struct Case {
    int error;
    bool sticky;
    std::vector<bool> expected;  // five writes in a row
  };
  // The second write is the one that fails. Without sticky the third succeeds again; with sticky
  // every write from the second on fails.
  const Case cases[] = {
      {ENOSPC, false, {true, false, true, true, true}},
      {EIO, false, {true, false, true, true, true}},
      {ENOSPC, true, {true, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(std::strerror(c.error)) + (c.sticky ? ", sticky" : ""));
    TempDir dir;
    const fs::path file = dir.path() / "shape1.png";
    spit(file, "old");
    // Counting starts afresh here, so write 2 means the second one of this case and not of the
    // whole test.
    files::failNthWrite(2, c.error, c.sticky);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      // Cleared so that an error left over from an earlier call cannot pass for the one asked for.
      errno = 0;
      const bool ok = files::writeFileAtomic(file, std::string_view("new " + std::to_string(i)));
      EXPECT_EQ(ok, c.expected[i]) << "write " << i + 1;
      if (!ok) {
        EXPECT_EQ(errno, c.error);
      }
    }
    // The target is the only entry, so a failed write has to remove its own temporary file too.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"shape1.png"}) << "no temporary left";
    files::failNthWrite(0, 0);
  }
}

TEST(FilesFaults, AStagedFileReplacesItsTargetOnlyWhenCommitted) {
  TempDir dir;
  const fs::path file = dir.path() / "blinks.txt";
  spit(file, "old");
  const std::vector<std::uint8_t> bytes = {'n', 'e', 'w'};
  auto staged = files::stageFile(file, bytes);
  ASSERT_TRUE(staged);
  EXPECT_EQ(slurp(file), "old") << "the target is untouched until the commit";
  long pid = 0;
  EXPECT_TRUE(files::isTemporaryName(staged->temporary.filename().string(), pid));
  // The name carries this process's id, which keeps another process's clean-up from removing the
  // file while it is still in use.
  EXPECT_EQ(pid, ::getpid());
  ASSERT_TRUE(files::commitStaged(*staged));
  EXPECT_EQ(slurp(file), "new");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"blinks.txt"});

  auto discarded = files::stageFile(file, bytes);
  ASSERT_TRUE(discarded);
  // Discarding removes the temporary file and leaves the target in place.
  files::discardStaged(*discarded);
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"blinks.txt"});
}

TEST(FilesFaults, TemporaryNames) {
  struct Case {
    const char* name;
    bool temporary;
    long pid;
  };
  // A temporary name is a non-empty name, the mark .tmp-, a process id above zero, a dash and a
  // number. Both numbers must be digits to the end, so 1x and 3a are refused.
  const Case cases[] = {
      {"shape1.png.tmp-123-0", true, 123},
      {"blinks.txt.tmp-9-17", true, 9},
      {"pl.kestrune.pimora.storage.tmp-4242-3", true, 4242},
      {"shape1.png", false, 0},
      {".tmp-12-1", false, 0},  // nothing before the mark
      {"shape1.png.tmp-12", false, 0},
      {"shape1.png.tmp--1", false, 0},
      {"shape1.png.tmp-12-", false, 0},
      {"shape1.png.tmp-1x-2", false, 0},
      {"shape1.png.tmp-0-2", false, 0},
      {"shape1.png.tmp-12-3a", false, 0},
  };
  for (const Case& c : cases) {
    long pid = 0;
    EXPECT_EQ(files::isTemporaryName(c.name, pid), c.temporary) << c.name;
    // For other names only the answer is checked, so callers should not rely on the id they get
    // then.
    if (c.temporary) {
      EXPECT_EQ(pid, c.pid) << c.name;
    }
  }
}

TEST(FilesFaults, OnlyTemporariesOfEndedProcessesAreRemoved) {
  TempDir dir;
  // This test needs the id of a process that surely existed and has ended, set against its own id
  // and process 1, which both still run.
  const long dead = deadPid();
  const std::string mine = std::to_string(::getpid());
  const std::string gone = std::to_string(dead);
  fs::create_directories(dir.path() / "Sun01" / "deeper");
  for (const std::string& name : std::vector<std::string>{
           "store.tmp-" + gone + "-0", "store.tmp-" + mine + "-1", "store", "notes.tmp-x-1"}) {
    spit(dir.path() / name, "x");
  }
  // Process 1 always runs.
  for (const std::string& name : std::vector<std::string>{"shape1.png.tmp-" + gone + "-4",
                                                          "shape1.png", "shape2.png.tmp-1-9"}) {
    spit(dir.path() / "Sun01" / name, "x");
  }
  spit(dir.path() / "Sun01" / "deeper" / ("old.tmp-" + gone + "-1"), "x");  // two levels down
  // A link to a folder outside is not followed.
  TempDir outside;
  spit(outside.path() / ("far.tmp-" + gone + "-1"), "x");
  fs::create_directory_symlink(outside.path(), dir.path() / "link");

  // The two are the ended process's files in the root and in Sun01. The search goes one folder
  // deep, so the one in deeper stays.
  EXPECT_EQ(files::removeStaleTemporaries(dir.path()), 2u);
  // The name notes.tmp-x-1 stays because x is not a process id, and the running test's own
  // temporary stays because its process is alive.
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"Sun01", "link", "notes.tmp-x-1",
                                                           "store", "store.tmp-" + mine + "-1"}));
  EXPECT_EQ(entries(dir.path() / "Sun01"),
            (std::vector<std::string>{"deeper", "shape1.png", "shape2.png.tmp-1-9"}));
  EXPECT_TRUE(fs::exists(dir.path() / "Sun01" / "deeper" / ("old.tmp-" + gone + "-1")));
  EXPECT_TRUE(fs::exists(outside.path() / ("far.tmp-" + gone + "-1")));
}

TEST(FilesFaults, DamagedFilesAreMovedToTheFirstFreeAsideName) {
  TempDir dir;
  const fs::path file = dir.path() / "shape1.png";
  // Each round writes the file anew and moves it away, so every damaged copy is kept: .broken,
  // then .broken-2, then .broken-3.
  for (const char* content : {"first", "second", "third"}) {
    spit(file, content);
    ASSERT_TRUE(files::moveAside(file));
  }
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(slurp(dir.path() / "shape1.png.broken"), "first");
  EXPECT_EQ(slurp(dir.path() / "shape1.png.broken-2"), "second");
  EXPECT_EQ(slurp(dir.path() / "shape1.png.broken-3"), "third");
  EXPECT_FALSE(files::moveAside(dir.path() / "absent.png"));
  // A companion in the way makes the name taken.
  const char* companions[] = {"-wal"};
  spit(dir.path() / "store.broken-wal", "x");
  // The name store.broken is itself free, but store.broken-wal exists, so a store that moves
  // together with its -wal file has to take -2.
  EXPECT_EQ(files::asideName(dir.path() / "store", companions), dir.path() / "store.broken-2");
  // Without companions the same leftover does not matter and the first name is free.
  EXPECT_EQ(files::asideName(dir.path() / "store"), dir.path() / "store.broken");
}

TEST(FilesFaults, LinksOutOfTheRootAreToldApart) {
  TempDir root;
  TempDir outside;
  fs::create_directories(root.path() / "inside");
  fs::create_directory_symlink(outside.path(), root.path() / "away");
  fs::create_directory_symlink(root.path() / "inside", root.path() / "near");
  // The target of this link does not exist, so the answer has to come from where the link points
  // and not from a file found there.
  fs::create_symlink(outside.path() / "store", root.path() / "store");
  EXPECT_TRUE(files::leadsOutOf(root.path(), root.path() / "away"));
  // The file below the link need not exist either: the linked folder above it decides.
  EXPECT_TRUE(files::leadsOutOf(root.path(), root.path() / "away" / "shape1.png"));
  EXPECT_TRUE(files::leadsOutOf(root.path(), root.path() / "store")) << "a dangling link out";
  // Being a link is not enough, as near points back into the root. A path that has not been made
  // yet also counts as inside.
  EXPECT_FALSE(files::leadsOutOf(root.path(), root.path() / "near" / "x"));
  EXPECT_FALSE(files::leadsOutOf(root.path(), root.path() / "inside"));
  EXPECT_FALSE(files::leadsOutOf(root.path(), root.path() / "not-yet-made"));
}

}  // namespace
}  // namespace pimora::platform
