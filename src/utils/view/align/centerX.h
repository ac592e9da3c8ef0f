#pragma once

namespace pimora {

/// Half the stage width plus the scaled offset, in stage pixels (offset in design pixels, truncated
/// to an integer, then scaled).
double centerX(double offset = 0);

}  // namespace pimora
