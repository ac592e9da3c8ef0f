#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pimora::platform {

/// Key names as the app receives them: the key's lowercase name ("z", "escape", "page up"),
/// after the held modifiers as prefixes in the fixed order ctrl, alt, shift ("ctrl+z",
/// "ctrl+shift+z"). The window's key mapping and the input script make the same names.
class KeyName {
 public:
  /// The name of `key` (any case) with the modifiers held. A modifier key pressed on its own
  /// ("left ctrl") gets no prefixes.
  static std::string make(std::string_view key, bool ctrl, bool alt, bool shift);
  /// Reads a written name such as "Ctrl+Z" or "shift+ctrl+z" into its canonical form
  /// ("ctrl+shift+z"); nullopt for an unknown modifier, a repeated one or an empty key.
  static std::optional<std::string> parse(std::string_view text);

  KeyName() = delete;
};

}  // namespace pimora::platform
