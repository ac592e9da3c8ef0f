/*
 * Validates an app package and reports what it finds as a list of problems, each either an error
 * or a warning. check() reads the strings first, then the catalogue, then walks the catalogue
 * entries, handing each usable one to a PictureCheck that renders its art and measures the
 * connected pieces of its regions. Both stages append to the same problem list, and the
 * measurements go to summaries_, which is filled only once check() has run. The static run() wraps
 * this for the command line: it sets the picture filter before checking, prints the results and
 * turns them into an exit status.
 */
#include "utils/assets/AssetChecker.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "platform/raster/SurfaceOps.h"
#include "platform/storage/Files.h"
#include "utils/assets/CatalogueFile.h"
#include "utils/assets/LibraryRules.h"
#include "utils/assets/PictureArt.h"
#include "utils/assets/RegionPieces.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/LanguageManager.h"

namespace pimora {
namespace {

/// Tags that are roles rather than gallery buttons: the first three of the list are shown as
/// tabs, "coming_next" keeps a picture out of every other list.
bool isRoleTag(std::string_view tag) { return tag == ContentManager::COMING_NEXT; }

// Control characters become '?', so a name containing a line break cannot split a report line in
// two. The cast to unsigned char matters: where char is signed, UTF-8 bytes from 0x80 up would be
// negative, fall below 0x20 and be replaced as well.
std::string inQuotes(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    out.push_back(u < 0x20 || u == 0x7F ? '?' : c);
  }
  return out + "\"";
}

// The number is always given because the name is optional: colour 3 named leaf reads region 3
// ("leaf"), without a name just region 3.
std::string describeRegion(const PictureArt::Child& child, int colour) {
  std::string text = "region " + std::to_string(colour);
  if (!child.name.empty()) text += " (" + inQuotes(child.name) + ")";
  return text;
}

// Rounds for display only; the comparisons use the unrounded value, so a height of 1279.6 is
// reported as 1280 yet still counts as below 1280.
std::string pixels(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.0f", value);
  return buffer;
}

/// The checks of one picture's art file against its catalogue entry.
class PictureCheck {
 public:
  // Keeps references to the entry and both lists, so all three must outlive the object; check()
  // uses it as a temporary within one statement.
  PictureCheck(const CatalogueFile::Entry& entry, std::vector<AssetChecker::Problem>& problems,
               std::vector<AssetChecker::PictureSummary>& summaries)
      : entry_(entry), problems_(problems), summaries_(summaries) {}

  // Unreadable art, too few children or a child that is not a group end the check at once, because
  // the later steps rely on that structure; such a picture gets no summary. Other problems are
  // collected and the check goes on, so one pass reports as many as possible.
  void run(const std::filesystem::path& assets) {
    PictureArt art;
    std::string error;
    if (!art.load(PictureArt::fileOf(assets, entry_.name), error)) {
      fail(error);
      return;
    }
    const auto& children = art.children();
    if (children.size() < 3) {
      fail("the content has " + std::to_string(children.size()) +
           " children; it needs the preview, at least one region and the top child");
      return;
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (!children[i].isGroup) {
        fail("content child " + std::to_string(i) + " is not a group");
        return;
      }
    }
    const int regions = art.regionCount();
    // Not a reason to stop, since the region loop below runs on the count from the art and never
    // indexes the palette. By the rule in the message, 12 children need 10 colours.
    if (static_cast<int>(entry_.palette.size()) != regions) {
      fail("the palette has " + std::to_string(entry_.palette.size()) +
           " colours but the content has " + std::to_string(children.size()) +
           " children, so it needs " + std::to_string(regions) + " (children minus 2)");
    }
    if (regions < AssetChecker::MIN_REGIONS || regions > AssetChecker::MAX_REGIONS) {
      warn(std::to_string(regions) + " regions; library pictures have " +
           std::to_string(AssetChecker::MIN_REGIONS) + " to " +
           std::to_string(AssetChecker::MAX_REGIONS));
    }
    checkSize(art);
    // The summary has to be filled in before the regions are checked: checkPieces takes its size
    // limit from minPieceSide, and with the default of 0 no piece would ever count as too small.
    summary_.picture = entry_.name;
    summary_.tags = entry_.tags;
    summary_.minPieceSide = LibraryRules::minPieceSide(entry_);
    checkArt(art, art.preview(), "the preview", /*isRegion=*/false, 0);
    // Region colours count from 1, which leaves 0 free to mean "no piece found" in the summary.
    for (int colour = 1; colour <= regions; ++colour) {
      const PictureArt::Child& child = art.region(colour);
      checkArt(art, child, describeRegion(child, colour), /*isRegion=*/true, colour);
    }
    // Added even when problems were reported above, so a flawed picture still shows its
    // measurements.
    summaries_.push_back(summary_);
  }

