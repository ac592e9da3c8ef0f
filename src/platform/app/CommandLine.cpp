/*
 * Turns the argument list into a CommandLine, or into one message for the user. A single loop
 * takes each argument, splits off an inline value and matches the flag, with small lambdas
 * fetching values and wording errors. The first bad argument ends the parse. Only after the loop
 * are combinations checked, so the order in which flags are given does not matter there. Nearly
 * all of those checks are skipped under --help, so that asking for help works beside options that
 * would otherwise clash.
 */
#include "platform/app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace pimora::platform {
namespace {

// The error text for --size spells this limit out, so change both together.
constexpr int kMaxSide = 16384;

// Accepts the text only when the whole of it is a number: "12" passes, while "12a" stops before
// the end and is refused. Signs are refused up front, which keeps negative values out for every T.
// A value too large for T comes back as an error from from_chars, not wrapped.
template <typename T>
std::optional<T> parseNumber(std::string_view text) {
  T value{};
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// For "720x1280" the first x is at index 3, giving 720 and 1280. A second x, as in "1x2x3", leaves
// "2x3" for the height, which is no whole number, so the size is refused. Both sides must lie
// between 1 and kMaxSide.
std::optional<CommandLine::PixelSize> parseSize(std::string_view text) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  auto w = parseNumber<int>(text.substr(0, x));
  auto h = parseNumber<int>(text.substr(x + 1));
  if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide) return std::nullopt;
  return CommandLine::PixelSize{*w, *h};
}

