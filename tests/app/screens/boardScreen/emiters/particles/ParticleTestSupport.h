#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "app/support/AppTestSupport.h"
#include "platform/display/Container.h"
#include "platform/raster/Surface.h"
#include "utils/managers/PaletteGenerator.h"
#include "utils/managers/ScaleManager.h"

namespace pimora::testing {

/// A context with the app's own art at content scale k (stage 720 k wide), a board
/// container on its stage, and the palette generator set up on it.
class ParticleTest : public AppTest {
 protected:
  void useScale(double k) {
    const auto width = static_cast<int>(std::lround(720 * k));
    const auto height = static_cast<int>(std::lround(1280 * k));
    makeContext(width, height, PIMORA_TEST_ASSETS);
    ScaleManager::setupScaleManager(static_cast<unsigned>(width), static_cast<unsigned>(height));
    PaletteGenerator::setup(context());
    board_ = std::make_shared<platform::Container>();
    stage().addChild(board_);
  }
  platform::Container& board() { return *board_; }

  /// True when both surfaces have the same size and pixels.
  static bool samePixels(const platform::Surface& a, const platform::Surface& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        if (a.getPixel(x, y) != b.getPixel(x, y)) return false;
      }
    }
    return true;
  }

 private:
  std::shared_ptr<platform::Container> board_;
};

}  // namespace pimora::testing
