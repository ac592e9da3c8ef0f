#pragma once

#include <cstdint>
#include <memory>
#include <cstdio>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/display/DisplayObject.h"

namespace pimora::platform::testing {

/// A named container.
inline ContainerPtr box(std::string name) {
  auto c = std::make_shared<Container>();
  c->setName(std::move(name));
  return c;
}

/// A named bitmap of one colour.
inline BitmapPtr solid(std::string name, int w, int h, std::uint32_t argb = 0xFFFF0000) {
  auto b = std::make_shared<Bitmap>(Surface::filled(w, h, argb));
  b->setName(std::move(name));
  return b;
}

/// Names of a container's children, joined with commas.
inline std::string childNames(const Container& c) {
  std::string out;
  for (const auto& child : c.children()) {
    if (!out.empty()) out += ',';
    out += child->name();
  }
  return out;
}

/// The first pixel where two frames differ, described; empty when they are equal.
inline std::string firstDifference(const Surface& a, const Surface& b) {
  if (a.width() != b.width() || a.height() != b.height()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y) {
    const std::uint32_t* ra = a.row(y);
    const std::uint32_t* rb = b.row(y);
    for (int x = 0; x < a.width(); ++x) {
      if (ra[x] != rb[x]) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d): incremental %08X, whole %08X", x, y,
                      a.getPixel(x, y), b.getPixel(x, y));
        return text;
      }
    }
  }
  return {};
}

/// Colour channels of a straight ARGB pixel.
struct Rgba {
  int a, r, g, b;
};
inline Rgba channels(std::uint32_t p) {
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF),
          static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

}  // namespace pimora::platform::testing
