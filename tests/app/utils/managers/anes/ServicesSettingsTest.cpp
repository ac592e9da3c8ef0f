/*
 * Loads the service settings from an asset folder and a fake environment, then checks which source
 * fills which field. The store and social values are read from `config.json` in that folder, while
 * the game key and secret are taken from environment variables alone. Bad input in either source
 * must leave defaults behind rather than fail the load.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "app/support/AppTestSupport.h"
#include "utils/managers/anes/ServicesSettings.h"

namespace pimora {
namespace {

// The map is captured by value, so the returned lookup stays usable after the caller's temporary
// is gone. An absent name gives `nullopt`, which is distinct from a variable set to an empty
// string.
platform::EnvLookup envOf(std::map<std::string, std::string> values) {
  return [values](const char* name) -> std::optional<std::string> {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(ServicesSettings, TheShippedPackageNamesTheStore) {
  const ServicesSettings s = ServicesSettings::load(PIMORA_TEST_ASSETS, envOf({}));
  EXPECT_EQ(s.androidAppId, "pl.kestrune.pimora");
  EXPECT_EQ(s.storePageUrl, "https://play.google.com/store/apps/details?id=pl.kestrune.pimora");
  EXPECT_FALSE(s.socialAutoInitEnabled);
  EXPECT_FALSE(s.socialAutoLogAppEventsEnabled);
  EXPECT_FALSE(s.socialAdvertiserTrackingEnabled);
  EXPECT_FALSE(s.hasGameKeys()) << "credentials never come from the package";
}

TEST(ServicesSettings, ReadsItsSectionsAndIgnoresWhatIsMalformed) {
  struct Case {
    const char* json;
    const char* android;
    bool autoInit;
  };
  const Case cases[] = {
      {R"({"store":{"androidAppId":"a.b","pageUrl":"https://x"},"socialSdk":{"autoInitEnabled":true}})",
       "a.b", true},
      {R"({"store":{"androidAppId":7},"socialSdk":{"autoInitEnabled":"yes"}})", "", false},
      {R"({"store":[],"socialSdk":null})", "", false},
      {R"([1,2])", "", false},
      {R"({"store":)", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    // The stream is a temporary, so it closes and flushes at the end of this statement, before
    // `load` opens the file.
    std::ofstream(dir.path() / "config.json") << c.json;
    const ServicesSettings s = ServicesSettings::load(dir.path(), envOf({}));
    EXPECT_EQ(s.androidAppId, c.android) << c.json;
    EXPECT_EQ(s.socialAutoInitEnabled, c.autoInit) << c.json;
  }
  // Here the folder has no `config.json` at all, unlike the last table row, where the file exists
  // but is empty.
  testing::TempDir empty;
  EXPECT_EQ(ServicesSettings::load(empty.path(), envOf({})).androidAppId, "");
}

TEST(ServicesSettings, GameCredentialsComeFromTheEnvironmentWhenWellFormed) {
  const std::string key = "0123456789abcdef0123456789ABCDEF";
  const std::string secret = "0123456789abcdef0123456789abcdef01234567";
  struct Case {
    std::string key;
    std::string secret;
    bool accepted;
  };
  // The accepted pair has 32 and 40 hex digits, in either letter case. The rejected rows miss one
  // half, have 31 or 41 digits, or hold 32 characters with a `g` among them.
  const Case cases[] = {
      {key, secret, true},        {key, "", false},
      {"", secret, false},        {key.substr(1), secret, false},
      {key, secret + "8", false}, {"g123456789abcdef0123456789abcdef", secret, false},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> env;
    // An empty string in the table means the variable is left unset.
    if (!c.key.empty()) env[ServicesSettings::GAME_KEY_ENV] = c.key;
    if (!c.secret.empty()) env[ServicesSettings::GAME_SECRET_ENV] = c.secret;
    const ServicesSettings s = ServicesSettings::load(PIMORA_TEST_ASSETS, envOf(env));
    EXPECT_EQ(s.hasGameKeys(), c.accepted) << c.key << " " << c.secret;
    if (c.accepted) {
      EXPECT_EQ(s.gameKey, c.key);
      EXPECT_EQ(s.gameSecret, c.secret);
    } else {
      EXPECT_TRUE(s.gameKey.empty() && s.gameSecret.empty());
    }
  }
}

}  // namespace
}  // namespace pimora
