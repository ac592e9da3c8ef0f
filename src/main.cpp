// The program: parses the command line, builds the platform context and the app's entry
// object, then runs the desktop window or the headless runner.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Pimora.h"
#include "platform/app/AppPaths.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Context.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/InputScript.h"
#include "platform/app/SdlDevice.h"
#include "platform/app/SdlWindow.h"
#include "platform/app/StageSize.h"
#include "platform/app/WindowGeometry.h"
#include "platform/art/SvgDocument.h"
#include "platform/core/Log.h"
#include "utils/assets/AssetChecker.h"
#include "utils/assets/ContactSheet.h"
#include "utils/import/LineArtImporter.h"
#include "utils/view/StageBackdrop.h"

// Where the installed package sits relative to the installed program, and where the
// configured install prefix puts it (set by the build).
#ifndef PIMORA_PACKAGE_FROM_BIN
#define PIMORA_PACKAGE_FROM_BIN ""
#endif
#ifndef PIMORA_INSTALLED_PACKAGE
#define PIMORA_INSTALLED_PACKAGE ""
#endif
#ifndef PIMORA_VERSION
#define PIMORA_VERSION "unknown"
#endif

namespace {

using pimora::platform::CommandLine;
using pimora::platform::Context;
using pimora::platform::Paths;

constexpr int kUsageError = 2;
constexpr int kFailure = 1;
constexpr double kHeadlessWidth = 720;
constexpr double kHeadlessHeight = 1280;
/// The smallest window (window units) whose frame keeps the smallest text readable: the
/// settings' subtitles, 18 design units, come out as 13.5 px type 540 units across.
constexpr pimora::platform::Size kReadableWindow{540, 960};
constexpr double kWindowIconSide = 128;
constexpr const char* kWindowGeometryFile = "window.json";
constexpr const char* kDesktopId = "pl.kestrune.pimora";

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "pimora: %s\n", message.c_str());
  return status;
}

std::int64_t unixNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

/// Builds the context, puts the entry object on the stage and hands the context to `run`.
template <typename Run>
int runApp(Paths paths, std::unique_ptr<pimora::platform::Device> device, std::uint64_t seed,
           const std::optional<std::string>& openPicture, Run run) {
  const pimora::platform::Size stage = pimora::platform::portraitStageSize(*device);
  Context context(std::move(paths), std::move(device), static_cast<int>(stage.width),
                  static_cast<int>(stage.height), seed);
  context.scheduler().setWallClockOrigin(unixNowMs());
  context.stage().addChild(std::make_shared<pimora::Pimora>(openPicture));
  return run(context);
}

int runHeadless(const CommandLine& cl, Paths paths) {
  pimora::platform::HeadlessOptions options;
  if (cl.script) {
    if (auto error = options.script.load(*cl.script)) return fail(kUsageError, error->describe());
  }
  options.frames = cl.frames;
  options.seconds = cl.seconds;
  options.screenshot = cl.screenshot;
  options.fullRedraw = cl.fullRedraw;
  options.frameStats = cl.frameStats;
  const double w = cl.size ? cl.size->width : kHeadlessWidth;
  const double h = cl.size ? cl.size->height : kHeadlessHeight;
  auto device = std::make_unique<pimora::platform::FixedDevice>(pimora::platform::Size{w, h},
                                                                pimora::platform::Rect{0, 0, w, h});
  // Virtual time has no use for a sound card: the mixer runs on SDL's silent driver unless
  // the caller chose one.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Headless runs repeat exactly unless told otherwise.
  return runApp(std::move(paths), std::move(device), cl.seed.value_or(1), cl.openPicture,
                [&](Context& context) {
                  pimora::platform::HeadlessRunner runner(context, std::move(options));
                  return runner.run();
                });
}

/// The window's icon, drawn from the package's SVG; empty when it cannot be read.
pimora::platform::Surface windowIcon(const std::filesystem::path& assets) {
  pimora::platform::SvgDocument icon;
  if (!icon.loadFile(assets / "icons" / "pimora.svg") || icon.size().width <= 0) return {};
  pimora::platform::Surface surface = pimora::platform::Surface::filled(
      static_cast<int>(kWindowIconSide), static_cast<int>(kWindowIconSide), 0);
  if (!icon.renderDocument(surface, kWindowIconSide / icon.size().width)) return {};
  return surface;
}

