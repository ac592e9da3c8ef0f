/*
 * Builds the SVG text of an imported picture from its traced lines and colour groups. The page is
 * scaled and centred once, and the lines and regions share that scale and offset, so they stay
 * aligned. Each group is turned into a mask of its own, traced relative to a local origin and
 * moved back by a translate. A failed trace drops the whole text.
 */
#include "utils/import/ImportedArtWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "utils/import/PathTracer.h"

namespace pimora {
namespace {

// Rounds to one decimal and drops a trailing ".0" to keep the file short: 12.04 becomes "12" and
// 12.26 becomes "12.3".
std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", std::round(v * 10) / 10);
  std::string text(buffer);
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

}  // namespace

// The mask keeps the number to six digits, so with the # and the terminator it fills the 8 bytes
// exactly.
std::string ImportedArtWriter::hex(std::uint32_t colour) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%06x", colour & 0xFFFFFFu);
  return buffer;
}

// The margins leave 600 x 720 units, and the smaller ratio makes both sides fit: a 1200 x 1200
// page gets min(0.5, 0.6) = 0.5. An empty page gets 1 rather than a division by zero.
double ImportedArtWriter::designScale(int pageWidth, int pageHeight) {
  if (pageWidth <= 0 || pageHeight <= 0) return 1;
  return std::min((DESIGN_WIDTH - 2 * MARGIN) / pageWidth,
                  (DESIGN_HEIGHT - 2 * MARGIN) / pageHeight);
}

std::optional<std::string> ImportedArtWriter::write(const PieceFinder::Result& pieces,
                                                    const std::vector<int>& group, int groups,
                                                    const std::vector<std::uint32_t>& colours) {
  const int w = pieces.pieces.width, h = pieces.pieces.height;
  const double scale = designScale(w, h);
  // Whole offsets keep the origins simple; that 1200 x 1200 page lands at 40 across and 100 down.
  const double offsetX = std::round((DESIGN_WIDTH - w * scale) / 2);
  const double offsetY = std::round((DESIGN_HEIGHT - h * scale) / 2);
  const std::string width = number(DESIGN_WIDTH), height = number(DESIGN_HEIGHT);

  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<!-- A picture imported from line art. -->\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
         "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
  svg += "  <g id=\"root\">\n    <g id=\"content\">\n";

  const auto lines =
      PathTracer::trace(pieces.lines, PathTracer::Placement{scale, -offsetX, -offsetY});
  if (!lines) return std::nullopt;
  svg += "      <g data-name=\"preview\">\n        <g>\n";
  svg += "          <rect x=\"0\" y=\"0\" width=\"" + width + "\" height=\"" + height +
         "\" fill=\"#ffffff\"/>\n";
  if (!lines->empty()) {
    svg += "          <path fill=\"" + std::string(LINE_COLOUR) + "\" fill-rule=\"evenodd\" d=\"" +
           *lines + "\"/>\n";
  }
  svg += "        </g>\n      </g>\n";

  // Regions from the last colour down to colour 1, so colour 1 is the content's child N - 2.
  Mask groupMask(w, h, 0);
  for (int g = groups - 1; g >= 0; --g) {
    for (std::size_t i = 0; i < groupMask.size(); ++i) {
      const std::int32_t piece = pieces.pieces.cells[i];
      groupMask.cells[i] =
          piece > 0 && static_cast<std::size_t>(piece) < group.size() && group[piece] == g ? 1 : 0;
    }
    const PathTracer::Box box = PathTracer::boundsOf(groupMask);
    // A group without pixels writes no region, so the file can hold fewer regions than `groups`.
    if (box.empty()) continue;
    // The group sits at the whole design unit just above-left of its pixels (less a unit, as
    // smoothed outlines may bulge a little past them), and draws from there.
    const double originX = std::max(0.0, std::floor(offsetX + box.x0 * scale) - 1);
    const double originY = std::max(0.0, std::floor(offsetY + box.y0 * scale) - 1);
    const auto shape = PathTracer::trace(
        groupMask, PathTracer::Placement{scale, originX - offsetX, originY - offsetY});
    if (!shape) return std::nullopt;
    svg += "      <g data-name=\"colour" + std::to_string(g + 1) + "\" transform=\"translate(" +
           number(originX) + "," + number(originY) + ")\">\n";
    // Groups beyond the colour list start again from its first colour, and an empty list gives
    // white, which also avoids a modulo by zero.
    svg += "        <path fill=\"" + hex(colours.empty() ? 0xFFFFFF : colours[g % colours.size()]) +
           "\" fill-rule=\"evenodd\" d=\"" + *shape + "\"/>\n";
    svg += "      </g>\n";
  }
  svg += "      <g data-name=\"top\"/>\n    </g>\n  </g>\n</svg>\n";
  return svg;
}

}  // namespace pimora
