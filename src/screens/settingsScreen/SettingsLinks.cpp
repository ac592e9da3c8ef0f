/*
 * Reads the addresses behind the settings links from config.json and checks their shape. load
 * passes each entry to its check through entry, and a value that fails is left empty, so the rest
 * of the program sees either a well-formed address or an empty text.
 */
#include "screens/settingsScreen/SettingsLinks.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace pimora {
namespace {

constexpr const char* kSection = "links";

// A missing key gives an empty text silently. Only a key that is present but fails its check is
// logged, by name and without its value.
std::string entry(const nlohmann::json& links, const char* key, bool (*valid)(std::string_view)) {
  const auto it = links.find(key);
  if (it == links.end()) return {};
  if (it->is_string() && valid(it->get_ref<const std::string&>())) return it->get<std::string>();
  platform::log::warn(std::string("config.json: links.") + key + " is not valid; its link is off");
  return {};
}

bool plainAddressChar(char c) {
  // isalnum is undefined for negative values, which a plain char above 0x7F can have.
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) != 0 || c == '.' || c == '-' || c == '_' || c == '+';
}

}  // namespace

SettingsLinks SettingsLinks::load(const std::filesystem::path& assets) {
  SettingsLinks links;
  const auto content = platform::files::readTextFile(assets / "config.json");
  if (!content) return links;
  // Parsing without exceptions: broken JSON gives a discarded value, which is not an object and
  // ends in the return below.
  const nlohmann::json config = nlohmann::json::parse(*content, nullptr, false);
  if (!config.is_object()) return links;
  const auto section = config.find(kSection);
  if (section == config.end() || !section->is_object()) return links;
  links.privacyPolicyUrl = entry(*section, "privacyPolicyUrl", &isPageUrl);
  links.termsOfUseUrl = entry(*section, "termsOfUseUrl", &isPageUrl);
  links.contactEmail = entry(*section, "contactEmail", &isEmailAddress);
  return links;
}

bool SettingsLinks::isPageUrl(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  // The scheme alone is not enough; at least one character must follow it.
  if (url.size() <= scheme.size() || url.substr(0, scheme.size()) != scheme) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  return true;
}

bool SettingsLinks::isEmailAddress(std::string_view address) {
  const std::size_t at = address.find('@');
  // The "@" may be neither first nor last, so the domain below has at least one character and
  // front() and back() are valid.
  if (at == std::string_view::npos || at == 0 || at + 1 >= address.size()) return false;
  if (address.find('@', at + 1) != std::string_view::npos) return false;
  const std::string_view domain = address.substr(at + 1);
  if (domain.find('.') == std::string_view::npos || domain.front() == '.' || domain.back() == '.') {
    return false;
  }
  for (char c : address.substr(0, at)) {
    if (!plainAddressChar(c)) return false;
  }
  for (char c : domain) {
    // "_" and "+" are allowed before the "@" only.
    if (!plainAddressChar(c) || c == '_' || c == '+') return false;
  }
  return true;
}

std::string SettingsLinks::contactMailto() const {
  return contactEmail.empty() ? std::string() : "mailto:" + contactEmail;
}

}  // namespace pimora
