#pragma once

// For the fuzz targets that read through the app's managers: one headless context over a
// scratch app package that holds the real colour mixer, kept for the whole fuzzing run.

#include <filesystem>
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "platform/app/Context.h"
#include "platform/services/Device.h"
#include "utils/managers/PaletteGenerator.h"

namespace pimora::fuzz {

/// The scratch package folder the context reads from.
inline std::filesystem::path packageDir() { return scratch() / "package"; }

/// The shared context, built on first use with the palette generator set up on it.
inline platform::Context& appContext() {
  static std::unique_ptr<platform::Context> context = [] {
    const std::filesystem::path mixer =
        std::filesystem::path(PIMORA_FUZZ_ASSETS) / "art/ui/ColorsMixer.svg";
    std::filesystem::create_directories(packageDir() / "art/ui");
    std::filesystem::copy_file(mixer, packageDir() / "art/ui/ColorsMixer.svg",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_directories(scratch() / "data");
    auto device = std::make_unique<platform::FixedDevice>(platform::Size{720, 1280},
                                                          platform::Rect{0, 0, 720, 1280});
    auto made = std::make_unique<platform::Context>(
        platform::Paths{packageDir(), scratch() / "data"}, std::move(device), 720, 1280);
    PaletteGenerator::setup(*made);
    return made;
  }();
  return *context;
}

}  // namespace pimora::fuzz
