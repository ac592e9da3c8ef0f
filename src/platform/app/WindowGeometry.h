#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/core/Geometry.h"

namespace pimora::platform {

/// Where the window was and how large, in window units, kept between runs: its last size
/// and place in the normal (not maximised, not full-screen) state, and whether it was
/// maximised.
struct WindowGeometry {
  Rect normal;
  bool maximized = false;
  bool operator==(const WindowGeometry&) const = default;

  /// Reads a file written by save; nullopt when it is missing or damaged or gives a size
  /// outside 1..16384.
  static std::optional<WindowGeometry> load(const std::filesystem::path& file);
  /// Writes it through a temporary file; false when that fails.
  bool save(const std::filesystem::path& file) const;

  /// The place to open it again on these displays (their bounds): its own when its top
  /// strip, where a title bar would be, shows enough on one of them to be grabbed; nullopt
  /// (centre it) when it would be out of reach, say after a monitor was unplugged.
  std::optional<Point> reachablePosition(const std::vector<Rect>& displays) const;
};

/// The smallest window that keeps `readable` within `usable` (a desktop's usable area):
/// `readable` when it fits, else scaled down, keeping its shape, to fit; whole units.
Size minimumWindowSize(Size readable, Rect usable);

}  // namespace pimora::platform
