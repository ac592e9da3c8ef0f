/*
 * Translates the app's markup into Pango's in one pass from left to right. toPango cuts the input
 * at each '<': the text before it is decoded and escaped again, the tag is parsed into a Tag and
 * written out as its Pango counterpart, and a stack of open names checks the nesting. The first
 * malformed piece ends the pass with nullopt and a reason, so no half-translated text gets out.
 * The finished string is parsed once more by Pango itself before it is returned. The helpers share
 * no state and pass results through return values and out parameters.
 */
#include "platform/text/TextMarkup.h"

#include <glib.h>
#include <pango/pango.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/text/FontRegistry.h"

namespace pimora::platform {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// the bytes of a UTF-8 sequence can be.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

/// Line breaks as '\n' ("\r\n" and "\r" too).
std::string normaliseBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // Steps over the '\n' of a "\r\n" pair so that it gives one break: "a\r\nb\rc" becomes
      // "a\nb\nc".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void appendUtf8(std::string& out, unsigned long code) {
  char buffer[8];
  // GLib writes no terminating zero, so the returned byte count is what bounds the append.
  const int n = g_unichar_to_utf8(static_cast<gunichar>(code), buffer);
  out.append(buffer, static_cast<std::size_t>(n));
}

/// Decodes the entities of a text run; a '&' that starts no entity stays literal.
bool decodeEntities(std::string_view text, std::string& out, std::string* error) {
  // Decoded characters are not looked at again, so "&amp;lt;" gives the four characters "&lt;" and
  // not '<'.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const std::size_t end = text.find(';', i);
    // The longest name let through has 9 characters. That is room for "#x10FFFF", and short enough
    // that a numeric code always fits in 32 bits.
    if (end == std::string_view::npos || end - i > 10) {
      out += '&';
      continue;
    }
    const std::string_view name = text.substr(i + 1, end - i - 1);
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    bool done = false;
    for (const auto& [entity, c] : kNamed) {
      if (name == entity) {
        out += c;
        done = true;
      }
    }
    if (!done && name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      unsigned long code = 0;
      const auto [ptr, ec] =
          std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      // The number has to use up the whole name, so "&#12a;" is an error, as is "&#x;" with no
      // digits. Unlike an unknown name, a bad number fails the whole markup.
      if (ec != std::errc() || ptr != digits.data() + digits.size() || digits.empty() ||
          !g_unichar_validate(static_cast<gunichar>(code)) || code == 0) {
        if (error) *error = "bad character reference &" + std::string(name) + ";";
        return false;
      }
      appendUtf8(out, code);
      done = true;
    }
    if (!done) {
      out += '&';
      continue;
    }
    // Leaves i on the ';', which the loop's own increment then passes.
    i = end;
  }
  return true;
}

// One parsed tag. Names are lower case; attribute values are the raw text between the quotes, with
// entities left undecoded, in the order written.
struct Tag {
  std::string name;
  bool closing = false;
  bool selfClosing = false;
  std::vector<std::pair<std::string, std::string>> attributes;
};

/// Parses the inside of <...>; false when it is not a well-formed tag.
bool parseTag(std::string_view body, Tag& tag) {
  std::size_t i = 0;
  auto skipSpace = [&] {
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
  };
  skipSpace();
  if (i < body.size() && body[i] == '/') {
    tag.closing = true;
    ++i;
  }
  const std::size_t nameStart = i;
  while (i < body.size() && std::isalnum(static_cast<unsigned char>(body[i]))) ++i;
  if (i == nameStart) return false;
  tag.name = lower(body.substr(nameStart, i - nameStart));
  while (true) {
    skipSpace();
    if (i >= body.size()) return true;
    // A '/' counts as self-closing only as the very last character; anywhere else it is taken for
    // an attribute name, and the tag fails just below.
    if (body[i] == '/' && i + 1 == body.size()) {
      tag.selfClosing = true;
      return true;
    }
    const std::size_t attrStart = i;
    while (i < body.size() &&
           (std::isalnum(static_cast<unsigned char>(body[i])) || body[i] == '-' || body[i] == '_'))
      ++i;
    if (i == attrStart) return false;
    std::string attr = lower(body.substr(attrStart, i - attrStart));
    skipSpace();
    if (i >= body.size() || body[i] != '=') return false;
    ++i;
    skipSpace();
    // A value must stand in single or double quotes and ends at the next quote of the same kind,
    // so the other kind may appear inside it.
    if (i >= body.size() || (body[i] != '"' && body[i] != '\'')) return false;
    const char quote = body[i++];
    const std::size_t close = body.find(quote, i);
    if (close == std::string_view::npos) return false;
    tag.attributes.emplace_back(std::move(attr), std::string(body.substr(i, close - i)));
    i = close + 1;
  }
}

