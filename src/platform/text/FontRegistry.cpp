/*
 * Keeps the configured font family and a list of typeface names, each marked bold or regular, and
 * turns a name into the comma-separated family list that a text layout asks for. The constructor
 * fills both through the same reset that tests use. Setting a family asks fontconfig whether it is
 * installed, but the answer only decides whether a warning is logged: the name is kept either way.
 */
#include "platform/text/FontRegistry.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace pimora::platform {

FontRegistry& FontRegistry::shared() {
  static FontRegistry registry;
  return registry;
}

FontRegistry::FontRegistry() { resetForTests(); }

void FontRegistry::resetForTests() {
  family_ = std::string(kDefaultFamily);
  typefaces_ = {{"AsapRegular", false}, {"AsapBold", true}};
}

void FontRegistry::setFamily(std::string_view family) {
  family_ = family.empty() ? std::string(kDefaultFamily) : std::string(family);
  if (!familyInstalled(family_)) {
    log::warn("fonts: family \"" + family_ + "\" is not installed; using " + fallbackInUse());
  }
}

std::string FontRegistry::fallbackInUse() {
  std::string_view rest = kFallbackFamilies;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view family = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // The generic name ends the search, since FcFontList matches real family names and does not
    // resolve aliases. With "Open Sans,sans-serif" only "Open Sans" is looked up.
    if (family == "sans-serif") break;
    if (familyInstalled(family)) return "\"" + std::string(family) + "\"";
  }
  return "the system's sans-serif typeface";
}

void FontRegistry::registerTypeface(std::string name, bool bold) {
  for (Typeface& t : typefaces_) {
    // Updating in place keeps names unique, so isBold can stop at its first match.
    if (t.name == name) {
      t.bold = bold;
      return;
    }
  }
  typefaces_.push_back({std::move(name), bold});
}

bool FontRegistry::isRegistered(std::string_view typeface) const {
  return std::any_of(typefaces_.begin(), typefaces_.end(),
                     [&](const Typeface& t) { return t.name == typeface; });
}

std::string FontRegistry::familyList(std::string_view typeface) const {
  // With the default family, "AsapBold" or an empty name gives "Quicksand,Open Sans,sans-serif";
  // an unregistered "Foo" gives "Foo,Open Sans,sans-serif".
  const std::string first =
      isRegistered(typeface) || typeface.empty() ? family_ : std::string(typeface);
  return first + "," + std::string(kFallbackFamilies);
}

bool FontRegistry::isBold(std::string_view typeface) const {
  for (const Typeface& t : typefaces_) {
    if (t.name == typeface) return t.bold;
  }
  return false;
}

bool FontRegistry::familyInstalled(std::string_view family) {
  if (family.empty()) return false;
  const std::string name(family);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool found = fonts != nullptr && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace pimora::platform