 private:
  void fail(std::string message) { problems_.push_back({entry_.name, std::move(message), false}); }
  void warn(std::string message) { problems_.push_back({entry_.name, std::move(message), true}); }

  void checkSize(const PictureArt& art) {
    const platform::Rect box = art.contentBounds();
    if (box.empty()) {
      fail("the content draws nothing");
      return;
    }
    // With a stage of 1280 and a margin of 230 on both sides, up to 820 px passes, above 820 and
    // below 1280 gives a warning, and 1280 or more is an error.
    if (box.height >= AssetChecker::STAGE_HEIGHT) {
      fail("the content is " + pixels(box.height) + " px tall; the stage allows less than " +
           pixels(AssetChecker::STAGE_HEIGHT));
    } else if (box.height > AssetChecker::STAGE_HEIGHT - 2 * AssetChecker::MARGIN) {
      warn("the content is " + pixels(box.height) + " px tall, leaving less than " +
           pixels(AssetChecker::MARGIN) + " px above and below; the board shrinks it");
    }
    // Unlike the height, the full stage width is allowed: 720 px passes.
    if (box.width > AssetChecker::STAGE_WIDTH) {
      fail("the content is " + pixels(box.width) + " px wide; the stage is " +
           pixels(AssetChecker::STAGE_WIDTH));
    }
  }

  void checkArt(const PictureArt& art, const PictureArt::Child& child, const std::string& what,
                bool isRegion, int colour) {
    if (child.artId.empty()) {
      fail(what + " has no " + (isRegion ? "shape" : "template") +
           " (the group needs its artwork as its first child)");
      return;
    }
    // Both boxes must be non-empty: the artwork's own and the one of the group around it.
    const platform::Rect own = child.artBounds;
    if (own.empty() || child.bounds.empty()) {
      fail(what + " has an empty " + std::string(isRegion ? "shape" : "template") +
           " (it draws nothing)");
      return;
    }
    // A layer holds what its artwork draws from (0, 0) to the group's size: ink left of or
    // above the origin is cut off.
    if (own.x < -0.5 || own.y < -0.5) {
      // Half a pixel of tolerance absorbs rounding in the art: an origin of -0.4 passes, -0.6 is
      // reported as -1. The region is still rendered and measured afterwards.
      fail(what + " draws left of or above its group's origin (at " + pixels(own.x) + ", " +
           pixels(own.y) + "); that part would be cut off");
    }
    // The preview is done here; area and piece size matter only for regions.
    if (!isRegion) return;
    // Rendered at scale 1.0 so that the pixel counts and piece sides are in design pixels, the
    // unit of the limits they are compared with.
    const platform::Surface mask = art.renderArt(child, 1.0);
    const std::size_t area = platform::countSetPixels(mask);
    if (area == 0) {
      fail(what + " has an empty mask");
    } else if (area < AssetChecker::MIN_REGION_PIXELS) {
      warn(what + " covers only " + std::to_string(area) +
           " pixels; glitter will hardly show on it");
    }
    checkPieces(mask, child, what, colour);
  }

