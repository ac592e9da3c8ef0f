/*
 * Builds the platform services around one scheduler and, at the end, empties the stage before they
 * go.
 */
#include "platform/app/Context.h"

#include <utility>

#include "platform/services/PicturesDirectory.h"

namespace pimora::platform {

// Members initialise in their declared order, so scheduler_ must stay declared before tweens_ and
// deferredRelease_, and paths_ before art_, which reads the member because the argument has been
// moved from.
Context::Context(Paths paths, std::unique_ptr<Device> device, int stageWidth, int stageHeight,
                 std::uint64_t seed)
    : paths_(std::move(paths)),
      random_(seed),
      tweens_(scheduler_),
      deferredRelease_(scheduler_),
      art_(paths_.assets / "art" / "ui"),
      device_(std::move(device)),
      services_(DeviceServices::desktop(paths_.data, picturesDirectory(),
                                        [this] { return scheduler_.wallClockMs(); })),
      stage_(Stage::create(stageWidth, stageHeight, this)) {}

Context::~Context() {
  if (stage_) {
    stage_->removeChildren();
    stage_->setContext(nullptr);
    stage_.reset();
  }
}

}  // namespace pimora::platform
