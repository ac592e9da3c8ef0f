#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pimora::platform {

/// An event's parameters, in the order they are given: key, text value.
using EventParams = std::vector<std::pair<std::string, std::string>>;

/// The app-analytics service: named events with text parameters.
class Analytics {
 public:
  virtual ~Analytics() = default;
  /// Whether the device offers the service.
  virtual bool available() const = 0;
  /// Reads the service's options and starts it.
  virtual void initialize() = 0;
  /// Records one event; the outcome is not reported.
  virtual void logEvent(const std::string& name, const EventParams& params) = 0;
  /// Releases the service; later events are dropped.
  virtual void dispose() = 0;
};

}  // namespace pimora::platform
