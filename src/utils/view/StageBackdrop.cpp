/*
 * Paints the area around the stage by rendering the background art once at window scale and
 * letting cairo mirror it over the whole output. The output starts as a plain opaque colour, which
 * is returned as it is when a size is unusable or the art gives no pixels.
 */
#include "utils/view/StageBackdrop.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Pimora.h"
#include "platform/art/ArtLibrary.h"

namespace pimora {

platform::Surface StageBackdrop::render(platform::ArtLibrary& art, platform::Size stage,
                                        platform::Size output, platform::Rect frame) {
  const int width = static_cast<int>(output.width), height = static_cast<int>(output.height);
  platform::Surface surface =
      platform::Surface::filled(width, height, 0xFF000000u | Pimora::BACKGROUND_COLOR_1);
  const platform::Size piece = art.size(PIECE);
  if (surface.empty() || frame.empty() || stage.width <= 0 || stage.height <= 0 ||
      piece.width <= 0 || piece.height <= 0) {
    return surface;
  }
  // The art covers the stage as each screen lays it out (scaled to cover, overflow split
  // evenly), then the frame's scale takes it to window pixels.
  const double cover = std::max(stage.width / piece.width, stage.height / piece.height);
  const double toOutput = frame.width / stage.width;
  // A 500x300 piece on a 1000x500 stage gets cover 2 and becomes 1000x600, so overflowY is 100 and
  // the art moves up 50 stage pixels.
  const double overflowX = std::max(0.0, std::ceil(piece.width * cover) - stage.width);
  const double overflowY = std::max(0.0, std::ceil(piece.height * cover) - stage.height);
  platform::Surface ground = art.render(PIECE, cover * toOutput);
  if (ground.empty()) return surface;

  cairo_t* cr = cairo_create(surface.cairo());
  cairo_set_source_surface(cr, ground.cairo(), frame.x - std::floor(overflowX / 2) * toOutput,
                           frame.y - std::floor(overflowY / 2) * toOutput);
  // Without this, cairo paints nothing beyond the pattern's edges.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REFLECT);
  cairo_paint(cr);
  cairo_destroy(cr);
  surface.flush();
  return surface;
}

}  // namespace pimora
