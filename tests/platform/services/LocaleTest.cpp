/*
 * Locale names are reduced to a two-letter language, and the language of the process is then
 * chosen from its environment. The environment tests change real variables of the process, so a
 * scoped helper restores them before the next block runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/services/Locale.h"

namespace pimora::platform {
namespace {

TEST(Locale, LanguageOfLocaleNames) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // Region, encoding and modifier are cut off and the case is lowered, so FI_fi.utf8 gives fi.
  // What is left must be two letters: fil and 1x fall back to en, as do C, POSIX and an empty
  // name.
  const Case cases[] = {
      {"de_DE.UTF-8", "de"}, {"pt_BR", "pt"},      {"fr", "fr"},     {"FI_fi.utf8", "fi"},
      {"nb_NO.UTF-8", "nb"}, {"cs_CZ@euro", "cs"}, {"C", "en"},      {"C.UTF-8", "en"},
      {"POSIX", "en"},       {"", "en"},           {"fil_PH", "en"}, {"1x", "en"},
      {"en_GB", "en"},
  };
  for (const Case& c : cases) EXPECT_EQ(languageOfLocale(c.locale), c.language) << c.locale;
}

/// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedEnv {
 public:
  // A null value removes the variable, while an empty string sets it to nothing. The old value is
  // copied because changing the environment may invalidate the pointer from getenv.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Locale, TheEnvironmentDecidesInPosixOrder) {
  {
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", "it_IT.UTF-8"),
        lang("LANG", "es_ES.UTF-8");
    EXPECT_EQ(environmentLanguage(), "it");
  }
  {
    ScopedEnv all("LC_ALL", "da_DK"), messages("LC_MESSAGES", "it_IT"), lang("LANG", "es_ES");
    EXPECT_EQ(environmentLanguage(), "da");
  }
  {
    // An empty LC_ALL counts as not set, so the search goes on to LANG.
    ScopedEnv all("LC_ALL", ""), messages("LC_MESSAGES", nullptr), lang("LANG", "pl_PL.UTF-8");
    EXPECT_EQ(environmentLanguage(), "pl");
  }
  {
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
    EXPECT_EQ(environmentLanguage(), "en");
  }
}

}  // namespace
}  // namespace pimora::platform
