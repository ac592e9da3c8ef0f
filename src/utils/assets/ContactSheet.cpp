/*
 * Draws the catalogue's pictures or their glitter colours onto one surface and can write it as a
 * PNG. render() loads the catalogue, picks the entries, sets up the palette art and then either
 * hands over to renderSwatches() or fills a grid cell by cell. Both layouts sprinkle through
 * drawSwatchStrip() with one random generator that runs on from picture to picture, so the drawing
 * order decides the grains. A picture that cannot be drawn costs only its own cell, while a
 * catalogue that cannot be read or an empty selection gives an empty surface, which run() turns
 * into exit status 1.
 */
#include "utils/assets/ContactSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/art/ArtLibrary.h"
#include "platform/core/Random.h"
#include "platform/raster/Png.h"
#include "platform/raster/SurfaceOps.h"
#include "utils/assets/CatalogueFile.h"
#include "utils/assets/GlitterSwatch.h"
#include "utils/assets/PictureArt.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/PaletteGenerator.h"

namespace pimora {
namespace {

// The band that holds a name; drawLabel sets the text's baseline 19 pixels below its top.
constexpr int kLabelHeight = 28;
constexpr int kPadding = 10;
/// The contact sheet's strip of swatches under a name.
constexpr int kStripHeight = 20;
constexpr int kStripGap = 3;
/// The swatch sheet: a name column, then one square swatch per colour.
constexpr int kSwatchNameWidth = 190;
constexpr int kSwatchSide = 48;
constexpr int kSwatchGap = 6;
/// Every sheet sprinkles the same grains.
constexpr std::uint64_t kSwatchSeed = 16;
// Fill colours carry their alpha in the top byte, unlike the plain RGB values that tint() takes.
constexpr std::uint32_t kSheetColor = 0xFF1E2C31;
constexpr std::uint32_t kCellColor = 0xFFFFFFFF;

/// Replaces the colour of every pixel by rgb, keeping its alpha.
void tint(platform::Surface& surface, std::uint32_t rgb) {
  // The pixels are changed directly in memory, so pending drawing is flushed first and the surface
  // is marked dirty afterwards, as cairo requires.
  surface.flush();
  const std::uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  for (int y = 0; y < surface.height(); ++y) {
    std::uint32_t* row = surface.row(y);
    for (int x = 0; x < surface.width(); ++x) {
      const std::uint32_t a = row[x] >> 24;
      // Pixels hold colour premultiplied by alpha, so each channel is scaled by a. For rgb
      // 0xFF8000 and a = 128 the channels become 128, 64 and 0, giving 0x80804000. Smooth edges
      // therefore stay smooth.
      row[x] = a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
    }
  }
  surface.markDirty();
}

// Here y is the top of the label band, not the baseline. Centring uses the text's advance: 100
// pixels of text in a width of 260 start at x + 80. Nothing clips or shortens the text, so a
// longer name runs out on both sides, and width has no effect when centred is false.
void drawLabel(platform::Surface& sheet, const std::string& text, double x, double y, double width,
               bool centred = true) {
  cairo_t* cr = cairo_create(sheet.cairo());
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 15);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_set_source_rgb(cr, 0x4C / 255.0, 0xCB / 255.0, 0xD2 / 255.0);
  cairo_move_to(cr, centred ? x + (width - extents.x_advance) / 2 : x, y + 19);
  cairo_show_text(cr, text.c_str());
  cairo_destroy(cr);
}

void drawCross(platform::Surface& sheet, double x, double y, double w, double h) {
  cairo_t* cr = cairo_create(sheet.cairo());
  cairo_set_source_rgb(cr, 0.9, 0.2, 0.2);
  cairo_set_line_width(cr, 4);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w, y + h);
  cairo_move_to(cr, x + w, y);
  cairo_line_to(cr, x, y + h);
  cairo_stroke(cr);
  cairo_destroy(cr);
}

