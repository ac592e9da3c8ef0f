#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/services/Analytics.h"

namespace pimora::platform {

/// The desktop's analytics: each event becomes one JSON line appended to a file,
/// {"event": name, "params": {key: value, ...}, "time": Unix ms}. Events are recorded
/// from the start (before initialize, as a phone's service queues them) until dispose.
class JsonLinesAnalytics : public Analytics {
 public:
  /// The file name in the private storage directory.
  static constexpr const char* FILE_NAME = "analytics.jsonl";

  /// Appends to `file`; `clock` gives the Unix milliseconds stamped on each line.
  JsonLinesAnalytics(std::filesystem::path file, std::function<std::int64_t()> clock);

  bool available() const override { return !disposed_; }
  void initialize() override { initialized_ = true; }
  /// Appends the line with one write, creating the folder and file when missing; a failed
  /// write is reported once in the log and otherwise dropped.
  void logEvent(const std::string& name, const EventParams& params) override;
  void dispose() override { disposed_ = true; }

  bool initialized() const { return initialized_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::function<std::int64_t()> clock_;
  bool initialized_ = false;
  bool disposed_ = false;
  bool warned_ = false;
};

}  // namespace pimora::platform
