#pragma once

#include <string>
#include <string_view>

namespace pimora::platform {

/// The two-letter language code of a POSIX locale name, lowercased: "de_DE.UTF-8" gives
/// "de", "pt_BR" "pt", "fr" "fr". "C", "POSIX", an empty name or one that does not start
/// with two letters gives "en".
std::string languageOfLocale(std::string_view locale);

/// The language of the process's locale, from the first set of LC_ALL, LC_MESSAGES and
/// LANG (the order in which POSIX lets them decide the messages' language).
std::string environmentLanguage();

}  // namespace pimora::platform
