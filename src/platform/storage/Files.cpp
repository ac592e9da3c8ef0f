/*
 * Replaces files so that the target holds either its old or its new content, reads them whole, and
 * checks names and paths against a root folder. A write is staged in a temporary file beside the
 * target, then committed by a rename or discarded. Temporary names carry the writer's process id,
 * which lets a later cleanup tell leftovers of ended processes from files still in use. Many
 * functions report failure through their return value, and the staging and commit steps also keep
 * the errno of the step that failed.
 */
#include "platform/storage/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>

namespace pimora::platform::files {
namespace {

namespace fs = std::filesystem;

// The longest file name most file systems take, in bytes.
constexpr std::size_t kMaxNameBytes = 255;

// One write call may take only part of the data, so the loop moves on by what was taken; a call
// interrupted by a signal is repeated.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The write fault a test asked for: the write numbered `faultAt` (counting from the request)
// fails with `faultError`, and with `faultSticky` every later one too.
std::atomic<unsigned> writesSinceRequest{0};
// Zero means no fault is requested, and writes are not counted then.
std::atomic<unsigned> faultAt{0};
std::atomic<int> faultError{0};
std::atomic<bool> faultSticky{false};

// Whether this write is one a test asked to fail; errno is set when it is.
bool injectedFault() {
  const unsigned at = faultAt.load();
  if (at == 0) return false;
  const unsigned n = ++writesSinceRequest;
  if (n == at || (faultSticky.load() && n > at)) {
    errno = faultError.load();
    return true;
  }
  return false;
}

// Must match the text createTemporary puts into its names, or the cleanup no longer recognises
// them.
constexpr std::string_view kTemporaryMark = ".tmp-";

// Creates a fresh temporary file beside `path`; -1 when none can be made.
int createTemporary(const fs::path& path, fs::path& tmp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 32; ++attempt) {
    tmp = path;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // O_EXCL makes the open fail when the name exists, so a leftover file is never overwritten;
    // the next attempt uses the next counter value.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Flushes the directory holding `path`, so a rename into it survives a power cut.
void syncParent(const fs::path& path) {
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Reads until end of file, with the reported size used only to reserve memory, so a file that
// changes its length meanwhile is still read to its end. Opening a directory for reading can
// succeed, which is why the file type is checked on the open descriptor.
template <typename Buffer>
std::optional<Buffer> readWhole(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  Buffer buffer;
  buffer.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    buffer.insert(buffer.end(), chunk, chunk + n);
  }
  ::close(fd);
  return buffer;
}

// Whether `inner` is `outer` or lies below it, comparing whole path parts.
bool startsWith(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    // The path "/a/b/" ends in an empty part, which must not be demanded of the inner path.
    // Comparing parts rather than text keeps "/a/bc" from counting as below "/a/b".
    if (o->empty() && std::next(o) == outer.end()) break;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

}  // namespace

// First half of an atomic write. On success the caller holds a complete, flushed temporary and
// must either commit or discard it; on failure nothing is left to clean up. The flush comes before
// any rename, so the new name cannot reach the disk ahead of its data.
std::optional<StagedFile> stageFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  if (injectedFault()) return std::nullopt;
  StagedFile staged{path, {}};
  const int fd = createTemporary(path, staged.temporary);
  if (fd < 0) return std::nullopt;
  bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  // Saved at once, because the close and unlink below may overwrite errno. A failing close only
  // supplies the error when nothing failed earlier.
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(staged.temporary.c_str());
    errno = error;
    return std::nullopt;
  }
  return staged;
}

// The staged file is used up either way: renamed over the target, or removed when the rename
// fails, with the rename's errno restored.
bool commitStaged(const StagedFile& staged) {
  if (::rename(staged.temporary.c_str(), staged.target.c_str()) != 0) {
    const int error = errno;
    ::unlink(staged.temporary.c_str());
    errno = error;
    return false;
  }
  syncParent(staged.target);
  return true;
}

void discardStaged(const StagedFile& staged) { ::unlink(staged.temporary.c_str()); }

bool writeFileAtomic(const fs::path& path, std::span<const std::uint8_t> bytes) {
  const std::optional<StagedFile> staged = stageFile(path, bytes);
  return staged && commitStaged(*staged);
}

// Faults are switched off first and armed last, so a write starting in between sees none instead
// of half-set values. With nth 2 and sticky false, the second write fails and the third goes
// through; nth 0 turns faults off.
void failNthWrite(unsigned nth, int error, bool sticky) {
  faultAt = 0;
  writesSinceRequest = 0;
  faultError = error;
  faultSticky = sticky;
  faultAt = nth;
}

// Accepts a non-empty base name, the mark, a process id, a dash and a counter: "a.dat.tmp-412-7"
// gives pid 412. The last mark counts, so a base name may contain the mark itself. A number too
// large for long is refused, and so is 0, which kill would take as the caller's own process group.
bool isTemporaryName(std::string_view name, long& pid) {
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  const std::string_view rest = name.substr(mark + kTemporaryMark.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return false;
  const std::string_view pidText = rest.substr(0, dash);
  const std::string_view counter = rest.substr(dash + 1);
  for (const std::string_view digits : {pidText, counter}) {
    for (const char c : digits) {
      if (c < '0' || c > '9') return false;
    }
  }
  const auto [end, ec] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
  return ec == std::errc() && end == pidText.data() + pidText.size() && pid > 0;
}

namespace {

// Whether process `pid` still runs (a process of another user counts as running).
bool processRuns(long pid) {
  if (pid == static_cast<long>(::getpid())) return true;
  // Signal 0 delivers nothing and only tests whether the process can be signalled.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Files bearing this process's own id stay, since one of its writes may be under way. An entry
// that cannot be removed is not counted, and a folder that cannot be opened gives 0.
std::size_t removeStaleIn(const fs::path& dir, bool descend) {
  std::size_t removed = 0;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return 0;
  for (const fs::directory_entry& entry : it) {
    std::error_code entryError;
    const std::string name = entry.path().filename().string();
    long pid = 0;
    if (entry.is_symlink(entryError)) continue;  // never followed out of the folder
    if (entry.is_directory(entryError)) {
      // Passing false ends the descent one level below the starting folder.
      if (descend) removed += removeStaleIn(entry.path(), false);
    } else if (isTemporaryName(name, pid) && !processRuns(pid) &&
               fs::remove(entry.path(), entryError)) {
      ++removed;
    }
  }
  return removed;
}

}  // namespace

std::size_t removeStaleTemporaries(const fs::path& dir) { return removeStaleIn(dir, true); }

fs::path asideName(const fs::path& path, std::span<const char* const> companions) {
  auto taken = [](const fs::path& p) {
    std::error_code ec;
    // The status of the link itself is asked, so a dangling link also counts as taken.
    return fs::exists(fs::symlink_status(p, ec));
  };
  for (int n = 1;; ++n) {
    fs::path candidate = path;
    candidate += n == 1 ? std::string(".broken") : ".broken-" + std::to_string(n);
    bool free = !taken(candidate);
    // A candidate is free only if its companions are too: for "a" with the suffix "-x", an
    // existing "a.broken-x" rules out "a.broken" and the search moves on to "a.broken-2".
    for (const char* suffix : companions) {
      fs::path companion = candidate;
      companion += suffix;
      free = free && !taken(companion);
    }
    if (free) return candidate;
  }
}

std::optional<fs::path> moveAside(const fs::path& path) {
  const fs::path to = asideName(path);
  std::error_code ec;
  fs::rename(path, to, ec);
  if (ec) return std::nullopt;
  syncParent(to);
  return to;
}

// Answers true whenever a path cannot be resolved, so an error is treated like a way out. The
// first check compares the fully resolved paths, the second goes through the links one by one.
bool leadsOutOf(const fs::path& root, const fs::path& path) {
  std::error_code ec;
  const fs::path realRoot = fs::weakly_canonical(root, ec);
  if (ec) return true;
  const fs::path real = fs::weakly_canonical(path, ec);
  if (ec || !startsWith(real, realRoot)) return true;
  // A link whose target does not exist yet is left unresolved above, yet writing through it
  // would create the target: look at every link on the way below the root.
  fs::path at = root;
  for (const fs::path& part : path.lexically_relative(root)) {
    at /= part;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) continue;
    fs::path target = fs::read_symlink(at, ec);
    if (ec) return true;
    // A relative link target is meant from the folder holding the link, not from the working
    // directory.
    if (target.is_relative()) target = at.parent_path() / target;
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (ec || !startsWith(resolved, realRoot)) return true;
  }
  return false;
}

bool writeFileAtomic(const fs::path& path, std::string_view text) {
  return writeFileAtomic(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<std::uint8_t>> readFile(const fs::path& path) {
  return readWhole<std::vector<std::uint8_t>>(path);
}

std::optional<std::string> readTextFile(const fs::path& path) {
  return readWhole<std::string>(path);
}

// Refuses both kinds of slash, so a name stays a single path part even where a backslash separates
// folders. Bytes from 0x80 up pass, which lets UTF-8 names through; the length limit counts bytes,
// not characters.
bool safeChildName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > kMaxNameBytes) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool isInsideDirectory(const fs::path& root, std::string_view relativeName) {
  if (relativeName.empty() || root.empty()) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = relativeName.find('/', start);
    const std::string_view part = relativeName.substr(start, slash - start);
    // Empty parts fail as well, so "/a", "a//b" and "a/" are refused along with "a/../b".
    if (!safeChildName(part)) return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // Lexically inside; a link on the way may still lead out of the root.
  std::error_code ec;
  const fs::path realRoot = fs::weakly_canonical(root, ec);
  if (ec) return false;
  const fs::path realChild = fs::weakly_canonical(root / fs::path(relativeName), ec);
  if (ec) return false;
  // A link that leads back to the root itself is refused too: the child must lie strictly below.
  return startsWith(realChild, realRoot) && realChild != realRoot;
}

std::optional<fs::path> childPath(const fs::path& root, std::string_view relativeName) {
  if (!isInsideDirectory(root, relativeName)) return std::nullopt;
  // The path is returned as joined, with its links unresolved.
  return root / fs::path(relativeName);
}

bool ensureDirectory(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Creating reports false for a folder that already exists, so the answer comes from looking at
  // the result instead.
  return fs::is_directory(dir, ec);
}

bool fileExists(const fs::path& path) {
  std::error_code ec;
  // Links are followed, and a folder or a failed check gives false.
  return fs::is_regular_file(path, ec);
}

}  // namespace pimora::platform::files
