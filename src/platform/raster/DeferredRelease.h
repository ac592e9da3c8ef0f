#pragma once

#include <cstddef>
#include <deque>

#include "platform/core/Connection.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {

class Scheduler;

/// Frees the pixels handed to it a few surfaces a frame: a screen going away with tens of
/// megabytes of pictures would otherwise spend one frame giving the memory back. What is
/// still held when it dies is freed then.
class DeferredRelease {
 public:
  explicit DeferredRelease(Scheduler& scheduler, std::size_t surfacesPerFrame = 2);
  ~DeferredRelease();
  DeferredRelease(const DeferredRelease&) = delete;
  DeferredRelease& operator=(const DeferredRelease&) = delete;

  /// Takes the surface; its pixels go on one of the next frames.
  void release(Surface surface);
  /// Surfaces still held.
  std::size_t pending() const { return held_.size(); }

 private:
  void releaseSome();

  Scheduler& scheduler_;
  std::size_t perFrame_;
  std::deque<Surface> held_;
  Connection next_;
};

}  // namespace pimora::platform
