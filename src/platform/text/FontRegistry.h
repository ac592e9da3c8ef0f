#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pimora::platform {

/// Maps the app's typeface names to installed font families. "AsapRegular"
/// and "AsapBold" are registered from the start and use the configured
/// family (Quicksand unless set), regular and bold. Fonts are a process-wide
/// resource (fontconfig), so there is one registry per process.
class FontRegistry {
 public:
  /// The family used when none is configured.
  static constexpr std::string_view kDefaultFamily = "Quicksand";
  /// Families tried, in order, after the configured one.
  static constexpr std::string_view kFallbackFamilies = "Open Sans,sans-serif";

  /// The process's registry.
  static FontRegistry& shared();

  /// Sets the family behind the registered typefaces; an empty name means the
  /// default. Logs one line when the family is not installed, naming the fallback used.
  void setFamily(std::string_view family);
  /// The configured family.
  const std::string& family() const { return family_; }
  /// Adds or replaces a typeface name drawn with the configured family.
  void registerTypeface(std::string name, bool bold);
  /// Whether the name is a registered typeface.
  bool isRegistered(std::string_view typeface) const;

  /// The comma-separated family list for a typeface: the configured family
  /// then the fallbacks for a registered name; the name itself then the
  /// fallbacks for any other name.
  std::string familyList(std::string_view typeface) const;
  /// Whether the typeface is registered as bold.
  bool isBold(std::string_view typeface) const;

  /// Whether fontconfig knows a family of that name.
  static bool familyInstalled(std::string_view family);
  /// What draws the text when the configured family is missing: the first installed
  /// fallback family, quoted, else "the system's sans-serif typeface".
  static std::string fallbackInUse();

  /// Back to the default family and the two built-in typefaces (for tests).
  void resetForTests();

 private:
  FontRegistry();
  struct Typeface {
    std::string name;
    bool bold;
  };
  std::string family_;
  std::vector<Typeface> typefaces_;
};

}  // namespace pimora::platform
