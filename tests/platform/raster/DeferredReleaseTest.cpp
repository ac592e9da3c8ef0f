#include <gtest/gtest.h>

#include "platform/core/Scheduler.h"
#include "platform/raster/DeferredRelease.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {
namespace {

TEST(DeferredReleaseTest, FreesAFewSurfacesAFrameFromTheNextFrameOn) {
  Scheduler scheduler;
  DeferredRelease release(scheduler, 2);
  for (int i = 0; i < 5; ++i) release.release(Surface(64, 64));
  release.release(Surface());  // nothing to free: not held
  EXPECT_EQ(release.pending(), 5U);
  const std::size_t expected[] = {3, 1, 0, 0};
  for (const std::size_t left : expected) {
    scheduler.step(16);
    EXPECT_EQ(release.pending(), left);
  }
  EXPECT_EQ(scheduler.pendingTimers(), 0U) << "nothing is asked for once all is freed";
  // Handed over again later, it starts again.
  release.release(Surface(8, 8));
  scheduler.step(16);
  EXPECT_EQ(release.pending(), 0U);
}

TEST(DeferredReleaseTest, WhatIsStillHeldGoesWithItAndTheSchedulerKeepsNothing) {
  Scheduler scheduler;
  {
    DeferredRelease release(scheduler, 1);
    release.release(Surface(32, 32));
    release.release(Surface(32, 32));
  }
  EXPECT_EQ(scheduler.pendingTimers(), 0U);
  scheduler.step(16);  // no call into the release that is gone
}

}  // namespace
}  // namespace pimora::platform
