/*
 * Times frames by taking the difference between two clock readings, so begin and end must be
 * called in pairs on the same thread, as the CPU clock counts only the calling thread.
 */
#include "platform/app/FrameStats.h"

#include <time.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstring>

namespace pimora::platform {
namespace {

double microseconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

}  // namespace

std::unique_ptr<FrameStats> FrameStats::open(const std::filesystem::path& path,
                                             std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    error = "cannot write the frame statistics to " + path.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  std::fputs("# frame cpu_us wall_us pixels\n", file);
  // The constructor is private, so std::make_unique could not reach it. From here the object owns
  // the file, and its destructor closes it.
  return std::unique_ptr<FrameStats>(new FrameStats(file));
}

FrameStats::~FrameStats() { std::fclose(file_); }

void FrameStats::begin() {
  cpuStartUs_ = microseconds(CLOCK_THREAD_CPUTIME_ID);
  wallStartUs_ = microseconds(CLOCK_MONOTONIC);
}

void FrameStats::end(std::int64_t pixels) {
  const double cpu = microseconds(CLOCK_THREAD_CPUTIME_ID) - cpuStartUs_;
  const double wall = microseconds(CLOCK_MONOTONIC) - wallStartUs_;
  ++frames_;
  std::fprintf(file_, "%" PRIu64 " %.0f %.0f %" PRId64 "\n", frames_, std::round(cpu),
               std::round(wall), pixels);
}

}  // namespace pimora::platform
