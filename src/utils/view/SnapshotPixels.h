#pragma once

#include <cstddef>

#include "platform/core/Connection.h"
#include "platform/raster/Surface.h"

namespace pimora {

namespace platform {
class Scheduler;
}

/// The pixels a leaving screen's picture is to be copied into, made before its slide starts
/// and brought into memory a part a frame: memory the system hands out fresh is only mapped
/// when first written, and writing ten megabytes of it at once takes one frame several
/// milliseconds. Taking the picture then only copies.
class SnapshotPixels {
 public:
  /// A transparent width x height surface, written into memory over `frames` frames.
  SnapshotPixels(platform::Scheduler& scheduler, int width, int height, int frames = 4);
  SnapshotPixels(const SnapshotPixels&) = delete;
  SnapshotPixels& operator=(const SnapshotPixels&) = delete;

  /// Every part has been brought into memory.
  bool ready() const { return _next >= _bytes; }
  /// Hands the surface over (whatever is not in memory yet comes in as it is written);
  /// empty when it could not be made or was taken.
  platform::Surface take();

 private:
  void _bringInNext();

  platform::Scheduler& _scheduler;
  platform::Surface _pixels;
  std::size_t _bytes = 0;
  std::size_t _next = 0;
  std::size_t _perFrame = 0;
  platform::Connection _nextFrame;
};

}  // namespace pimora
