#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/support/AppTestSupport.h"
#include "model/vo/ColorVO.h"
#include "platform/audio/FakeAudioBackend.h"
#include "utils/managers/LanguageManager.h"
#include "utils/managers/PaletteGenerator.h"
#include "utils/managers/ScaleManager.h"
#include "utils/managers/SoundsManager.h"

namespace pimora::testing {

/// A board-tools fixture: the real app package, a stage of the given size with the scale
/// manager set up for it, the palette generator and a fake mixer whose calls count sounds.
class ToolsTest : public AppTest {
 protected:
  ~ToolsTest() override { SoundsManager::resetForTests(); }

  platform::Context& setUpTools(int width = 720, int height = 1280) {
    platform::Context& context = makeContext(width, height, PIMORA_TEST_ASSETS);
    ScaleManager::setupScaleManager(static_cast<unsigned>(width), static_cast<unsigned>(height));
    PaletteGenerator::setup(context);
    std::ifstream in(std::string(PIMORA_TEST_ASSETS) + "/languages/en.xml");
    std::stringstream xml;
    xml << in.rdbuf();
    LanguageManager::parse(xml.str());
    auto backend = std::make_unique<platform::testing::FakeAudioBackend>();
    audio_ = backend.get();
    SoundsManager::init("sounds", std::move(backend));
    audio_->calls.clear();
    return context;
  }

  /// Number of one-shot sounds played since set-up.
  int clicks() const { return audio_ ? audio_->count("playEffect") : 0; }

  static ColorVOPtr record(std::uint32_t rgb, int progress = 0, bool filled = false) {
    auto vo = std::make_shared<ColorVO>();
    vo->colors = {rgb, rgb, rgb};
    vo->makeOryginalColors();
    vo->progress = progress;
    vo->filled = filled;
    return vo;
  }

  /// A tap: press and release at a stage point.
  void tap(double x, double y) {
    stage().dispatchPointer(platform::PointerPhase::Down, x, y);
    stage().dispatchPointer(platform::PointerPhase::Up, x, y);
  }

  platform::testing::FakeAudioBackend* audio_ = nullptr;
};

}  // namespace pimora::testing
