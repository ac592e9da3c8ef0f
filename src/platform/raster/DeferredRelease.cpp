/*
 * Holds surfaces in a queue and drops a limited number per frame, oldest first. release books a
 * frame when none is booked, and releaseSome books the next while surfaces remain.
 */
#include "platform/raster/DeferredRelease.h"

#include <algorithm>
#include <utility>

#include "platform/core/Scheduler.h"

namespace pimora::platform {

// At least one per frame, or the queue would never drain.
DeferredRelease::DeferredRelease(Scheduler& scheduler, std::size_t surfacesPerFrame)
    : scheduler_(scheduler), perFrame_(std::max<std::size_t>(1, surfacesPerFrame)) {}

// The booked callback captures this, so it must not outlive the object.
DeferredRelease::~DeferredRelease() { next_.disconnect(); }

void DeferredRelease::release(Surface surface) {
  if (surface.empty()) return;
  held_.push_back(std::move(surface));
  if (!next_.connected()) next_ = scheduler_.nextFrame([this] { releaseSome(); });
}

void DeferredRelease::releaseSome() {
  for (std::size_t i = 0; i < perFrame_ && !held_.empty(); ++i) held_.pop_front();
  next_ = held_.empty() ? Connection() : scheduler_.nextFrame([this] { releaseSome(); });
}

}  // namespace pimora::platform