  /// Every piece of the region must be big enough for the fingers the picture is meant for.
  void checkPieces(const platform::Surface& mask, const PictureArt::Child& child,
                   const std::string& what, int colour) {
    // An empty mask has already been reported by checkArt, so finding no smallest piece just
    // returns quietly.
    const std::vector<RegionPieces::Piece> pieces = RegionPieces::find(mask);
    const RegionPieces::Piece* smallest = RegionPieces::smallest(pieces);
    if (!smallest) return;
    // Keeps the smallest piece over all regions, judged by the shorter side. If 40 x 25 is held, a
    // 30 x 30 piece does not replace it but a 90 x 20 one does. The comparison is strict, so on a
    // tie the earlier region stays.
    const bool first = summary_.pieceColour == 0;
    if (first || smallest->shortSide() < std::min(summary_.pieceWidth, summary_.pieceHeight)) {
      summary_.pieceWidth = smallest->width;
      summary_.pieceHeight = smallest->height;
      summary_.pieceColour = colour;
      summary_.pieceRegion = child.name;
    }
    const int limit = summary_.minPieceSide;
    std::size_t under = 0;
    // Each comparison adds 0 or 1. With a limit of 40, short sides of 39, 40 and 55 give one piece
    // under it, since a side equal to the limit passes.
    for (const RegionPieces::Piece& piece : pieces) under += piece.shortSide() < limit;
    if (under == 0) return;
    // One problem per region, however many pieces are too small. The piece's position is relative
    // to the mask, so the group's position is added: a piece at (12, 8) in a group at (100, 200)
    // is reported at (112, 208).
    fail(what + " has " + std::to_string(under) + (under == 1 ? " piece" : " pieces") + " under " +
         std::to_string(limit) + " x " + std::to_string(limit) + " px, the smallest " +
         std::to_string(smallest->width) + " x " + std::to_string(smallest->height) + " px at (" +
         pixels(child.position.x + smallest->x) + ", " + pixels(child.position.y + smallest->y) +
         "); pictures " +
         (LibraryRules::forOlderChildren(entry_) ? "for older children" : "for young children") +
         " need pieces of at least " + std::to_string(limit) + " x " + std::to_string(limit));
  }

  const CatalogueFile::Entry& entry_;
  std::vector<AssetChecker::Problem>& problems_;
  std::vector<AssetChecker::PictureSummary>& summaries_;
  // Starts at its defaults for every picture, because each entry gets its own PictureCheck.
  AssetChecker::PictureSummary summary_;
};

}  // namespace

AssetChecker::AssetChecker(std::filesystem::path assets) : assets_(std::move(assets)) {}

// A hand-kept list: an id that the app starts to use must be added here, or check() will not
// notice when its string is missing. The views refer to string literals, so they stay valid for
// the whole run.
const std::vector<std::string_view>& AssetChecker::usedStringIds() {
  static const std::vector<std::string_view> ids = {
      "settings",
      "sounds",
      "music",
      "vibrations",
      "autoswitch_change_color",
      "autofill_threshold",
      "autofill_threshold_subtext",
      "hide_finished",
      "turn_off_backlight",
      "turn_off_backlight_subtitle",
      "privacy_policy",
      "rodo_policy",
      "eula",
      "contact",
      "all",
      "last_open",
      "finished",
      "no_content",
      "loading",
      "saving",
      "save_failed",
      "save_failed_no_space",
      "save_failed_no_access",
      "save_failed_device",
      "picture_cannot_open",
      "choose_how_you_want_to_paint",
      "sprinkling_from_above",
      "brush_under_your_finger",
      "understand",
      "accelerate_spreading_glitter_for_30_seconds",
      "ok",
      "cancel",
      "grown_up_title",
      "grown_up_hint",
      "grown_up_wrong",
      "start_again_title",
      "start_again_message",
      "start_again_confirm",
      "share_title",
      "share_saved",
      "share_failed",
      // The user's own pictures: their tag, deleting one, a drop that cannot be imported.
      "my_pictures",
      "delete_picture_title",
      "delete_picture_message",
      "delete_picture_confirm",
      "import_failed_title",
  };
  return ids;
}

