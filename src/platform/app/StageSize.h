#pragma once

#include "platform/core/Geometry.h"
#include "platform/services/Device.h"

namespace pimora::platform {

/// The app's logical screen: w and h are the smaller of the full-screen and the visible
/// sizes, each truncated to whole pixels; the width is min(w, h) and the height max(w, h),
/// so the stage is always portrait.
Size portraitStageSize(const Device& device);

/// The part of a display area a portrait stage is shown in: all of it when it is at least as
/// tall as 9:16, else a centred column of its full height and 9/16 of that width (whole
/// pixels), so a landscape or very wide window shows a phone-shaped stage at its own size.
Rect portraitArea(Size area);

}  // namespace pimora::platform
