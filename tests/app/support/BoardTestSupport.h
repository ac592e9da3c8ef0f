#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/support/AppTestSupport.h"
#include "model/vo/ColorVO.h"
#include "model/vo/ContentVO.h"
#include "platform/art/ArtElement.h"
#include "platform/art/SvgDocument.h"
#include "utils/managers/BlinksManager.h"
#include "utils/managers/FilesManager.h"
#include "utils/managers/ScaleManager.h"

namespace pimora::testing {

/// The path of a test fixture file.
inline std::filesystem::path fixture(const std::string& relative) {
  return std::filesystem::path(PIMORA_TEST_FIXTURES) / relative;
}

/// A loaded fixture picture document (tests/fixtures/pictures/<name>.svg).
inline std::shared_ptr<platform::SvgDocument> pictureDocument(const std::string& name) {
  auto doc = std::make_shared<platform::SvgDocument>();
  EXPECT_TRUE(doc->loadFile(fixture("pictures/" + name + ".svg")));
  return doc;
}

/// The content element of a fixture picture (the art root's first group).
inline platform::ArtElement pictureContent(const std::string& name) {
  return platform::ArtElement::firstGroupOf(pictureDocument(name)).firstGroupChild();
}

/// A picture record named `name` with `colors` palette entries (colour c is 0x10 * c, its
/// highlight colours 0x0000c0 + c and 0x00c000 + c).
inline ContentVOPtr pictureRecord(const std::string& name, int colors) {
  auto record = std::make_shared<ContentVO>();
  record->name = name;
  record->className = "pictures." + name;
  record->globalFlashlightColor1 = 0x4DCBD2;
  record->globalFlashlightColor2 = 0xCAF0F2;
  ColorVOList palette;
  for (int c = 1; c <= colors; ++c) {
    auto color = std::make_shared<ColorVO>();
    color->colors = {static_cast<std::uint32_t>(0x10 * c)};
    color->flashColor = 0x0000C0 + c;
    color->flashColor2 = 0x00C000 + c;
    palette.push_back(color);
  }
  record->setColorPalette(std::move(palette));
  return record;
}

/// An app test with an app package holding the fixture pictures in art/pictures/, the
/// files manager bound to the context and a fresh blink pool.
class BoardTest : public AppTest {
 protected:
  BoardTest() {
    FilesManager::resetForTests();
    BlinksManager::resetForTests();
    const auto pictures = assets_.path() / "art" / "pictures";
    std::filesystem::create_directories(pictures);
    for (const auto& entry : std::filesystem::directory_iterator(fixture("pictures"))) {
      std::filesystem::copy_file(entry.path(), pictures / entry.path().filename());
    }
  }
  ~BoardTest() override {
    BlinksManager::resetForTests();
    FilesManager::resetForTests();
  }

  /// A context with a width x height stage, the scale manager set up for it and the files
  /// manager bound to it.
  platform::Context& open(int width = 720, int height = 1280) {
    FilesManager::resetForTests();
    BlinksManager::resetForTests();
    auto& ctx = makeContext(width, height, assets_.path());
    ScaleManager::setupScaleManager(width, height);
    FilesManager::init(ctx);
    return ctx;
  }

  /// The private storage directory of the context.
  std::filesystem::path dataDir() { return context().paths().data; }
  const std::filesystem::path& assetsDir() const { return assets_.path(); }

 private:
  TempDir assets_;
};

}  // namespace pimora::testing