// Can be called repeatedly, as the count and the summaries start afresh. It parses into
// LanguageManager through static calls, so the strings are shared with the rest of the process;
// resetForTests is therefore called at the start and before both returns.
std::vector<AssetChecker::Problem> AssetChecker::check() {
  std::vector<Problem> problems;
  pictures_ = 0;
  summaries_.clear();
  auto fail = [&](std::string picture, std::string message) {
    problems.push_back({std::move(picture), std::move(message), false});
  };

  // Strings.
  LanguageManager::resetForTests();
  const std::filesystem::path languageFile = assets_ / LanguageManager::fileName();
  // Stays false for a missing or malformed file, which turns off the string lookups below;
  // otherwise one broken file would also produce an error for every id and tag.
  bool stringsLoaded = false;
  if (const auto text = platform::files::readTextFile(languageFile)) {
    std::string error;
    stringsLoaded = LanguageManager::parse(*text, &error);
    if (!stringsLoaded)
      fail("", "the language file " + languageFile.string() + " is malformed: " + error);
  } else {
    fail("", "the language file " + languageFile.string() + " is missing");
  }
  // An id without a string is recognised by its copy being the id in square brackets, such as
  // [settings].
  auto hasString = [](std::string_view id) {
    const std::string copy = LanguageManager::getCopy(id);
    return copy != "[" + std::string(id) + "]";
  };
  if (stringsLoaded) {
    for (std::string_view id : usedStringIds()) {
      if (!hasString(id)) fail("", "the string " + inQuotes(id) + " that the app uses is missing");
    }
  }

  // Catalogue.
  CatalogueFile catalogue;
  std::string error;
  // Without a catalogue there is nothing to check pictures against, so only the problems found so
  // far are returned and the picture count stays 0.
  if (!catalogue.load(assets_ / ContentManager::CONTENT_PATH, error)) {
    fail("", error);
    LanguageManager::resetForTests();
    return problems;
  }
  std::set<std::string> tagList;
  for (const std::string& tag : catalogue.tags()) {
    if (tag.empty()) {
      fail("", "a tag of the tag list has no name");
      continue;
    }
    // insert() reports false in second when the tag is already in the set. The set is used again
    // below to check the tags of each picture.
    if (!tagList.insert(tag).second) fail("", "the tag " + inQuotes(tag) + " is listed twice");
    if (stringsLoaded && !hasString(tag)) fail("", "the tag " + inQuotes(tag) + " has no string");
  }
  if (catalogue.entries().empty()) fail("", "the catalogue lists no pictures");
  for (const LibraryRules::ThinTag& thin : LibraryRules::thinTags(catalogue)) {
    fail("", "the tag " + inQuotes(thin.tag) + " of the gallery's strip lists " +
                 std::to_string(thin.pictures) + (thin.pictures == 1 ? " picture" : " pictures") +
                 " on a first start; it needs at least " +
                 std::to_string(LibraryRules::MIN_TAG_PICTURES));
  }

  // Both maps count uses, a new key starting at 0, so the second and each later picture with the
  // same name is reported. names also serves the search for unused art files at the end.
  std::map<std::string, std::size_t> names, classNames;
  for (const CatalogueFile::Entry& entry : catalogue.entries()) {
    // Counted before the name check, so skipped pictures are included in the total.
    ++pictures_;
    // A picture without a name is identified by its byte offset in the catalogue, so that its
    // author can still find it.
    const std::string label = entry.name.empty()
                                  ? "(the picture at byte " + std::to_string(entry.offset) + ")"
                                  : entry.name;
    // Must come before the name is used to build the path of the art file; an unsafe name skips
    // all further checks of the entry.
    if (!ContentManager::isSafeName(entry.name)) {
      fail(label, "the name " + inQuotes(entry.name) +
                      " is not safe as a file and folder name (the app skips this picture)");
      continue;
    }
    if (entry.className != "Content" + entry.name) {
      fail(label, "the className " + inQuotes(entry.className) + " should be " +
                      inQuotes("Content" + entry.name));
    }
    if (names[entry.name]++ > 0) fail(label, "a second picture has this name");
    // An empty className has already failed the comparison above, so it is not reported again as a
    // duplicate.
    if (!entry.className.empty() && classNames[entry.className]++ > 0) {
      fail(label, "a second picture has the className " + inQuotes(entry.className));
    }
    for (const std::string& tag : entry.tags) {
      if (tag.empty()) {
        fail(label, "an empty tag (a stray comma or no tag attribute)");
      } else if (!tagList.count(tag) && !isRoleTag(tag)) {
        fail(label, "the tag " + inQuotes(tag) + " is not in the tag list");
      }
    }
    if (!entry.hasPalette) fail(label, "there is no palette");
    // Colours are numbered from 1 in the messages, like the regions. A colour with only unreadable
    // items gets a message for each item but not the "names no colour" one as well.
    for (std::size_t i = 0; i < entry.palette.size(); ++i) {
      const auto& colour = entry.palette[i];
      for (const std::string& item : colour.badItems) {
        fail(label, "palette colour " + std::to_string(i + 1) + ": " + inQuotes(item) +
                        " is not a colour 0xRRGGBB");
      }
      if (colour.colors.empty() && colour.badItems.empty()) {
        fail(label, "palette colour " + std::to_string(i + 1) + " names no colour");
      }
    }
    if (!entry.hasBlinksPalette) {
      problems.push_back({label, "there is no blinksPalette; the blinks will be white", true});
    }
    // The filter limits only the costly art check. Every safe name is still entered in names, so
    // art left out by the filter is not mistaken for unused.
    if (only_.empty() || std::find(only_.begin(), only_.end(), entry.name) != only_.end()) {
      PictureCheck(entry, problems, summaries_).run(assets_);
    }
  }
  // Art files no picture uses are shipped for nothing (often a renamed picture).
  std::error_code ec;
  // With the error code, a folder that cannot be opened yields an empty range instead of an
  // exception.
  for (const auto& file : std::filesystem::directory_iterator(assets_ / PictureArt::ART_DIR, ec)) {
    if (file.path().extension() != ".svg") continue;
    // The file name without its extension must equal a catalogue name exactly, case included:
    // Cat.svg belongs to Cat.
    const std::string stem = file.path().stem().string();
    if (!names.count(stem)) {
      problems.push_back({"",
                          "the art file " + file.path().filename().string() +
                              " belongs to no picture of the catalogue",
                          true});
    }
  }
  LanguageManager::resetForTests();
  return problems;
}

