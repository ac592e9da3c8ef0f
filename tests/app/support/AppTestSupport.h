#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "model/enum/References.h"
#include "platform/app/Context.h"
#include "platform/services/Device.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/FilesManager.h"
#include "utils/managers/LanguageManager.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/PaletteGenerator.h"
#include "utils/managers/ScaleManager.h"
#include "utils/managers/TutorialManager.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/view/ScreensManager.h"
#include "utils/view/ui/dialogs/Dialog.h"

namespace pimora::testing {

/// A directory under the system temp folder, removed with its contents.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("pimora-app-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// Writes an app package holding only a plain "Bkgn" piece of the given size.
inline void writeBackgroundPiece(const std::filesystem::path& assets, int width, int height,
                                 const char* fill = "#336699") {
  const auto dir = assets / "art" / "ui";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Bkgn.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width
                                  << "\" height=\"" << height << "\"><rect width=\"" << width
                                  << "\" height=\"" << height << "\" fill=\"" << fill
                                  << "\"/></svg>\n";
}

/// Resets the app's static managers around each test and builds contexts on
/// a fixed device with a temporary storage directory.
class AppTest : public ::testing::Test {
 protected:
  AppTest() { resetStatics(); }
  ~AppTest() override {
    ScreensManager::resetForTests();
    context_.reset();
    resetStatics();
  }

  /// A context whose stage and device screen are width x height.
  platform::Context& makeContext(int width, int height, const std::filesystem::path& assets) {
    auto device = std::make_unique<platform::FixedDevice>(
        platform::Size{static_cast<double>(width), static_cast<double>(height)},
        platform::Rect{0, 0, static_cast<double>(width), static_cast<double>(height)});
    return makeContext(std::move(device), width, height, assets);
  }
  platform::Context& makeContext(std::unique_ptr<platform::FixedDevice> device, int width,
                                 int height, const std::filesystem::path& assets) {
    ScreensManager::resetForTests();
    context_.reset();
    device_ = device.get();
    context_ = std::make_unique<platform::Context>(platform::Paths{assets, data_.path()},
                                                   std::move(device), width, height);
    return *context_;
  }

  /// Ends the app as the fixture's end does (screens, context, managers), so that a test can
  /// start it afresh; the storage directory is kept.
  void endApp() {
    ScreensManager::resetForTests();
    context_.reset();
    resetStatics();
  }
  const std::filesystem::path& dataDir() const { return data_.path(); }

  platform::Context& context() { return *context_; }
  platform::FixedDevice& device() { return *device_; }
  platform::Stage& stage() { return context_->stage(); }
  platform::Scheduler& scheduler() { return context_->scheduler(); }

 private:
  static void resetStatics() {
    ScreensManager::resetForTests();
    ScaleManager::resetForTests();
    References::resetForTests();
    LanguageManager::resetForTests();
    ContentManager::resetForTests();
    FilesManager::resetForTests();
    LocalStorageManager::resetForTests();
    PaletteGenerator::resetForTests();
    AppAneManager::resetForTests();
    TutorialManager::resetForTests();
    Dialog::resetForTests();
  }

  TempDir data_;
  std::unique_ptr<platform::Context> context_;
  platform::FixedDevice* device_ = nullptr;
};

}  // namespace pimora::testing
