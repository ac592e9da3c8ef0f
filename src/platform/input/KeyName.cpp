/*
 * Builds and reads key names in one canonical form, so that equal key presses compare as equal
 * strings. parse splits a written name into modifier flags and a key, then hands them to make,
 * which alone decides the order of the prefixes.
 */
#include "platform/input/KeyName.h"

#include <algorithm>
#include <cctype>

namespace pimora::platform {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // Taken as unsigned char because tolower is undefined for negative values.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool isModifierKey(std::string_view key) {
  for (std::string_view side : {"left ", "right "}) {
    // "left ctrl" is reduced to "ctrl"; a plain "ctrl" matches as well.
    if (key.starts_with(side)) key.remove_prefix(side.size());
  }
  return key == "ctrl" || key == "alt" || key == "shift" || key == "gui";
}

}  // namespace

std::string KeyName::make(std::string_view key, bool ctrl, bool alt, bool shift) {
  const std::string name = lower(key);
  if (name.empty() || isModifierKey(name)) return name;
  std::string out;
  if (ctrl) out += "ctrl+";
  if (alt) out += "alt+";
  if (shift) out += "shift+";
  return out + name;
}

std::optional<std::string> KeyName::parse(std::string_view text) {
  const std::string written = lower(text);
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  std::string_view rest = written;
  // Every "+" but a last character one ("ctrl++" is Ctrl with the plus key) ends a modifier.
  for (std::size_t plus = rest.find('+'); plus != std::string_view::npos && plus + 1 < rest.size();
       plus = rest.find('+')) {
    const std::string_view modifier = rest.substr(0, plus);
    bool* flag = modifier == "ctrl" ? &ctrl : modifier == "alt" ? &alt : modifier == "shift" ? &shift : nullptr;
    // Rejects an unknown modifier and one given twice, as in "ctrl+ctrl+z".
    if (flag == nullptr || *flag) return std::nullopt;
    *flag = true;
    rest.remove_prefix(plus + 1);
  }
  // "ctrl+" alone is a modifier without its key.
  if (rest.empty() || (rest.size() > 1 && rest.back() == '+')) return std::nullopt;
  // "Shift+Ctrl+Z" comes out as "ctrl+shift+z", while "ctrl+left shift" becomes "left shift",
  // since make gives modifier keys no prefix.
  return make(rest, ctrl, alt, shift);
}

}  // namespace pimora::platform
