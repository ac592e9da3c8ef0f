#pragma once

#include "platform/core/Geometry.h"
#include "platform/services/Device.h"

namespace pimora::platform {

/// The app's logical screen: w and h are the smaller of the full-screen and the visible
/// sizes, each truncated to whole pixels; the width is min(w, h) and the height max(w, h),
/// so the stage is always portrait.
Size portraitStageSize(const Device& device);

}  // namespace pimora::platform
