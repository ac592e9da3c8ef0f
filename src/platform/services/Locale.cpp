/*
 * Derives a two-letter language code from a locale name by looking at no more than its first three
 * characters. The environment lookup picks one variable and hands its value to the same parser, so
 * both share the fallback to English.
 */
#include "platform/services/Locale.h"

#include <cctype>
#include <cstdlib>

namespace pimora::platform {
namespace {

constexpr const char* kDefaultLanguage = "en";

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string languageOfLocale(std::string_view locale) {
  if (locale.size() < 2 || !isLetter(locale[0]) || !isLetter(locale[1])) return kDefaultLanguage;
  // A third letter makes a three-letter code ("fil") or a word ("POSIX"): not ours.
  if (locale.size() > 2 && isLetter(locale[2])) return kDefaultLanguage;
  std::string code;
  code += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[0])));
  code += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[1])));
  return code;
}

std::string environmentLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, but the first non-empty one decides: LC_ALL=C with
    // LANG=de_DE gives "en".
    if (value != nullptr && *value != '\0') return languageOfLocale(value);
  }
  return kDefaultLanguage;
}

}  // namespace pimora::platform
