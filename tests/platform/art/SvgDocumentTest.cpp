/*
 * Checks how an SVG is loaded, named, measured and drawn, using both fixture files and inline
 * strings. A document is loaded first and then asked by element id, in two coordinate systems: the
 * document's own pixels for layerBounds() and documentMatrix(), and the element's own units for
 * elementBounds() and renderElement(). Expected boxes and pixel counts follow from the shapes by
 * arithmetic. The last tests cover failure, where queries give empty results and the log names the
 * culprit.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/art/SvgDocument.h"

namespace pimora::platform {
namespace {

const std::string kFixtures = PIMORA_TEST_FIXTURES "/art/";

/// Counts the pixels with some alpha.
int coveredPixels(const Surface& s) {
  int n = 0;
  for (int y = 0; y < s.height(); ++y) {
    // The comparison adds 0 or 1. A partly covered edge pixel counts as a full one, so exact
    // totals work only for shapes whose edges fall on whole pixels.
    for (int x = 0; x < s.width(); ++x) n += s.getPixel(x, y) != 0;
  }
  return n;
}

TEST(SvgDocument, SizeComesFromWidthHeightOrViewBox) {
  struct Case {
    const char* svg;
    Size size;
  };
  // With only a width, the height follows the viewBox ratio: 60 * 40 / 30 = 80. Units become
  // pixels at 96 to the inch, so 1in is 96 and 72pt is 72 * 96 / 72 = 96.
  const Case cases[] = {
      {R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="720" height="1280"/>)svg", {720, 1280}},
      {R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 40"/>)svg", {30, 40}},
      {R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="60px" viewBox="5 5 30 40"/>)svg",
       {60, 80}},
      {R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1in" height="72pt"/>)svg", {96, 96}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svg);
    SvgDocument doc;
    ASSERT_TRUE(doc.loadString(c.svg));
    EXPECT_EQ(doc.size(), c.size);
  }
}

TEST(SvgDocument, EveryElementGetsAnIdAndNamesPreferDataName) {
  SvgDocument doc;
  ASSERT_TRUE(doc.loadString(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
      <g id="_a0"><rect width="1" height="1"/></g>
      <g id="plain"/><g id="tagged" data-name="shown"/><g data-name="onlyName"/>
      <circle r="2"/></svg>)svg"));
  std::set<std::string> ids;
  int elements = 0;
  // Selects elements at every depth, the svg root included: root, four groups, rect and circle
  // make the 7 expected below.
  for (const pugi::xpath_node& hit : doc.xml().select_nodes("//*")) {
    const pugi::xml_node node = hit.node();
    ++elements;
    const std::string id(SvgDocument::idOf(node));
    ASSERT_FALSE(id.empty()) << node.name();
    ids.insert(id);
    // The id must lead back to the very node it was read from, also where the file gave none.
    EXPECT_EQ(doc.element(id), node) << id;
  }
  EXPECT_EQ(elements, 7);
  EXPECT_EQ(static_cast<int>(ids.size()), elements) << "ids must be unique";

  // An author's id that looks generated stays a name; a made-up one is no name.
  EXPECT_EQ(doc.nameOf(doc.element("_a0")), "_a0");
  EXPECT_EQ(doc.nameOf(doc.element("plain")), "plain");
  EXPECT_EQ(doc.nameOf(doc.element("tagged")), "shown");
  EXPECT_EQ(doc.nameOf(doc.xml().select_node("//*[@data-name='onlyName']").node()), "onlyName");
  // The circle has an id by now, as the loop above showed, but one made up on loading must not
  // appear as a name.
  EXPECT_EQ(doc.nameOf(doc.xml().select_node("//circle").node()), "");
  EXPECT_EQ(doc.nameOf(doc.xml().select_node("//rect").node()), "");
}

TEST(SvgDocument, RenderElementDrawsInTheElementsOwnCoordinates) {
  SvgDocument doc;
  ASSERT_TRUE(doc.loadFile(kFixtures + "offset.svg"));
  Surface surface(40, 40);
  ASSERT_TRUE(doc.renderElement("moved", surface, Matrix::scaling(2, 2)));
  // The 10 x 10 square at (50, 50) lands at the origin, twice as big; the blue
  // square beside it is not part of the element.
  EXPECT_EQ(surface.getPixel(0, 0), 0xFFFF0000u);
  // The last pixel of the doubled square: 10 units at scale 2 cover 0 to 19, and (20, 20) is
  // already outside.
  EXPECT_EQ(surface.getPixel(19, 19), 0xFFFF0000u);
  EXPECT_EQ(surface.getPixel(20, 20), 0u);
  // 20 x 20 pixels and nothing more, so no other part of the page has leaked in.
  EXPECT_EQ(coveredPixels(surface), 400);

  // A matrix composes on top: placed at (5, 3) at scale 1.
  Surface moved(40, 40);
  ASSERT_TRUE(doc.renderElement("moved", moved, Matrix::translation(5, 3)));
  EXPECT_EQ(moved.getPixel(4, 3), 0u);
  EXPECT_EQ(moved.getPixel(5, 3), 0xFFFF0000u);
  // The square now covers x 5 to 14 and y 3 to 12, so this is its far corner.
  EXPECT_EQ(moved.getPixel(14, 12), 0xFFFF0000u);
  EXPECT_EQ(coveredPixels(moved), 100);
}

TEST(SvgDocument, ViewBoxAndTransformsMakeTheDocumentMatrix) {
  SvgDocument doc;
  ASSERT_TRUE(doc.loadFile(kFixtures + "viewbox.svg"));
  EXPECT_EQ(doc.size(), (Size{100, 50}));
  // viewBox 10 10 50 25 shown at 100 x 50: scale 2, origin moved by -10 user units.
  EXPECT_EQ(doc.documentMatrix("dot"), (Matrix{2, 0, 0, 2, 20, 20}));
  // The same shape in both systems: 5 x 5 in its own units, 10 x 10 in the document at scale 2,
  // with its origin at 2 * (20 - 10) = 20.
  EXPECT_EQ(doc.layerBounds("dot"), (Rect{20, 20, 10, 10}));
  EXPECT_EQ(doc.elementBounds("dot"), (Rect{0, 0, 5, 5}));

  Surface surface(10, 10);
  ASSERT_TRUE(doc.renderElement("dot", surface, Matrix{}));
  EXPECT_EQ(surface.getPixel(4, 4), 0xFFFF0000u);
  // 5 x 5 pixels, not 10 x 10: renderElement() leaves out the viewBox scale and uses only the
  // matrix it is given.
  EXPECT_EQ(coveredPixels(surface), 25);
}

TEST(SvgDocument, BoundsOfTransformedAndRotatedElements) {
  SvgDocument doc;
  // The svg delimiter is needed because the text holds )" after the transforms, which would end a
  // plain raw string early.
  ASSERT_TRUE(doc.loadString(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">
      <g id="outer" transform="translate(100,40) scale(2)">
        <g id="inner" transform="rotate(90)"><rect id="bar" x="0" y="0" width="30" height="10"/></g>
      </g></svg>)svg"));
  // The inner matrix is applied first, then the outer: rotate(90) is (0, 1, -1, 0), doubled by the
  // scale, and the translation stays (100, 40).
  EXPECT_EQ(doc.documentMatrix("inner"), (Matrix{0, 2, -2, 0, 100, 40}));
  // In the document the bar is 20 wide, 60 tall, left of x = 100.
  const Rect layer = doc.layerBounds("bar");
  // The bar's corner (30, 10) maps to x = 100 - 2 * 10 = 80 and y = 40 + 2 * 30 = 100, while its
  // origin maps to (100, 40). These two corners span the box.
  EXPECT_NEAR(layer.x, 80, 1e-6);
  EXPECT_NEAR(layer.y, 40, 1e-6);
  EXPECT_NEAR(layer.right(), 100, 1e-6);
  EXPECT_NEAR(layer.bottom(), 100, 1e-6);
  // Own coordinates hold at least the bar itself (librsvg's rotated boxes may be looser).
  const Rect own = doc.elementBounds("bar");
  EXPECT_LE(own.x, 1e-6);
  EXPECT_LE(own.y, 1e-6);
  EXPECT_GE(own.right(), 30 - 1e-6);
  EXPECT_GE(own.bottom(), 10 - 1e-6);
  // A loose box is accepted, but no wider than twice the bar's 30.
  EXPECT_LE(own.width, 60);
}

// A damaged file can repeat an id: a group holding a second "root" is measured through its
// own parts, not by going back to the first "root" (found by fuzzing: endless recursion).
TEST(SvgDocument, AGroupHoldingARepeatedIdOfItsAncestorIsMeasuredByItsParts) {
  SvgDocument doc;
  ASSERT_TRUE(doc.loadString(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
      <g id="root"><g id="content">
        <g id="root"><rect x="10" y="20" width="30" height="40"/></g>
      </g></g></svg>)svg"));
  // The group draws nothing itself, so its box is that of the rect inside the second "root": 10 +
  // 30 = 40 on the right and 20 + 40 = 60 at the bottom.
  const Rect box = doc.layerBounds("content");
  EXPECT_NEAR(box.x, 10, 1e-6);
  EXPECT_NEAR(box.y, 20, 1e-6);
  EXPECT_NEAR(box.right(), 40, 1e-6);
  EXPECT_NEAR(box.bottom(), 60, 1e-6);
}

// Measurements are kept per element; loading again (the same ids, other shapes) forgets them.
TEST(SvgDocument, MeasurementsAreKeptUntilTheNextLoad) {
  struct Case {
    const char* shapes;
    Rect bar, group;
  };
  // The group's box is the union of its two rects. In the second case x runs from 50 to 120 and y
  // from 60 to 120, hence 70 x 60.
  const Case cases[] = {
      {R"(<rect id="bar" x="10" y="20" width="30" height="40"/><rect x="0" y="0" width="5" height="5"/>)",
       {10, 20, 30, 40},
       {0, 0, 40, 60}},
      {R"(<rect id="bar" x="50" y="60" width="10" height="10"/><rect x="100" y="100" width="20" height="20"/>)",
       {50, 60, 10, 10},
       {50, 60, 70, 60}},
  };
  // One document serves both cases. Made inside the loop, it would start empty each time and could
  // not show that old measurements are dropped.
  SvgDocument doc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shapes);
    ASSERT_TRUE(doc.loadString(
        std::string(
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200"><g id="group">)") +
        c.shapes + "</g></svg>"));
    // The second round asks for values already measured, which must equal the first answers.
    for (int time = 0; time < 2; ++time) {
      EXPECT_EQ(doc.layerBounds("bar"), c.bar);
      EXPECT_EQ(doc.layerBounds("group"), c.group);
      EXPECT_EQ(doc.elementBounds("bar"), c.bar);
    }
  }
}

// librsvg alone measures a straight line as if its ink reached its user space's origin; a
// button's highlight stroke then made the whole button's hit area start at the origin.
TEST(SvgDocument, StraightLinesAreMeasuredByTheirStrokeOnly) {
  SvgDocument doc;
  ASSERT_TRUE(doc.loadString(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="600" height="400">
      <g transform="translate(300,0)">
        <path id="across" d="M-88 304 H88" stroke="#fff" stroke-width="4"/>
        <line id="down" x1="50" y1="100" x2="50" y2="200" stroke="#fff" stroke-width="6"
              stroke-linecap="round"/>
        <path id="bent" d="M-88 304 H88 V310" stroke="#fff" stroke-width="4" fill="none"/>
      </g></svg>)svg"));
  // Boxes are in document pixels, so the group's 300 is added to x. "across" has flat ends: x from
  // 212 to 388, y 304 give or take half the stroke, 2. The round caps of "down" add 3 at both
  // ends, making 100 into 106. "bent" gains 2 on the right from its vertical stroke and ends at y
  // 310, so it is 178 x 8.
  const struct {
    const char* id;
    Rect ink;
  } cases[] = {
      {"across", {212, 302, 176, 4}},
      {"down", {347, 97, 6, 106}},
      {"bent", {212, 302, 178, 8}},
  };
  for (const auto& c : cases) {
    const Rect box = doc.layerBounds(c.id);
    EXPECT_NEAR(box.x, c.ink.x, 0.5) << c.id;
    EXPECT_NEAR(box.y, c.ink.y, 0.5) << c.id;
    EXPECT_NEAR(box.width, c.ink.width, 0.5) << c.id;
    EXPECT_NEAR(box.height, c.ink.height, 0.5) << c.id;
  }
}

TEST(SvgDocument, EntityColoursSurvive) {
  SvgDocument doc;
  ASSERT_TRUE(doc.loadFile(kFixtures + "entity.svg"));
  Surface whole(40, 40);
  // The colour is checked on both ways of drawing, the whole page and a single element.
  ASSERT_TRUE(doc.renderDocument(whole, 1));
  EXPECT_EQ(whole.getPixel(20, 20), 0xFF00FF00u);
  Surface one(10, 10);
  ASSERT_TRUE(doc.renderElement("swatch", one, Matrix{}));
  EXPECT_EQ(one.getPixel(5, 5), 0xFF00FF00u);
}

TEST(SvgDocument, RenderDocumentScalesFromTheTopLeft) {
  SvgDocument doc;
  ASSERT_TRUE(doc.loadFile(kFixtures + "offset.svg"));
  Surface surface(50, 50);
  ASSERT_TRUE(doc.renderDocument(surface, 0.5));
  EXPECT_EQ(surface.getPixel(5, 5), 0xFF0000FFu);
  // Halved, the red square covers 25 to 30 each way, so (27, 27) is inside it.
  EXPECT_EQ(surface.getPixel(27, 27), 0xFFFF0000u);
  EXPECT_EQ(surface.getPixel(40, 10), 0u);
  // The blue 20 x 20 square shrinks to 10 x 10 and the red 10 x 10 one to 5 x 5.
  EXPECT_EQ(coveredPixels(surface), 100 + 25);
}

TEST(SvgDocument, BrokenInputFailsWithOneLogLine) {
  struct Case {
    const char* file;
    const char* expectedInLog;
  };
  // Two stages of failure: the first file cannot be read at all, the second is read but does not
  // parse.
  const Case cases[] = {
      {"no-such-file.svg", "cannot open"},
      {"malformed.svg", "not valid XML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SvgDocument doc;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(doc.loadFile(kFixtures + c.file));
    // Capturing ends here, so the line count below covers loadFile() alone and not the queries
    // that follow.
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(c.expectedInLog), std::string::npos) << log;
    EXPECT_NE(log.find(c.file), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_TRUE(doc.failed());
    EXPECT_FALSE(doc.loaded());
    EXPECT_EQ(doc.size(), (Size{}));
    EXPECT_FALSE(doc.root());
    Surface surface(10, 10);
    EXPECT_FALSE(doc.renderDocument(surface, 1));
    EXPECT_FALSE(doc.renderElement("open", surface, Matrix{}));
    EXPECT_TRUE(doc.elementBounds("open").empty());
    // The refused draws must leave the surface untouched.
    EXPECT_EQ(coveredPixels(surface), 0);
  }
}

TEST(SvgDocument, NonSvgAndUnknownIdsFailCleanly) {
  SvgDocument notSvg;
  testing::internal::CaptureStderr();
  // This is well-formed XML, so it gets through parsing and has to be refused for its root
  // element. The second argument is the name the log uses for a document that has no file.
  EXPECT_FALSE(notSvg.loadString("<html><body/></html>", "page.html"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("page.html"), std::string::npos);
  EXPECT_TRUE(notSvg.failed());

  SvgDocument doc;
  ASSERT_TRUE(doc.loadFile(kFixtures + "offset.svg"));
  Surface surface(10, 10);
  testing::internal::CaptureStderr();
  // An unknown id fails only this call, with the id in the log; the document stays usable, as the
  // queries below show.
  EXPECT_FALSE(doc.renderElement("nowhere", surface, Matrix{}));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("nowhere"), std::string::npos);
  EXPECT_TRUE(doc.layerBounds("nowhere").empty());
  EXPECT_FALSE(doc.element("nowhere"));
  // A singular matrix draws nothing instead of upsetting cairo.
  EXPECT_FALSE(doc.renderElement("moved", surface, Matrix::scaling(0, 0)));
}

}  // namespace
}  // namespace pimora::platform
