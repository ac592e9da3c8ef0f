#include "platform/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace pimora::platform::files {
namespace {

namespace fs = std::filesystem;

// The longest file name most file systems take, in bytes.
constexpr std::size_t kMaxNameBytes = 255;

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

// Creates a fresh temporary file beside `path`; -1 when none can be made.
int createTemporary(const fs::path& path, fs::path& tmp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 32; ++attempt) {
    tmp = path;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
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
    if (o->empty() && std::next(o) == outer.end()) break;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

}  // namespace

bool writeFileAtomic(const fs::path& path, std::span<const std::uint8_t> bytes) {
  fs::path tmp;
  const int fd = createTemporary(path, tmp);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  syncParent(path);
  return true;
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
  return startsWith(realChild, realRoot) && realChild != realRoot;
}

std::optional<fs::path> childPath(const fs::path& root, std::string_view relativeName) {
  if (!isInsideDirectory(root, relativeName)) return std::nullopt;
  return root / fs::path(relativeName);
}

bool ensureDirectory(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  return fs::is_directory(dir, ec);
}

bool fileExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace pimora::platform::files