/// The picture as the board stacks it, `scale` times its size.
platform::Surface renderPicture(const PictureArt& art, const CatalogueFile::Entry& entry,
                                double scale) {
  const platform::Rect content = art.contentBounds();
  platform::Surface out(static_cast<int>(std::ceil(content.width * scale)),
                        static_cast<int>(std::ceil(content.height * scale)));
  // The template goes in first because the regions are laid over it; drawn later it would cover
  // them.
  art.renderPreview(out, scale);
  const int regions = art.regionCount();
  for (int colour = 1; colour <= regions; ++colour) {
    const PictureArt::Child& child = art.region(colour);
    platform::Surface shape = art.renderArt(child, scale);
    // A region without artwork, or one too small for a single pixel at this scale, is passed over;
    // the others keep their colours, since the palette index follows the region number and not the
    // number drawn.
    if (shape.empty()) continue;
    const std::size_t index = static_cast<std::size_t>(colour - 1);
    const bool known = index < entry.palette.size() && !entry.palette[index].colors.empty();
    // A region beyond the end of the palette, or whose entry has no valid colour, is filled
    // magenta so that the gap shows.
    tint(shape, known ? entry.palette[index].colors.front() : 0xFF00FF);
    // The same offset from the content's corner as renderPreview() uses, which keeps shapes and
    // template aligned; here it is cut to whole pixels.
    platform::copyOver(shape, out, static_cast<int>((child.position.x - content.x) * scale),
                       static_cast<int>((child.position.y - content.y) * scale));
  }
  return out;
}

/// One swatch per palette colour side by side in `area`, as the board would sprinkle them
/// (grains scaled by `grainScale`); a colour that names nothing is drawn magenta.
void drawSwatchStrip(platform::Surface& sheet, const CatalogueFile::Entry& entry,
                     const platform::Rect& area, double gap, double grainScale,
                     platform::Random& random) {
  const auto count = static_cast<double>(entry.palette.size());
  if (count == 0) return;
  // The swatches share the area but grow no wider than three times their height. In a strip 260 by
  // 20 with gap 3, eight colours get (260 - 21) / 8 = 29.875 each, while four would get 62.75 and
  // are held at 60.
  const double width = std::min(area.height * 3, (area.width - gap * (count - 1)) / count);
  // Too many colours leave no whole pixel for each, and the strip stays blank: at 260 wide with
  // gap 3 this starts at 66 colours.
  if (width < 1) return;
  for (std::size_t i = 0; i < entry.palette.size(); ++i) {
    // Position and width are rounded down to whole pixels, while the step keeps its fraction, so
    // rounding errors do not add up along the strip.
    const platform::Rect swatch{std::floor(area.x + i * (width + gap)), area.y, std::floor(width),
                                area.height};
    const auto& colors = entry.palette[i].colors;
    if (colors.empty()) {
      sheet.fillRect(swatch, 0xFFFF00FF);
      continue;
    }
    sheet.fillRect(swatch, kCellColor);
    GlitterSwatch::draw(sheet, swatch, GlitterSwatch::shadesOf(colors),
                        entry.particleSize * grainScale, random);
  }
}

platform::Surface renderSwatches(const std::vector<const CatalogueFile::Entry*>& entries) {
  // Starts at 1 so that the sheet keeps room for a swatch column even when no entry has a palette.
  // The longest palette sets the width for all rows.
  std::size_t most = 1;
  for (const auto* entry : entries) most = std::max(most, entry->palette.size());
  const int pitchY = kSwatchSide + kPadding;
  platform::Surface sheet = platform::Surface::filled(
      kPadding + kSwatchNameWidth + static_cast<int>(most) * (kSwatchSide + kSwatchGap) + kPadding,
      kPadding + static_cast<int>(entries.size()) * pitchY, kSheetColor);
  platform::Random random(kSwatchSeed);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const double y = kPadding + static_cast<double>(i) * pitchY;
    drawLabel(sheet, entries[i]->name, kPadding, y + (kSwatchSide - kLabelHeight) / 2.0,
              kSwatchNameWidth, /*centred=*/false);
    const double width =
        static_cast<double>(entries[i]->palette.size()) * (kSwatchSide + kSwatchGap);
    drawSwatchStrip(sheet, *entries[i],
                    platform::Rect{double(kPadding + kSwatchNameWidth), y, width, kSwatchSide},
                    kSwatchGap, 1.0, random);
  }
  return sheet;
}

}  // namespace

