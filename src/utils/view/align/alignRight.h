#pragma once

namespace pimora {

/// Stage width minus the scaled offset, in stage pixels (offset in design pixels, truncated to an
/// integer, then scaled).
double alignRight(double offset = 0);

}  // namespace pimora
