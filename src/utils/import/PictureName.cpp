/*
 * Makes short ASCII names from free text and numbers them until one is free. The taken set must
 * hold names already passed through key, since lookups use that form.
 */
#include "utils/import/PictureName.h"

#include <cctype>

namespace pimora {

std::string PictureName::makeSafe(std::string_view text) {
  std::string out;
  bool dash = false;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    const bool plain = u < 0x80 && (std::isalnum(u) || c == '_' || c == '-');
    if (plain && c != '-') {
      // A dash is written just before the next kept character, so "a  b!" gives "a-b".
      if (dash && !out.empty()) out.push_back('-');
      dash = false;
      out.push_back(c);
    } else {
      dash = true;
    }
    if (out.size() >= MAX_LENGTH) break;
  }
  // A dash plus a character can take 39 to 41; cutting may then expose a trailing dash.
  if (out.size() > MAX_LENGTH) out.resize(MAX_LENGTH);
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? std::string(FALLBACK) : out;
}

std::string PictureName::key(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string PictureName::makeUnique(const std::string& base,
                                    const std::unordered_set<std::string>& taken) {
  if (!taken.count(key(base))) return base;
  for (int n = 2;; ++n) {
    const std::string suffix = "-" + std::to_string(n);
    std::string candidate = base.substr(0, MAX_LENGTH - suffix.size()) + suffix;
    if (!taken.count(key(candidate))) return candidate;
  }
}

}  // namespace pimora
