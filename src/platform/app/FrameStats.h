#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace pimora::platform {

/// Writes one line per frame into a text file: the frame number, the CPU time of the thread
/// and the wall time the frame took (microseconds), and the pixels the renderer drew:
///   # frame cpu_us wall_us pixels
///   1 5123 5301 921600
/// Only the frame loops (window and headless) use it: it reads the system clocks.
class FrameStats {
 public:
  /// Creates (or empties) the file; null with a message in `error` when it cannot.
  static std::unique_ptr<FrameStats> open(const std::filesystem::path& path, std::string& error);
  ~FrameStats();
  FrameStats(const FrameStats&) = delete;
  FrameStats& operator=(const FrameStats&) = delete;

  /// A frame starts.
  void begin();
  /// The frame that began last ends, having drawn `pixels`; writes its line.
  void end(std::int64_t pixels);
  /// Frames written so far.
  std::uint64_t frames() const { return frames_; }

 private:
  explicit FrameStats(std::FILE* file) : file_(file) {}

  std::FILE* file_;
  std::uint64_t frames_ = 0;
  double cpuStartUs_ = 0;
  double wallStartUs_ = 0;
};

}  // namespace pimora::platform