/// A picture's name or class name from the command line: it later names a folder of saved
/// work, so only plain names are taken.
bool isPictureName(std::string_view text) {
  // The size is in bytes, and any byte outside ASCII letters, digits, _ and - fails, so
  // separators, dots and accented letters are all refused.
  if (text.empty() || text.size() > 200) return false;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args,
                                              std::string& error) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> inlineValue;
    // Only arguments starting with "--" are split, and at the first '=': "--assets=a=b" gives the
    // value "a=b", while "-h=1" stays whole and ends as an unknown option.
    if (const std::size_t eq = flag.find('=');
        flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = flag.substr(eq + 1);
      flag.resize(eq);
    }
    // Returning nullopt lets a branch set the message and leave parse() in one statement.
    auto fail = [&](const std::string& message) {
      error = message;
      return std::nullopt;
    };
    // The value of a flag that takes one, from "--flag=value" or the next argument.
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      // A following argument that starts with "--" is taken as the next flag, so "--frames
      // --headless" reports a missing value. A value that does begin that way can be given inline
      // with '='. Advancing i consumes the argument, so call this at most once per flag.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) return args[++i];
      return std::nullopt;
    };
    auto needsValue = [&](const char* what) {
      return fail(flag + " needs a value (" + what + ")");
    };
    auto bad = [&](const std::string& v, const char* what) {
      return fail(flag + ": '" + v + "' is not " + what);
    };
    // Tests whether a value was given, not what it holds, so "--headless=" is refused as well as
    // "--headless=1".
    auto noValue = [&]() { return !inlineValue; };

    if (flag == "--help" || flag == "-h") {
      if (!noValue()) return fail(flag + " takes no value");
      cl.help = true;
    } else if (flag == "--version") {
      if (!noValue()) return fail(flag + " takes no value");
      cl.version = true;
    } else if (flag == "--headless") {
      if (!noValue()) return fail(flag + " takes no value");
      cl.headless = true;
    } else if (flag == "--fullscreen") {
      if (!noValue()) return fail(flag + " takes no value");
      cl.fullscreen = true;
    } else if (flag == "--size") {
      auto v = value();
      // Only a missing value is caught here; an empty one, from "--size=", goes on to parseSize()
      // and gets the other message.
      if (!v) return needsValue("WxH, e.g. 720x1280");
      auto size = parseSize(*v);
      if (!size) return bad(*v, "a size WxH in whole pixels from 1 to 16384, e.g. 720x1280");
      cl.size = size;
    } else if (flag == "--full-redraw") {
      if (!noValue()) return fail(flag + " takes no value");
      cl.fullRedraw = true;
    } else if (flag == "--check-assets") {
      if (!noValue()) return fail(flag + " takes no value");
      cl.checkAssets = true;
    } else if (flag == "--swatches") {
      if (!noValue()) return fail(flag + " takes no value");
      cl.swatches = true;
    } else if (flag == "--picture") {
      auto v = value();
      if (!v || v->empty()) return needsValue("a picture name");
      // Names add up over repeated flags, whereas a repeated single-valued option keeps its last
      // value.
      cl.pictures.push_back(*v);
    } else if (flag == "--assets" || flag == "--data-dir" || flag == "--script" ||
               flag == "--screenshot" || flag == "--contact-sheet" || flag == "--frame-stats") {
      auto v = value();
      if (!v || v->empty()) {
        return needsValue(flag == "--screenshot" || flag == "--frame-stats" ? "a file" : "a path");
      }
      // Binds to the field the flag stands for, with --screenshot as the final case. A flag added
      // to the condition above needs its own arm here, or its path would land in screenshot.
      std::optional<std::filesystem::path>& target = flag == "--assets"          ? cl.assets
                                                     : flag == "--data-dir"      ? cl.dataDir
                                                     : flag == "--script"        ? cl.script
                                                     : flag == "--contact-sheet" ? cl.contactSheet
                                                     : flag == "--frame-stats"   ? cl.frameStats
                                                                                 : cl.screenshot;
      target = *v;
    } else if (flag == "--import") {
      auto v = value();
      if (!v || v->empty()) return needsValue("a PNG, JPEG or SVG file");
      cl.importFile = *v;
    } else if (flag == "--name") {
      auto v = value();
      if (!v || v->empty()) return needsValue("a name for the imported picture");
      cl.importName = *v;
    } else if (flag == "--frames") {
      auto v = value();
      if (!v) return needsValue("a number of frames");
      auto n = parseNumber<std::uint64_t>(*v);
      if (!n) return bad(*v, "a whole number of frames");
      cl.frames = n;
    } else if (flag == "--seconds") {
      auto v = value();
      if (!v) return needsValue("a number of seconds");
      auto s = parseNumber<double>(*v);
      // from_chars also reads "inf" and "nan" as doubles, which would be useless as a time limit,
      // hence the finite test.
      if (!s || !std::isfinite(*s)) return bad(*v, "a number of seconds (0 or more)");
      cl.seconds = s;
    } else if (flag == "--seed") {
      auto v = value();
      if (!v) return needsValue("a whole number");
      auto n = parseNumber<std::uint64_t>(*v);
      if (!n) return bad(*v, "a whole number from 0 to 18446744073709551615");
      cl.seed = n;
    } else if (flag == "--open-picture") {
      auto v = value();
      if (!v || v->empty()) return needsValue("a picture's name, e.g. Sun01");
      if (!isPictureName(*v)) return bad(*v, "a picture's name (letters, digits, _ and -)");
      cl.openPicture = *v;
    } else if (flag.rfind("-", 0) == 0) {
      // This must come after the known flags, since it catches whatever else starts with a dash;
      // the last branch takes stray words and empty arguments.
      return fail("unknown option " + flag + " (see --help)");
    } else {
      return fail("unexpected argument '" + flag + "' (see --help)");
    }
  }
  // The asset tools are left out here because the next check refuses these options for them with a
  // more fitting message.
  if (!cl.help && !cl.headless && !cl.checkAssets && !cl.contactSheet) {
    // Tests whether each option was given, not its value, so "--frames 0" counts. Only the first
    // in this order is named: "--seconds 2 --frames 5" complains about --frames.
    const char* headlessOnly = cl.script       ? "--script"
                               : cl.frames     ? "--frames"
                               : cl.seconds    ? "--seconds"
                               : cl.screenshot ? "--screenshot"
                                               : nullptr;
    if (headlessOnly) {
      error = std::string(headlessOnly) + " works only with --headless";
      return std::nullopt;
    }
  }
  // Two tools at once are refused first, so the message below can name the single one that was
  // asked for.
  if (!cl.help && (cl.checkAssets || cl.contactSheet)) {
    if (cl.checkAssets && cl.contactSheet) {
      error = "--check-assets and --contact-sheet are separate runs; give one of them";
      return std::nullopt;
    }
    if (cl.headless || cl.fullscreen || cl.script || cl.frames || cl.seconds || cl.screenshot ||
        cl.fullRedraw || cl.frameStats) {
      error = std::string(cl.checkAssets ? "--check-assets" : "--contact-sheet") +
              " runs no app; it takes only --assets (and --picture)";
      return std::nullopt;
    }
  }
  if (!cl.help && cl.swatches && !cl.contactSheet) {
    error = "--swatches works only with --contact-sheet";
    return std::nullopt;
  }
  if (!cl.help && !cl.pictures.empty() && !cl.contactSheet && !cl.checkAssets) {
    error = "--picture works only with --contact-sheet or --check-assets";
    return std::nullopt;
  }
  if (!cl.help && cl.importName && !cl.importFile) {
    error = "--name works only with --import";
    return std::nullopt;
  }
  // A plain "--import x.png --script s" has already been refused by the headless check above; this
  // one catches what remains, such as --import with --headless or --open-picture.
  if (!cl.help && cl.importFile &&
      (cl.headless || cl.fullscreen || cl.script || cl.frames || cl.seconds || cl.screenshot ||
       cl.checkAssets || cl.contactSheet || cl.openPicture)) {
    error = "--import runs no app; it takes only --name, --assets and --data-dir";
    return std::nullopt;
  }
  if (!cl.help && cl.headless && cl.fullscreen) {
    error = "--fullscreen needs a window; it does not go with --headless";
    return std::nullopt;
  }
  return cl;
}

