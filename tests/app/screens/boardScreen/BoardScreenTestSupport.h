#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Pimora.h"
#include "app/support/AppTestSupport.h"
#include "screens/boardScreen/BoardScreen.h"
#include "utils/managers/BlinksManager.h"
#include "utils/managers/FilesManager.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/SoundsManager.h"
#include "utils/managers/TutorialManager.h"
#include "utils/view/ScreensManager.h"

namespace pimora::testing {

/// A tiny picture of 200 x 200 design units: the preview, two square regions (colour 1 on
/// the right, colour 2 on the left, as the art lists regions in reverse palette order) and
/// the unused top child.
inline constexpr const char* kTinyPicture = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">
  <g id="root">
    <g id="content">
      <g data-name="preview"><g><rect width="200" height="200" fill="#ffffff"/></g></g>
      <g data-name="left" transform="translate(20,60)"><rect width="60" height="80" fill="#ff0000"/></g>
      <g data-name="right" transform="translate(120,60)"><rect width="60" height="80" fill="#0000ff"/></g>
      <g data-name="top"/>
    </g>
  </g>
</svg>
)svg";

/// A catalogue with the tiny picture only.
inline constexpr const char* kTinyCatalogue = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<contents>
  <tags><tag name="all"/><tag name="last_open"/><tag name="finished"/></tags>
  <content name="Tiny" className="ContentTiny" visible="true" tag="all">
    <palette>
      <color><![CDATA[0x3366cc, 0x4477dd]]></color>
      <color><![CDATA[0xcc3366, 0xdd4477]]></color>
    </palette>
    <blinksPalette><color><![CDATA[0xffffff]]></color></blinksPalette>
    <particle size="6"/>
  </content>
</contents>
)xml";

/// Runs the app on a copy of the shipped package whose catalogue holds the tiny picture, and
/// opens it on the board as the command line's --open-picture does.
class BoardScreenTest : public AppTest {
 protected:
  BoardScreenTest() {
    TutorialManager::resetForTests();
    BlinksManager::resetForTests();
  }
  ~BoardScreenTest() override {
    if (context_) context().stage().removeChildren();
    TutorialManager::resetForTests();
    BlinksManager::resetForTests();
    SoundsManager::resetForTests();
  }

  /// The package: the shipped one with the tiny picture as its only catalogue entry.
  std::filesystem::path makePackage() {
    const auto assets = package_.path() / "assets";
    if (!std::filesystem::exists(assets)) {
      std::filesystem::copy(PIMORA_TEST_ASSETS, assets, std::filesystem::copy_options::recursive);
      std::ofstream(assets / "data" / "content.xml", std::ios::binary) << kTinyCatalogue;
      std::filesystem::create_directories(assets / "art" / "pictures");
      std::ofstream(assets / "art" / "pictures" / "Tiny.svg", std::ios::binary) << kTinyPicture;
    }
    return assets;
  }

  /// Starts the app at width x height (720 x 1280 unless given) with the tiny picture to open;
  /// `tutorialDone` marks the first-run tutorial as seen first.
  void start(bool tutorialDone = true, const char* picture = "ContentTiny", int width = 720,
             int height = 1280) {
    makeContext(width, height, makePackage());
    context_ = true;
    app_ = std::make_shared<Pimora>(std::string(picture));
    stage().addChild(app_);
    if (tutorialDone) LocalStorageManager::getInstance().setData("isTutorialCompleted", true);
  }

  /// The board on screen, or null.
  std::shared_ptr<BoardScreen> board() const {
    const auto& screens = ScreensManager::getInstance().screensContainer();
    if (!screens) return nullptr;
    for (const auto& child : screens->children()) {
      if (auto found = std::dynamic_pointer_cast<BoardScreen>(child)) return found;
    }
    return nullptr;
  }

  /// Runs frames of virtual time.
  void run(double ms) { scheduler().runFor(ms); }

  /// Runs until the board lets the user paint (the opening sequence is over).
  bool runUntilReady(double limitMs = 8000) {
    for (double t = 0; t < limitMs; t += 100) {
      auto b = board();
      if (b && b->boardModel().canPaint() && !b->cover()) return true;
      run(100);
    }
    return false;
  }

  /// A press, held moves over `ms` and a release at stage points.
  void stroke(double x0, double y0, double x1, double y1, double ms) {
    stage().dispatchPointer(platform::PointerPhase::Down, x0, y0);
    const int steps = static_cast<int>(ms / (1000.0 / 60));
    for (int i = 1; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      stage().dispatchPointer(platform::PointerPhase::Move, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
      run(1000.0 / 60);
    }
    stage().dispatchPointer(platform::PointerPhase::Up, x1, y1);
  }

  /// A click at the centre of a node.
  void clickOn(const platform::DisplayObject& node) {
    const platform::Rect bounds = node.getBounds();
    const double x = bounds.x + bounds.width / 2;
    const double y = bounds.y + bounds.height / 2;
    stage().dispatchPointer(platform::PointerPhase::Down, x, y);
    stage().dispatchPointer(platform::PointerPhase::Up, x, y);
  }

  std::shared_ptr<Pimora> app_;
  bool context_ = false;
  TempDir package_;
};

}  // namespace pimora::testing
