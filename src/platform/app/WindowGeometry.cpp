/*
 * Keeps a window's place and size as a small JSON object and judges whether they still suit the
 * displays. load takes whole numbers, the kind save writes, and checks their ranges before it
 * builds a geometry. reachablePosition tests the place separately, against whatever displays are
 * passed in. minimumWindowSize is plain arithmetic that uses no stored geometry.
 */
#include "platform/app/WindowGeometry.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/storage/Files.h"

namespace pimora::platform {
namespace {

constexpr double kMaxSide = 16384;
/// How much of the top strip must show on a display for the window to be grabbed there.
constexpr double kGrabWidth = 64;
constexpr double kGrabHeight = 16;

// A value written as 3.0 is a float to the JSON library and is refused, like a missing key or a
// string.
std::optional<double> wholeNumber(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return static_cast<double>(it->get<long long>());
}

}  // namespace

std::optional<WindowGeometry> WindowGeometry::load(const std::filesystem::path& file) {
  const std::optional<std::string> text = files::readTextFile(file);
  if (!text) return std::nullopt;
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next line
  // tests.
  const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  const auto x = wholeNumber(json, "x"), y = wholeNumber(json, "y");
  const auto w = wholeNumber(json, "width"), h = wholeNumber(json, "height");
  if (!x || !y || !w || !h) return std::nullopt;
  if (*w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide) return std::nullopt;
  // Negative places are valid, since a display may lie left of or above the main one; the limit is
  // 65536 units either way.
  if (std::abs(*x) > kMaxSide * 4 || std::abs(*y) > kMaxSide * 4) return std::nullopt;
  WindowGeometry geometry;
  geometry.normal = {*x, *y, *w, *h};
  const auto maximized = json.find("maximized");
  // A missing or non-boolean flag counts as false and does not reject the file.
  geometry.maximized = maximized != json.end() && maximized->is_boolean() && maximized->get<bool>();
  return geometry;
}

bool WindowGeometry::save(const std::filesystem::path& file) const {
  const nlohmann::json json = {{"x", std::lround(normal.x)},
                               {"y", std::lround(normal.y)},
                               {"width", std::lround(normal.width)},
                               {"height", std::lround(normal.height)},
                               {"maximized", maximized}};
  return files::writeFileAtomic(file, json.dump() + "\n");
}

std::optional<Point> WindowGeometry::reachablePosition(const std::vector<Rect>& displays) const {
  const Rect strip{normal.x, normal.y, normal.width, kGrabHeight};
  for (const Rect& display : displays) {
    const Rect seen = strip.intersected(display);
    // The strip is exactly 16 high, so its full height must show: at y = -1 on a display starting
    // at 0, only 15 remain and the test fails. A window 40 wide needs 40, not 64. Displays are
    // tested one by one, so parts seen on two are not added up.
    if (seen.width >= std::min(kGrabWidth, normal.width) && seen.height >= kGrabHeight) {
      return Point{normal.x, normal.y};
    }
  }
  return std::nullopt;
}

Size minimumWindowSize(Size readable, Rect usable) {
  if (usable.empty() || (readable.width <= usable.width && readable.height <= usable.height)) {
    return readable;
  }
  // The smaller ratio makes both sides fit: 1000 x 800 into 500 x 600 gives min(0.5, 0.75) = 0.5,
  // so 500 x 400.
  const double scale = std::min(usable.width / readable.width, usable.height / readable.height);
  return {std::max(1.0, std::floor(readable.width * scale)),
          std::max(1.0, std::floor(readable.height * scale))};
}

}  // namespace pimora::platform