// The adjacent literals join into one string. Nothing ties this text to parse(), so a new or
// changed flag has to be edited in both places.
std::string CommandLine::usage() {
  return "usage: pimora [options]\n"
         "  --size WxH          window (or headless stage) size, e.g. 540x960\n"
         "  --fullscreen        full-screen window\n"
         "  --assets DIR        read the app package (catalogue, strings, art) from DIR\n"
         "  --data-dir DIR      private storage directory (default $XDG_DATA_HOME/pimora)\n"
         "  --headless          no window: virtual time, frames rendered off screen\n"
         "  --script FILE       headless: timed input events\n"
         "  --frames N          headless: stop after N frames\n"
         "  --seconds S         headless: stop after S seconds of virtual time\n"
         "  --screenshot FILE   headless: write the last frame as a PNG\n"
         "  --seed N            seed the random source (repeatable runs)\n"
         "  --full-redraw       draw the whole frame every frame, not only what changed\n"
         "  --frame-stats FILE  write a line per frame: frame number, CPU and wall time of the\n"
         "                      frame in microseconds, pixels drawn\n"
         "  --open-picture NAME start on the board with that picture (name or class name)\n"
         "  --check-assets      check the catalogue, strings and picture art; exit 0 when all is\n"
         "                      well, else 1 with one line per problem\n"
         "  --contact-sheet FILE  draw every picture (template and regions in their first\n"
         "                      colours) into one PNG for authors\n"
         "  --picture NAME      with --contact-sheet: only this picture, at design width;\n"
         "                      with --check-assets: only this picture's art (repeatable)\n"
         "  --swatches          with --contact-sheet: draw each picture's colours as glitter\n"
         "                      swatches instead\n"
         "  --import FILE       make a picture of your own from a line drawing (PNG, JPEG or\n"
         "                      SVG: dark lines on a light ground) and print its name\n"
         "  --name NAME         with --import: the new picture's name (made safe and unique)\n"
         "  --help              list the options\n"
         "  --version           print the version\n"
         "A headless run without --script, --frames or --seconds lasts one second.\n";
}

}  // namespace pimora::platform