platform::Surface ContactSheet::render(const std::filesystem::path& assets, const Options& options,
                                       std::ostream& log) {
  CatalogueFile catalogue;
  std::string error;
  if (!catalogue.load(assets / "data" / "content.xml", error)) {
    log << "pimora: " << error << "\n";
    return {};
  }
  // These point into the catalogue's own list, so the catalogue must outlive them and must not be
  // loaded again meanwhile. Catalogue order is kept, whatever the order of options.only.
  std::vector<const CatalogueFile::Entry*> entries;
  for (const auto& entry : catalogue.entries()) {
    if (options.only.empty() ||
        std::find(options.only.begin(), options.only.end(), entry.name) != options.only.end()) {
      entries.push_back(&entry);
    }
  }
  if (entries.empty()) {
    log << "pimora: no picture to draw\n";
    return {};
  }
  // The shades come from the app's own mixer art, as on the board.
  platform::ArtLibrary ui(assets / "art" / "ui");
  // Has to come before the branch below, since both layouts generate shades for entries with a
  // single colour.
  PaletteGenerator::setupArt(ui);
  if (options.swatches) return renderSwatches(entries);
  platform::Random random(kSwatchSeed);
  // No more columns than pictures, and at least one, which also keeps the divisions below valid:
  // three pictures with five columns asked for give a sheet three cells wide.
  const int columns = std::max(1, std::min<int>(options.columns, static_cast<int>(entries.size())));
  // Division rounded up: 12 pictures in 5 columns need (12 + 4) / 5 = 3 rows.
  const int rows = (static_cast<int>(entries.size()) + columns - 1) / columns;
  const int cell = std::max(32, options.cellWidth);
  // Cells are upright, 3 to 4: a width of 260 gives a height of 346, and with label, strip and
  // padding the rows lie 404 pixels apart.
  const int cellHeight = cell * 4 / 3;
  const int pitchX = cell + kPadding, pitchY = cellHeight + kLabelHeight + kStripHeight + kPadding;
  platform::Surface sheet =
      platform::Surface::filled(columns * pitchX + kPadding, rows * pitchY + kPadding, kSheetColor);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const CatalogueFile::Entry& entry = *entries[i];
    const int x = kPadding + static_cast<int>(i % columns) * pitchX;
    const int y = kPadding + static_cast<int>(i / columns) * pitchY;
    sheet.fillRect(platform::Rect{double(x), double(y), double(cell), double(cellHeight)},
                   kCellColor);
    drawLabel(sheet, entry.name, x, y + cellHeight, cell);
    // The strip is drawn before the art is loaded, so a picture with broken art still shows its
    // colours and uses up the same random numbers, leaving the grains of later pictures unchanged.
    drawSwatchStrip(sheet, entry,
                    platform::Rect{double(x), double(y + cellHeight + kLabelHeight), double(cell),
                                   double(kStripHeight)},
                    kStripGap, 0.5, random);
    PictureArt art;
    // The name is checked before it becomes part of a path. After that, either load() has set the
    // reason or art that loaded but is empty gets one here, so a non-empty error marks every
    // failure. The check for empty bounds also protects the divisions that compute the scale.
    if (!ContentManager::isSafeName(entry.name)) {
      error = "the name is not safe as a file name";
    } else if (art.load(PictureArt::fileOf(assets, entry.name), error) &&
               (art.children().empty() || art.contentBounds().empty())) {
      error = "the art has no content";
    }
    if (!error.empty()) {
      log << "pimora: " << entry.name << ": " << error << "\n";
      // The string is shared by all rounds of the loop and a successful load() does not reset it;
      // left filled, it would cross out the next picture as well.
      error.clear();
      drawCross(sheet, x, y, cell, cellHeight);
      continue;
    }
    const platform::Rect content = art.contentBounds();
    // The tighter side decides, so the whole picture fits: content of 520 by 520 in a cell of 260
    // by 346 gets the scale 0.5 and is then centred with 43 pixels above it.
    const double scale = std::min(cell / content.width, cellHeight / content.height);
    platform::Surface picture = renderPicture(art, entry, scale);
    platform::copyOver(picture, sheet, x + (cell - picture.width()) / 2,
                       y + (cellHeight - picture.height()) / 2);
  }
  return sheet;
}

int ContactSheet::run(const std::filesystem::path& assets, const std::filesystem::path& out,
                      const Options& options, std::ostream& log) {
  const platform::Surface sheet = render(assets, options, log);
  // render() has already logged the reason, so nothing is added here.
  if (sheet.empty()) return 1;
  if (!platform::writePng(sheet, out)) {
    log << "pimora: cannot write " << out.string() << "\n";
    return 1;
  }
  log << "pimora: wrote the " << (options.swatches ? "swatch" : "contact") << " sheet "
      << out.string() << " (" << sheet.width() << " x " << sheet.height() << ")\n";
  return 0;
}

}  // namespace pimora
