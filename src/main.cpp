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
#include "utils/assets/AssetChecker.h"
#include "utils/assets/ContactSheet.h"

#ifndef PIMORA_DEFAULT_ASSETS
#define PIMORA_DEFAULT_ASSETS ""
#endif

namespace {

using pimora::platform::CommandLine;
using pimora::platform::Context;
using pimora::platform::Paths;

constexpr int kUsageError = 2;
constexpr int kFailure = 1;
constexpr double kHeadlessWidth = 720;
constexpr double kHeadlessHeight = 1280;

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

int runWindow(const CommandLine& cl, Paths paths) {
  pimora::platform::WindowOptions options;
  if (cl.size)
    options.size = pimora::platform::Size{static_cast<double>(cl.size->width),
                                          static_cast<double>(cl.size->height)};
  options.fullScreen = cl.fullscreen;
  options.fullRedraw = cl.fullRedraw;
  options.frameStats = cl.frameStats;
  std::string error;
  auto window = pimora::platform::SdlWindow::open(options, error);
  if (!window) return fail(kFailure, error);
  const std::uint64_t seed = cl.seed ? *cl.seed : std::random_device{}();
  return runApp(std::move(paths), window->createDevice(), seed, cl.openPicture,
                [&](Context& context) { return window->run(context); });
}

/// The authors' tools: they read the package only and never touch the storage directory.
int runAssetTool(const CommandLine& cl, const std::filesystem::path& defaultAssets) {
  const std::filesystem::path assets = cl.assets.value_or(defaultAssets);
  std::error_code ec;
  if (!std::filesystem::is_directory(assets, ec)) {
    return fail(kUsageError, "the app package directory " + assets.string() + " does not exist");
  }
  if (cl.checkAssets) return pimora::AssetChecker::run(assets, std::cout);
  pimora::ContactSheet::Options options;
  if (!cl.pictures.empty()) {
    options.only = cl.pictures;
    options.cellWidth = static_cast<int>(kHeadlessWidth);
  }
  return pimora::ContactSheet::run(assets, *cl.contactSheet, options, std::cerr);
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
  const auto defaultAssets = pimora::platform::defaultAssetsDir(
      PIMORA_DEFAULT_ASSETS, pimora::platform::executablePath(argc > 0 ? argv[0] : nullptr));
  if (cl->checkAssets || cl->contactSheet) return runAssetTool(*cl, defaultAssets);
  auto paths = pimora::platform::resolvePaths(cl->assets, cl->dataDir, defaultAssets, error);
  if (!paths) return fail(kUsageError, error);
  const int status =
      cl->headless ? runHeadless(*cl, std::move(*paths)) : runWindow(*cl, std::move(*paths));
  SDL_Quit();
  return status;
}
