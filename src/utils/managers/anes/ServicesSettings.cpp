/*
 * Builds the settings for the device services from two sources that do not affect each other. The
 * store and social entries come from config.json, where each bad entry falls back to its default
 * on its own. The analytics key and secret come from an environment lookup and are taken only as a
 * valid pair. The overload without a lookup supplies the process's environment and follows the
 * same path.
 */
#include "utils/managers/anes/ServicesSettings.h"

#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace pimora {
namespace {

constexpr std::size_t kGameKeyDigits = 32;
constexpr std::size_t kGameSecretDigits = 40;

// The length is tested first, so an empty string fails for either credential.
bool isHex(const std::string& s, std::size_t digits) {
  if (s.size() != digits) return false;
  for (char c : s) {
    // The cast matters: isxdigit is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

// A value of another type counts as missing. An id written as the number 123 gives an empty text,
// while "123" is kept.
std::string text(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON true switches something on; "true" in quotes and 1 both read as false.
bool flag(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

ServicesSettings ServicesSettings::load(const std::filesystem::path& assets,
                                        const platform::EnvLookup& env) {
  ServicesSettings settings;
  if (const auto content = platform::files::readTextFile(assets / "config.json")) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so the sections below are skipped.
    const nlohmann::json config = nlohmann::json::parse(*content, nullptr, false);
    if (config.is_object()) {
      if (const auto store = config.find("store"); store != config.end() && store->is_object()) {
        settings.androidAppId = text(*store, "androidAppId");
        settings.iosAppId = text(*store, "iosAppId");
        settings.storePageUrl = text(*store, "pageUrl");
      }
      if (const auto social = config.find("socialSdk");
          social != config.end() && social->is_object()) {
        settings.socialAutoInitEnabled = flag(*social, "autoInitEnabled");
        settings.socialAutoLogAppEventsEnabled = flag(*social, "autoLogAppEventsEnabled");
        settings.socialAdvertiserTrackingEnabled = flag(*social, "advertiserTrackingEnabled");
      }
    }
  }
  if (env) {
    const std::string key = env(GAME_KEY_ENV).value_or("");
    const std::string secret = env(GAME_SECRET_ENV).value_or("");
    // Both are stored or neither: a good key with a 39-digit secret leaves both empty and logs the
    // warning. When both are unset, nothing is logged.
    if (isHex(key, kGameKeyDigits) && isHex(secret, kGameSecretDigits)) {
      settings.gameKey = key;
      settings.gameSecret = secret;
    } else if (!key.empty() || !secret.empty()) {
      // Say which variable is wrong, never what it holds.
      platform::log::warn(std::string("services: ") + GAME_KEY_ENV + " must be 32 and " +
                          GAME_SECRET_ENV + " 40 hexadecimal digits; game analytics stays off");
    }
  }
  return settings;
}

ServicesSettings ServicesSettings::load(const std::filesystem::path& assets) {
  return load(assets, [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
}

}  // namespace pimora
