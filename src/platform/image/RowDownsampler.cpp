/*
 * Shrinks a grey picture by averaging, fed one source row at a time. addRow adds pixels to
 * per-column sums for the current target row, and _flush writes the averages when the target row
 * changes. finish flushes the last row and hands the picture over.
 */
#include "platform/image/RowDownsampler.h"

#include <algorithm>
#include <cmath>

namespace pimora::platform {

void RowDownsampler::targetSize(int sourceWidth, int sourceHeight, int workingSide, int& width,
                                int& height) {
  const int longer = std::max(sourceWidth, sourceHeight);
  if (longer <= workingSide) {
    width = sourceWidth;
    height = sourceHeight;
    return;
  }
  const double scale = static_cast<double>(workingSide) / longer;
  // A 4000x1 picture at working side 1000 would round to a height of 0, so it is kept at 1.
  width = std::max(1, static_cast<int>(std::lround(sourceWidth * scale)));
  height = std::max(1, static_cast<int>(std::lround(sourceHeight * scale)));
}

RowDownsampler::RowDownsampler(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
    : _sourceWidth(sourceWidth),
      _sourceHeight(sourceHeight),
      _out(targetWidth, targetHeight),
      _sums(static_cast<std::size_t>(targetWidth), 0),
      _counts(static_cast<std::size_t>(targetWidth), 0),
      _column(static_cast<std::size_t>(sourceWidth)) {
  for (int x = 0; x < sourceWidth; ++x) {
    // Five source columns onto two targets map to 0, 0, 0, 1, 1. The 64-bit product cannot
    // overflow.
    _column[x] = static_cast<int>(static_cast<std::int64_t>(x) * targetWidth / sourceWidth);
  }
}

void RowDownsampler::addRow(int y, const std::uint8_t* grey) {
  const int row = static_cast<int>(static_cast<std::int64_t>(y) * _out.height / _sourceHeight);
  // A new target row means the previous one is complete, which is why source rows must come in
  // order.
  if (row != _row) {
    _flush();
    _row = row;
  }
  for (int x = 0; x < _sourceWidth; ++x) {
    _sums[_column[x]] += grey[x];
    ++_counts[_column[x]];
  }
}

void RowDownsampler::_flush() {
  // _row is -1 before the first source row, when there is nothing to write.
  if (_row < 0 || _row >= _out.height) return;
  for (int x = 0; x < _out.width; ++x) {
    // Adding half the count rounds to nearest: a sum of 11 over 4 pixels gives 13 / 4 = 3.
    if (_counts[x])
      _out.at(x, _row) = static_cast<std::uint8_t>((_sums[x] + _counts[x] / 2) / _counts[x]);
    _sums[x] = 0;
    _counts[x] = 0;
  }
}

GreyImage RowDownsampler::finish() {
  _flush();
  _row = -1;
  // The picture is moved out, so the sampler cannot be used again.
  return std::move(_out);
}

}  // namespace pimora::platform
