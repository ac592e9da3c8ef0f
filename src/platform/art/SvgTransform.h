#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Geometry.h"

namespace pimora::platform {

/// A transform split into the display node properties that rebuild it as
/// translate(x, y) * rotate(rotation) * scale(scaleX, scaleY).
struct NodeTransform {
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
};

/// Parses an SVG `transform` attribute (a list of translate, scale, rotate,
/// matrix, skewX and skewY); an empty text is the identity, a malformed one nullopt.
std::optional<Matrix> parseSvgTransform(std::string_view text);

/// Splits a matrix into node properties; nullopt when it skews (or is singular)
/// and so cannot be rebuilt from them.
std::optional<NodeTransform> decomposeTransform(const Matrix& m);

}  // namespace pimora::platform
