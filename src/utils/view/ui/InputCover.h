#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Connection.h"
#include "platform/display/Bitmap.h"

namespace pimora {

/// A flat shade over an area that takes every press, move, click and gesture over it and
/// lets none of them go further, not even to the stage's own listeners (scrollers, pickers,
/// panning): while it shows, nothing beneath it reacts. Releases pass, so what began before
/// the cover came (a stroke, a drag) still ends. Alpha 0 makes it an invisible guard.
class InputCover : public platform::Bitmap {
 public:
  InputCover(double width, double height, std::uint32_t rgb, double alpha);
  ~InputCover() override;

 private:
  platform::Connections _connections;
};

using InputCoverPtr = std::shared_ptr<InputCover>;

}  // namespace pimora
