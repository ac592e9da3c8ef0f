#pragma once

#include <filesystem>
#include <string>

#include "platform/services/PicturesDirectory.h"

namespace pimora {

/// The build's settings for the device services: store identifiers and page, the social
/// SDK's switches (from the package's config.json), and the game-analytics credentials
/// (from the environment only, never from a file of the package and never logged).
class ServicesSettings {
 public:
  /// Environment variables holding the game-analytics key and secret.
  static constexpr const char* GAME_KEY_ENV = "PIMORA_GAME_ANALYTICS_KEY";
  static constexpr const char* GAME_SECRET_ENV = "PIMORA_GAME_ANALYTICS_SECRET";

  std::string androidAppId;
  std::string iosAppId;
  /// The app's store page, opened when the user chooses to rate.
  std::string storePageUrl;
  bool socialAutoInitEnabled = false;
  bool socialAutoLogAppEventsEnabled = false;
  bool socialAdvertiserTrackingEnabled = false;
  /// Empty unless the environment gives a 32-hex-digit key and a 40-hex-digit secret.
  std::string gameKey;
  std::string gameSecret;

  /// Reads the "store" and "socialSdk" sections of `assets`/config.json and the
  /// credentials from `env`; missing or malformed entries keep their empty or false
  /// defaults.
  static ServicesSettings load(const std::filesystem::path& assets, const platform::EnvLookup& env);
  /// The same with the process's environment.
  static ServicesSettings load(const std::filesystem::path& assets);

  /// Whether both game-analytics credentials are present.
  bool hasGameKeys() const { return !gameKey.empty() && !gameSecret.empty(); }
};

}  // namespace pimora
