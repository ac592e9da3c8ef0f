#pragma once

namespace pimora {

/// Half the stage height plus the scaled offset, in stage pixels (offset in design pixels,
/// truncated to an integer, then scaled).
double centerY(double offset = 0);

}  // namespace pimora
