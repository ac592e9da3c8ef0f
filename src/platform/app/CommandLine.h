#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pimora::platform {

/// The program's options, as given on its command line.
struct CommandLine {
  struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
  };

  bool help = false;
  /// Print the program's name and version and stop.
  bool version = false;
  bool headless = false;
  bool fullscreen = false;
  /// Window size, or the headless display size.
  std::optional<PixelSize> size;
  std::optional<std::filesystem::path> assets;
  std::optional<std::filesystem::path> dataDir;
  /// Headless only: the input script, the frame and time bounds, the final screenshot.
  std::optional<std::filesystem::path> script;
  std::optional<std::uint64_t> frames;
  std::optional<double> seconds;
  std::optional<std::filesystem::path> screenshot;
  std::optional<std::uint64_t> seed;
  /// Draw the whole frame every frame instead of only what changed.
  bool fullRedraw = false;
  /// Write one line of statistics per frame into this file.
  std::optional<std::filesystem::path> frameStats;
  /// Development entry: the picture (class name or name) to open on the board at start-up,
  /// as if it had been chosen in the gallery.
  std::optional<std::string> openPicture;
  /// Asset tools for picture authors: check the package (the art of only the `pictures` named,
  /// when any are), or draw the pictures into one PNG (only the `pictures` named, when any are,
  /// each at full design width).
  bool checkAssets = false;
  std::optional<std::filesystem::path> contactSheet;
  std::vector<std::string> pictures;
  /// Import a line drawing as a new picture of the user's (and its name, when given); no
  /// app runs.
  std::optional<std::filesystem::path> importFile;
  std::optional<std::string> importName;
  /// With contactSheet: draw the glitter swatches of every picture's colours instead.
  bool swatches = false;

  /// Parses the arguments after the program name ("--size 540x960" or "--size=540x960");
  /// nullopt with a message for the user in `error` on an unknown flag or a bad value.
  static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
  /// The option list printed by --help.
  static std::string usage();
};

}  // namespace pimora::platform
