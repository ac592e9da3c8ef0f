#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/support/AppTestSupport.h"
#include "platform/app/Context.h"
#include "platform/display/Container.h"
#include "utils/managers/PaletteGenerator.h"
#include "utils/managers/ScaleManager.h"

namespace pimora::testing {

/// A board-like parent on a stage of a given width (k = width / 720): a picture layer at the
/// bottom, the emitter under test above it, and a viewfinder on top.
class EmiterTest : public AppTest {
 protected:
  static constexpr double kFrameMs = 1000.0 / 60;

  /// Builds the context and the board; the emitter is placed with place().
  void makeBoard(int width = 720, int height = 1280) {
    ScaleManager::setupScaleManager(width, height);
    makeContext(width, height, assets_.path());
    board = std::make_shared<platform::Container>();
    layer = std::make_shared<platform::Container>();
    viewfinder = std::make_shared<platform::Container>();
    board->addChild(layer);
    stage().addChild(board);
  }

  /// Puts the emitter on the board between the layer and the viewfinder.
  template <typename Emitter>
  void place(const std::shared_ptr<Emitter>& emitter) {
    board->addChild(emitter);
    board->addChild(viewfinder);
  }

  /// Runs whole frames of virtual time.
  void frames(int count) {
    for (int i = 0; i < count; ++i) scheduler().step(kFrameMs);
  }

  /// A list of n distinct colours 0x000001, 0x000002, ...
  static ColorsArray distinctColors(std::size_t n) {
    ColorsArray colors;
    for (std::size_t i = 0; i < n; ++i) colors.push_back(static_cast<std::uint32_t>(i + 1));
    return colors;
  }

  /// The board's children that are in the list, in depth order.
  template <typename Ptr>
  std::vector<const platform::DisplayObject*> onBoard(const std::vector<Ptr>& particles) const {
    std::vector<const platform::DisplayObject*> found;
    for (const auto& child : board->children()) {
      for (const auto& particle : particles) {
        if (child.get() == particle.get()) found.push_back(child.get());
      }
    }
    return found;
  }

  platform::ContainerPtr board;
  platform::ContainerPtr layer;
  platform::ContainerPtr viewfinder;

 private:
  TempDir assets_;
};

}  // namespace pimora::testing
