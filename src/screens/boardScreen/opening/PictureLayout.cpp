#include "screens/boardScreen/opening/PictureLayout.h"

#include <algorithm>
#include <cmath>

namespace pimora {

PictureLayout PictureLayout::of(const platform::Rect& area, double width, double height, double k) {
  const double m = std::trunc((height - std::trunc(area.height * k)) / 2);
  const double limit = std::trunc(230 * k);
  double s = m < limit ? k * m / limit : k;
  // Art as tall as the view or taller leaves no margin: fit it into the view instead.
  if (!(s > 0) && area.width > 0 && area.height > 0) {
    s = std::min(width / area.width, height / area.height);
  }
  PictureLayout layout;
  if (!(s > 0) || !std::isfinite(s)) return layout;
  layout.scale = s;
  layout.origin = {(width - area.width * s) / 2, (height - area.height * s) / 2};
  return layout;
}

bool PictureLayout::valid() const { return scale > 0 && std::isfinite(scale); }

int PictureLayout::pixels(double length) const {
  return static_cast<int>(std::max(0.0, std::trunc(length * scale)));
}

}  // namespace pimora
