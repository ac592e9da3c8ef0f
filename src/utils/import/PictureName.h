#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace pimora {

/// Names for imported pictures. A picture's name also names its folder of saved work and its
/// art file, so it is kept to ASCII letters, digits, "-" and "_" (what --open-picture takes).
class PictureName {
 public:
  /// The longest name made.
  static constexpr std::size_t MAX_LENGTH = 40;
  /// The name used when nothing of the given text can be kept.
  static constexpr const char* FALLBACK = "picture";

  /// The text made safe: every run of other characters becomes one "-", leading and trailing
  /// "-" are dropped, and the result is cut to MAX_LENGTH; FALLBACK when nothing is left.
  static std::string makeSafe(std::string_view text);
  /// `base`, or `base` followed by "-2", "-3", ... : the first not in `taken` (compared
  /// without regard to case, as some file systems do).
  static std::string makeUnique(const std::string& base,
                                const std::unordered_set<std::string>& taken);
  /// Lower-case form used for the `taken` set.
  static std::string key(std::string_view name);
};

}  // namespace pimora
