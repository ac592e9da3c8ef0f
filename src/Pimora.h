#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Connection.h"
#include "platform/display/Container.h"

namespace pimora::platform {
class Context;
}

namespace pimora {

/// The entry object and root of the app's display tree. It starts the app
/// when it is added to the stage, reading the platform from the stage's context.
class Pimora : public platform::Container {
 public:
  /// Both ends of the base background's gradient.
  static constexpr std::uint32_t BACKGROUND_COLOR_1 = 0x1E2C31;
  static constexpr std::uint32_t BACKGROUND_COLOR_2 = 0x1E2C31;

  /// openPicture (development entry): the class name or name of a picture to open on the
  /// board as soon as the gallery is up, as if the user had chosen it there.
  explicit Pimora(std::optional<std::string> openPicture = std::nullopt);
  ~Pimora() override;

 protected:
  void addedToStage() override;

 private:
  void _start(platform::Context& context);
  void _buildReferences();
  void _keepAwake(platform::Context& context);
  void _registerLifecycleHandlers(platform::Context& context);
  void _goFullScreen(platform::Context& context);
  void _setupStageSize(platform::Context& context);
  void _clipRoot();
  void _paintBackground(std::uint32_t color1, std::uint32_t color2);
  /// Subscribes to the strings' readiness, then starts loading them.
  void _loadStrings(platform::Context& context);
  void _languageManager_readyHandler(platform::Context& context);
  /// Shows the first screen once the catalogue is read.
  void _contentManager_readyHandler();
  /// Start-up cannot go on: says which file failed on screen and in the log, and makes the
  /// program end with a failure status (the window stays open until the user closes it).
  void _startUpFailed(platform::Context& context, const std::string& file);
  void _attachScreens();
  void _showFirstScreen();
  /// Hands over from the gallery to the board with the picture named on the command line.
  void _openPicture(const std::string& picture);

  void _activateHandler(platform::Context& context);
  void _deactivateHandler(platform::Context& context);
  void _exitingHandler(platform::Context& context);

  bool _started = false;
  std::optional<std::string> _openPictureName;
  platform::Context* _ctx = nullptr;
  /// The message shown when start-up failed; null while it goes well.
  std::shared_ptr<platform::DisplayObject> _failureMessage;
  platform::Connections _connections;
};

}  // namespace pimora
