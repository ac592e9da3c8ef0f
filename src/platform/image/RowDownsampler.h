#pragma once

#include <cstdint>
#include <vector>

#include "platform/image/GreyImage.h"

namespace pimora::platform {

/// Scales a grey picture down while it is read one row at a time, averaging the source pixels
/// that fall into each target pixel (a box filter), so only one source row is held at a time.
class RowDownsampler {
 public:
  /// The target size of a source picture: unchanged when its longer side is at most
  /// `workingSide`, else scaled to that longer side keeping the aspect (at least 1 pixel).
  static void targetSize(int sourceWidth, int sourceHeight, int workingSide, int& width,
                         int& height);

  RowDownsampler(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

  /// Takes source row `y` (rows in order, `sourceWidth` grey values).
  void addRow(int y, const std::uint8_t* grey);
  /// The picture, once every source row has been added.
  GreyImage finish();

 private:
  void _flush();

  int _sourceWidth, _sourceHeight;
  GreyImage _out;
  std::vector<std::uint32_t> _sums;
  std::vector<std::uint32_t> _counts;
  std::vector<int> _column;
  int _row = -1;
};

/// The grey value of a straight-alpha colour laid over white paper.
inline std::uint8_t greyOverWhite(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  const unsigned lum = (54u * r + 183u * g + 19u * b) >> 8;
  return static_cast<std::uint8_t>((lum * a + 255u * (255u - a) + 127u) / 255u);
}

}  // namespace pimora::platform
