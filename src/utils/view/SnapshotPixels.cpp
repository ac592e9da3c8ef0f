#include "utils/view/SnapshotPixels.h"

#include <algorithm>
#include <utility>

#include "platform/core/Scheduler.h"

namespace pimora {

namespace {
constexpr std::size_t kPage = 4096;
}

SnapshotPixels::SnapshotPixels(platform::Scheduler& scheduler, int width, int height, int frames)
    : _scheduler(scheduler), _pixels(width, height) {
  if (_pixels.empty()) return;
  _bytes = static_cast<std::size_t>(_pixels.stride()) * static_cast<std::size_t>(height);
  _perFrame = std::max(kPage, (_bytes / static_cast<std::size_t>(std::max(1, frames)) + kPage - 1) /
                                  kPage * kPage);
  _nextFrame = _scheduler.nextFrame([this] { _bringInNext(); });
}

void SnapshotPixels::_bringInNext() {
  // The surface is transparent (all zero): writing zero to one byte of each page keeps it so
  // and has the page mapped now.
  auto* bytes = reinterpret_cast<volatile unsigned char*>(_pixels.row(0));
  const std::size_t end = std::min(_bytes, _next + _perFrame);
  for (std::size_t at = _next; at < end; at += kPage) bytes[at] = 0;
  // The pixels need not start on a page: their last bytes may lie one page further.
  if (end > _next) bytes[end - 1] = 0;
  _next = end;
  if (!ready()) _nextFrame = _scheduler.nextFrame([this] { _bringInNext(); });
}

platform::Surface SnapshotPixels::take() {
  _nextFrame.disconnect();
  _next = _bytes;
  return std::move(_pixels);
}

}  // namespace pimora
