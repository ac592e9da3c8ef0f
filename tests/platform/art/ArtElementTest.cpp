/*
 * Uses ArtElement to walk, measure and draw parts of an SVG picture. A document is loaded from
 * text, firstGroupOf() gives the entry point, and children are then reached by position. Two
 * coordinate views matter: position() and boundsInParent() include an element's own transform,
 * while render() leaves it out and draws from the element's origin. Lookups that find nothing
 * return an invalid element, which can be asked further questions without a check.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/art/ArtElement.h"
#include "platform/art/SvgDocument.h"

namespace pimora::platform {
namespace {

std::shared_ptr<SvgDocument> loadPicture(const std::string& text) {
  auto doc = std::make_shared<SvgDocument>();
  // The non-fatal check is needed because the fatal kind can't be used in a function that returns
  // a value. After a failed load the document is still returned.
  EXPECT_TRUE(doc->loadString(text, "test"));
  return doc;
}

// Definitions, metadata, comments and text between elements are not children; a rotated
// child's bounds are measured as placed.
constexpr const char* kPicture =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">
  <defs><linearGradient id="g"/></defs>
  <g id="root">
    <title>picture</title>
    <g id="content" transform="translate(5,5)">
      <!-- preview -->
      <g data-name="preview"><rect width="190" height="90" fill="#fff"/></g>
      text between
      <g data-name="region" transform="translate(30,40)">
        <rect width="20" height="10" fill="#f00"/>
        <rect x="20" width="5" height="30" fill="#00f"/>
      </g>
      <rect data-name="bare" transform="translate(100,10)" width="8" height="4" fill="#0f0"/>
      <g data-name="turned" transform="translate(150,20) rotate(90)"><rect width="20" height="10"/></g>
      <metadata/>
      <g data-name="top"/>
    </g>
  </g>
</svg>)svg";

TEST(ArtElement, ReadsChildrenByPositionSkippingWhatDoesNotDraw) {
  const auto doc = loadPicture(kPicture);
  const ArtElement root = ArtElement::firstGroupOf(doc);
  ASSERT_TRUE(root.valid());
  EXPECT_EQ(root.name(), "root");
  EXPECT_EQ(root.numChildren(), 1);
  const ArtElement content = root.firstGroupChild();
  EXPECT_EQ(content.name(), "content");
  // The comment, the loose text and the metadata element are skipped, but the empty group "top"
  // counts, so positions run from 0 to 4.
  ASSERT_EQ(content.numChildren(), 5);
  const char* names[] = {"preview", "region", "bare", "turned", "top"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(content.childAt(i).name(), names[i]);
  EXPECT_FALSE(content.childAt(5).valid());
  EXPECT_FALSE(content.childAt(-1).valid());
  EXPECT_EQ(content.childAt(1).numChildren(), 2);
  EXPECT_EQ(content.childAt(2).numChildren(), 0);
  EXPECT_EQ(content.childAt(4).numChildren(), 0);
}

TEST(ArtElement, PlacesAndMeasuresChildrenInTheirParentsCoordinates) {
  const auto doc = loadPicture(kPicture);
  const ArtElement content = ArtElement::firstGroupOf(doc).firstGroupChild();
  const ArtElement region = content.childAt(1);
  EXPECT_EQ(region.position(), (Point{30, 40}));
  // The region's two rectangles span 0 to 25 across and 0 to 30 down together; its translation
  // moves that to (30, 40).
  const Rect bounds = region.boundsInParent();
  EXPECT_NEAR(bounds.x, 30, 1e-6);
  EXPECT_NEAR(bounds.y, 40, 1e-6);
  EXPECT_NEAR(bounds.width, 25, 1e-6);
  EXPECT_NEAR(bounds.height, 30, 1e-6);
  EXPECT_NEAR(content.ownBounds().width, 190, 1e-6);
  EXPECT_EQ(content.childAt(2).position(), (Point{100, 10}));
  // Rotating by 90 degrees turns the 20x10 rectangle into one from -10 to 0 across and 0 to 20
  // down. Moved by (150, 20), it starts at x = 140 and measures 10x20.
  const Rect turned = content.childAt(3).boundsInParent();
  EXPECT_NEAR(turned.x, 140, 1e-6);
  EXPECT_NEAR(turned.width, 10, 1e-6);
  EXPECT_NEAR(turned.height, 20, 1e-6);
  EXPECT_TRUE(content.childAt(4).boundsInParent().empty());
}

TEST(ArtElement, RendersInItsOwnCoordinatesAtAScaleFromTheOrigin) {
  const auto doc = loadPicture(kPicture);
  const ArtElement content = ArtElement::firstGroupOf(doc).firstGroupChild();
  // The region's first child only, at scale 2: its placement is not applied.
  Surface shape(60, 30);
  // At scale 2 the 20x10 rectangle covers 40x20 pixels, so (39, 19) is its last corner. The pixel
  // at (41, 5) would be blue if the sibling rectangle were drawn as well; it must stay empty.
  ASSERT_TRUE(content.childAt(1).childAt(0).render(shape, 2));
  EXPECT_EQ(shape.getPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(shape.getPixel(39, 19), 0xFFFF0000u);
  EXPECT_EQ(shape.getPixel(41, 5), 0u);
  EXPECT_EQ(shape.getPixel(5, 21), 0u);
  // A bare element draws at its own origin too, cut at the surface's edges.
  Surface bare(4, 4);
  ASSERT_TRUE(content.childAt(2).render(bare, 1));
  EXPECT_EQ(bare.getPixel(3, 3), 0xFF00FF00u);
  EXPECT_FALSE(ArtElement().render(bare, 1));
  // A scale of 0 is refused with false, as is an invalid element.
  EXPECT_FALSE(content.childAt(2).render(bare, 0));
}

// A default element, a null document, a document never loaded and a picture without a group all
// lead to the same invalid state. Its count is 0, its bounds and name are empty, and its children
// are invalid in turn.
TEST(ArtElement, InvalidElementsAnswerEmpty) {
  const ArtElement none;
  EXPECT_FALSE(none.valid());
  EXPECT_EQ(none.numChildren(), 0);
  EXPECT_FALSE(none.childAt(0).valid());
  EXPECT_TRUE(none.boundsInParent().empty());
  EXPECT_EQ(none.name(), "");
  EXPECT_FALSE(ArtElement::firstGroupOf(nullptr).valid());
  EXPECT_FALSE(ArtElement::firstGroupOf(std::make_shared<SvgDocument>()).valid());
  const auto noGroup = loadPicture(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)");
  EXPECT_FALSE(ArtElement::firstGroupOf(noGroup).valid());
}

}  // namespace
}  // namespace pimora::platform
