#pragma once

namespace pimora {

/// Stage height minus the scaled offset, in stage pixels (offset in design pixels, truncated to an
/// integer, then scaled).
double alignBottom(double offset = 0);

}  // namespace pimora
