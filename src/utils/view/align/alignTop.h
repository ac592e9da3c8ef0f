#pragma once

namespace pimora {

/// The scaled offset from the stage's top edge, in stage pixels (offset in design pixels, truncated
/// to an integer, then scaled).
double alignTop(double offset = 0);

}  // namespace pimora
