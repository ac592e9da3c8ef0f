#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pimora {

/// The build's addresses behind the settings screen's links: the privacy-policy page, the
/// terms-of-use page and the contact e-mail address, read from the "links" section of the
/// package's config.json. Nothing is built into the code: a missing entry stays empty and
/// its button opens nothing.
class SettingsLinks {
 public:
  /// An https page address.
  std::string privacyPolicyUrl;
  /// An https page address.
  std::string termsOfUseUrl;
  /// A plain address ("name@domain"), shown on the contact button and mailed to.
  std::string contactEmail;

  /// Reads `assets`/config.json. An entry that is missing, not a text, or not of its
  /// expected shape (see isPageUrl, isEmailAddress) is left empty, with one log line.
  static SettingsLinks load(const std::filesystem::path& assets);

  /// Whether `url` is an https address without spaces or control characters.
  static bool isPageUrl(std::string_view url);
  /// Whether `address` is one plain e-mail address: a local part and a domain of letters,
  /// digits and ".-_+" around one "@", so that it cannot add headers, recipients or a body
  /// to the mail link.
  static bool isEmailAddress(std::string_view address);
  /// "mailto:" + the contact address; empty when there is none.
  std::string contactMailto() const;
};

}  // namespace pimora