int runWindow(const CommandLine& cl, Paths paths) {
  pimora::platform::WindowOptions options;
  // Where the window was when the app last closed (its size unless --size says otherwise).
  const std::filesystem::path geometryFile = paths.data / kWindowGeometryFile;
  options.remembered = pimora::platform::WindowGeometry::load(geometryFile);
  if (cl.size)
    options.size = pimora::platform::Size{static_cast<double>(cl.size->width),
                                          static_cast<double>(cl.size->height)};
  options.fullScreen = cl.fullscreen;
  options.minimumSize = kReadableWindow;
  options.background = 0xFF000000u | pimora::Pimora::BACKGROUND_COLOR_1;
  // On Wayland the compositor matches the window to its desktop entry (and icon) by this id.
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId, 0);
  options.fullRedraw = cl.fullRedraw;
  options.frameStats = cl.frameStats;
  std::string error;
  auto window = pimora::platform::SdlWindow::open(options, error);
  if (!window) return fail(kFailure, error);
  window->setIcon(windowIcon(paths.assets));
  const std::uint64_t seed = cl.seed ? *cl.seed : std::random_device{}();
  const int status =
      runApp(std::move(paths), window->createDevice(), seed, cl.openPicture, [&](Context& context) {
        const pimora::platform::Size stage{static_cast<double>(context.stage().stageWidth()),
                                           static_cast<double>(context.stage().stageHeight())};
        window->setBackdrop(
            [&context, stage](pimora::platform::Size output, pimora::platform::Rect frame) {
              return pimora::StageBackdrop::render(context.art(), stage, output, frame);
            });
        return window->run(context);
      });
  if (!window->geometry().save(geometryFile)) {
    pimora::platform::log::warn("cannot remember the window's place in " + geometryFile.string());
  }
  return status;
}

/// The authors' tools: they read the package only and never touch the storage directory.
int runAssetTool(const CommandLine& cl, const std::filesystem::path& defaultAssets) {
  const std::filesystem::path assets = cl.assets.value_or(defaultAssets);
  std::error_code ec;
  if (!std::filesystem::is_directory(assets, ec)) {
    return fail(kUsageError, "the app package directory " + assets.string() + " does not exist");
  }
  if (cl.checkAssets) return pimora::AssetChecker::run(assets, std::cout, cl.pictures);
  pimora::ContactSheet::Options options;
  options.swatches = cl.swatches;
  if (!cl.pictures.empty()) {
    options.only = cl.pictures;
    options.cellWidth = static_cast<int>(kHeadlessWidth);
  }
  return pimora::ContactSheet::run(assets, *cl.contactSheet, options, std::cerr);
}

/// Makes a picture of the user's from a line drawing: its name on stdout, or why not.
int runImport(const CommandLine& cl, const Paths& paths) {
  pimora::LineArtImporter::Request request;
  request.file = *cl.importFile;
  request.name = cl.importName;
  request.dataDir = paths.data;
  request.assetsDir = paths.assets;
  const auto outcome = pimora::LineArtImporter::importFile(request);
  if (!outcome.ok()) return fail(kFailure, outcome.message);
  std::printf("%s\n", outcome.name.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto cl = CommandLine::parse(args, error);
  if (!cl) return fail(kUsageError, error);
  if (cl->help) {
    std::fputs(CommandLine::usage().c_str(), stdout);
    return 0;
  }
  if (cl->version) {
    std::fputs("pimora " PIMORA_VERSION "\n", stdout);
    return 0;
  }
  const auto defaultAssets =
      pimora::platform::defaultAssetsDir(pimora::platform::packageDirCandidates(
          pimora::platform::executablePath(argc > 0 ? argv[0] : nullptr), PIMORA_PACKAGE_FROM_BIN,
          PIMORA_INSTALLED_PACKAGE));
  if (cl->checkAssets || cl->contactSheet) return runAssetTool(*cl, defaultAssets);
  auto paths = pimora::platform::resolvePaths(cl->assets, cl->dataDir, defaultAssets, error);
  if (!paths) return fail(kUsageError, error);
  if (cl->importFile) return runImport(*cl, *paths);
  const int status =
      cl->headless ? runHeadless(*cl, std::move(*paths)) : runWindow(*cl, std::move(*paths));
  SDL_Quit();
  return status;
}
