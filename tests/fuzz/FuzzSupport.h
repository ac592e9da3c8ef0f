#pragma once

// Shared by the fuzz targets: a scratch folder that lives as long as the fuzzing process,
// files written into it.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace pimora::fuzz {

/// A folder of this process's own under the system's temporary folder, made on first use and
/// removed at exit.
inline const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path made = std::filesystem::temp_directory_path() /
                                 ("pimora-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(made);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratch(), ignored);
    });
    return made;
  }();
  return dir;
}

/// Writes the input as `relative` inside the scratch folder and returns its path.
inline std::filesystem::path writeInput(const std::filesystem::path& relative, const std::uint8_t* data,
                                        std::size_t size) {
  const std::filesystem::path file = scratch() / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return file;
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace pimora::fuzz
