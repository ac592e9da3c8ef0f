#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "app/support/AppTestSupport.h"
#include "platform/core/Connection.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/PaletteGenerator.h"

namespace pimora::testing {

/// A temporary app package with a catalogue, read through ContentManager on a fresh
/// context, with an in-memory store that each test fills first.
class CatalogueTest : public AppTest {
 protected:
  CatalogueTest() { resetCatalogue(); }
  ~CatalogueTest() override {
    connections_.clear();
    resetCatalogue();
  }

  /// The package's catalogue file.
  std::filesystem::path cataloguePath() const {
    return assets_.path() / ContentManager::CONTENT_PATH;
  }

  /// Writes `xml` as the package's catalogue and reads it; true when onReady came.
  bool load(std::string_view xml) {
    std::filesystem::create_directories(cataloguePath().parent_path());
    std::ofstream(cataloguePath(), std::ios::binary) << xml;
    return loadPackage();
  }
  /// Copies tests/fixtures/content/<name> as the package's catalogue and reads it.
  bool loadFixture(const std::string& name) {
    std::filesystem::create_directories(cataloguePath().parent_path());
    std::filesystem::copy_file(std::filesystem::path(PIMORA_TEST_FIXTURES) / "content" / name,
                               cataloguePath(), std::filesystem::copy_options::overwrite_existing);
    return loadPackage();
  }
  /// Reads whatever the package holds (nothing, unless a catalogue was written).
  bool loadPackage() {
    // The real colour mixer, so that generated shades are the app's own.
    const auto mixer = std::filesystem::path(PIMORA_TEST_ASSETS) / "art/ui/ColorsMixer.svg";
    if (std::filesystem::exists(mixer)) {
      std::filesystem::create_directories(assets_.path() / "art/ui");
      std::filesystem::copy_file(mixer, assets_.path() / "art/ui/ColorsMixer.svg",
                                 std::filesystem::copy_options::overwrite_existing);
    }
    return loadFrom(assets_.path());
  }
  /// Reads the catalogue of the app package at `assets`.
  bool loadFrom(const std::filesystem::path& assets) {
    makeContext(720, 1280, assets);
    PaletteGenerator::setup(context());
    readyCount_ = 0;
    error_.reset();
    connections_ += ContentManager::onReady().add([this] { ++readyCount_; });
    connections_ += ContentManager::onError().add([this](const std::string& e) { error_ = e; });
    ContentManager::loadData(context());
    EXPECT_FALSE(ContentManager::isReady()) << "the catalogue is read on a later tick";
    EXPECT_EQ(readyCount_, 0);
    scheduler().advanceTime(0);
    return readyCount_ == 1 && ContentManager::isReady();
  }

  /// The record of a class name, failing the test when it is missing.
  ContentVOPtr record(std::string_view className) {
    ContentVOPtr found = ContentManager::getContentByClassName(className);
    EXPECT_NE(found, nullptr) << className;
    return found;
  }

  LocalStorageManager& store() { return LocalStorageManager::getInstance(); }

  int readyCount_ = 0;
  std::optional<std::string> error_;

 private:
  static void resetCatalogue() {
    ContentManager::resetForTests();
    LocalStorageManager::resetForTests();
    PaletteGenerator::resetForTests();
  }

  TempDir assets_;
  platform::Connections connections_;
};

}  // namespace pimora::testing