// The filter has to be set before check(), and the summaries read after it.
int AssetChecker::run(const std::filesystem::path& assets, std::ostream& out,
                      const std::vector<std::string>& only) {
  AssetChecker checker(assets);
  checker.setOnly(only);
  const std::vector<Problem> problems = checker.check();
  for (const PictureSummary& summary : checker.summaries()) {
    out << "picture: " << summary.picture << " [";
    for (std::size_t i = 0; i < summary.tags.size(); ++i) out << (i ? "," : "") << summary.tags[i];
    out << "] smallest piece ";
    if (summary.pieceColour == 0) {
      out << "none";
    } else {
      out << summary.pieceWidth << " x " << summary.pieceHeight << " px in region "
          << summary.pieceColour << " (" << inQuotes(summary.pieceRegion) << ")";
    }
    out << ", at least " << summary.minPieceSide << "\n";
  }
  std::size_t errors = 0, warnings = 0;
  for (const Problem& problem : problems) {
    (problem.warning ? warnings : errors)++;
    out << (problem.warning ? "warning: " : "error: ")
        << (problem.picture.empty() ? std::string() : problem.picture + ": ") << problem.message
        << "\n";
  }
  out << "checked " << checker.pictureCount() << " pictures in " << assets.string() << ": ";
  // Warnings neither change this verdict nor the exit status: two warnings and no error print "all
  // well, 2 warnings" and return 0.
  if (errors == 0) {
    out << "all well";
  } else {
    out << errors << (errors == 1 ? " problem" : " problems");
  }
  if (warnings > 0) out << ", " << warnings << (warnings == 1 ? " warning" : " warnings");
  out << "\n";
  return errors == 0 ? 0 : 1;
}

}  // namespace pimora