/// "#rgb" or "#rrggbb" as "#rrggbb"; empty when malformed.
std::string parseColor(std::string_view value) {
  if (value.empty() || value[0] != '#') return {};
  std::string_view hex = value.substr(1);
  if (hex.size() != 3 && hex.size() != 6) return {};
  for (char c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
  }
  std::string out = "#";
  for (char c : hex) {
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The short form doubles each digit: "#F0a" becomes "#ff00aa".
    if (hex.size() == 3) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string escapeAttribute(std::string_view value) {
  // GLib returns a new string that has to be freed with g_free. Quotes are escaped too, which
  // keeps the value inside the attribute it is written into.
  gchar* escaped = g_markup_escape_text(value.data(), static_cast<gssize>(value.size()));
  std::string out(escaped);
  g_free(escaped);
  return out;
}

/// The opening span of a <font> tag, or empty (with *error) when an attribute is malformed.
bool fontSpan(const Tag& tag, const FontRegistry& fonts, double sizeScale, std::string& out,
              std::string* error) {
  out = "<span";
  for (const auto& [name, value] : tag.attributes) {
    if (name == "color") {
      const std::string color = parseColor(value);
      if (color.empty()) {
        if (error) *error = "bad font color \"" + value + "\"";
        return false;
      }
      out += " foreground=\"" + color + "\"";
    } else if (name == "size") {
      double size = 0;
      const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
      // The whole value has to be a number, so "12px" fails. The test is written as !(size > 0) to
      // turn away NaN as well, and infinity, which from_chars can read, is caught by isfinite.
      if (ec != std::errc() || ptr != value.data() + value.size() || !(size > 0) ||
          !std::isfinite(size)) {
        if (error) *error = "bad font size \"" + value + "\"";
        return false;
      }
      // With sizeScale 1.5 a size of 20 is written as font="30.000px".
      out += " font=\"" + TextMarkup::pixelSize(size * sizeScale) + "\"";
    } else if (name == "face") {
      out += " font_family=\"" + escapeAttribute(fonts.familyList(value)) + "\"";
      if (fonts.isBold(value)) out += " weight=\"bold\"";
    }
    // Other attributes (letter spacing, kerning) have no effect here.
  }
  out += ">";
  return true;
}

}  // namespace

std::string TextMarkup::pixelSize(double size) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3fpx", size);
  return buffer;
}

std::string TextMarkup::escape(std::string_view text) {
  const std::string plain = normaliseBreaks(text);
  gchar* escaped = g_markup_escape_text(plain.data(), static_cast<gssize>(plain.size()));
  std::string out(escaped);
  g_free(escaped);
  return out;
}

bool TextMarkup::validPango(std::string_view pangoMarkup, std::string* error) {
  GError* gerror = nullptr;
  // Only the verdict is wanted, so the outputs are null; the accelerator marker 0 means there is
  // none. The length is passed along, so the view needs no terminating zero.
  const gboolean ok = pango_parse_markup(pangoMarkup.data(), static_cast<int>(pangoMarkup.size()),
                                         0, nullptr, nullptr, nullptr, &gerror);
  if (!ok) {
    if (error) *error = gerror ? gerror->message : "unknown markup error";
    if (gerror) g_error_free(gerror);
    return false;
  }
  return true;
}

std::optional<std::string> TextMarkup::toPango(std::string_view markup, const FontRegistry& fonts,
                                               double sizeScale, std::string* error) {
  // Comes first because the GLib calls below expect valid UTF-8. In valid UTF-8 the bytes '<', '>'
  // and '&' never occur inside a longer character, so searching by byte is sound.
  if (!g_utf8_validate(markup.data(), static_cast<gssize>(markup.size()), nullptr)) {
    if (error) *error = "the text is not UTF-8";
    return std::nullopt;
  }
  std::string out;
  std::vector<std::string> open;  // app tag names, innermost last
  std::size_t i = 0;
  while (i < markup.size()) {
    const std::size_t lt = markup.find('<', i);
    const std::string_view run = markup.substr(i, lt == std::string_view::npos ? lt : lt - i);
    if (!run.empty()) {
      std::string decoded;
      if (!decodeEntities(run, decoded, error)) return std::nullopt;
      // Decoding and then escaping makes loose input strict: "a & b" becomes "a &amp; b", which
      // Pango accepts, and "&lt;b&gt;" stays text instead of turning into a tag.
      out += escape(decoded);
    }
    if (lt == std::string_view::npos) break;
    const std::size_t gt = markup.find('>', lt);
    Tag tag;
    if (gt == std::string_view::npos || !parseTag(markup.substr(lt + 1, gt - lt - 1), tag)) {
      if (error) *error = "broken tag at byte " + std::to_string(lt);
      return std::nullopt;
    }
    i = gt + 1;
    if (tag.name == "br") {
      if (!tag.closing) out += '\n';
      continue;
    }
    const bool known = tag.name == "font" || tag.name == "b" || tag.name == "i" || tag.name == "u";
    if (!known) {
      if (error) *error = "unknown tag <" + tag.name + ">";
      return std::nullopt;
    }
    if (tag.closing) {
      // Only the innermost open tag may close, so "<b><i>x</b>" is malformed.
      if (open.empty() || open.back() != tag.name) {
        if (error) *error = "unexpected </" + tag.name + ">";
        return std::nullopt;
      }
      open.pop_back();
      out += tag.name == "font" ? "</span>" : "</" + tag.name + ">";
      continue;
    }
    if (tag.name == "font") {
      std::string span;
      if (!fontSpan(tag, fonts, sizeScale, span, error)) return std::nullopt;
      out += span;
    } else {
      out += "<" + tag.name + ">";
    }
    if (tag.selfClosing) {
      out += tag.name == "font" ? "</span>" : "</" + tag.name + ">";
    } else {
      open.push_back(tag.name);
    }
  }
  // Closes from the innermost outwards: after "<font><b>x" this adds "</b></span>".
  while (!open.empty()) {
    out += open.back() == "font" ? "</span>" : "</" + open.back() + ">";
    open.pop_back();
  }
  if (!validPango(out, error)) return std::nullopt;
  return out;
}

}  // namespace pimora::platform
