/*
 * Appends each event to a file as one compact JSON object per line, opening and closing the file
 * for every event.
 */
#include "platform/services/JsonLinesAnalytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace pimora::platform {

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file,
                                       std::function<std::int64_t()> clock)
    : file_(std::move(file)), clock_(std::move(clock)) {}

void JsonLinesAnalytics::logEvent(const std::string& name, const EventParams& params) {
  if (disposed_) return;
  nlohmann::ordered_json line;
  line["event"] = name;
  // Starting from an explicit object makes an event without parameters write {} rather than null.
  // A repeated key keeps its first position but takes the last value.
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, value] : params) object[key] = value;
  line["params"] = std::move(object);
  line["time"] = clock_ ? clock_() : 0;
  // Invalid UTF-8 in a value is replaced, never thrown about.
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  bool written = false;
  if (files::ensureDirectory(file_.parent_path())) {
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      // One write of the whole line: a crash never interleaves or splits earlier lines.
      ssize_t n;
      // Retried only when a signal interrupted the call before anything was written; a short write
      // is not continued and counts as a failure.
      do {
        n = ::write(fd, text.data(), text.size());
      } while (n < 0 && errno == EINTR);
      written = n == static_cast<ssize_t>(text.size());
      written = (::close(fd) == 0) && written;
    }
  }
  // Warns once per object, so a lasting failure does not flood the log.
  if (!written && !warned_) {
    warned_ = true;
    log::warn("analytics: cannot append to " + file_.string() + "; events are dropped");
  }
}

}  // namespace pimora::platform
