/*
 * Checks how a VectorNode turns named parts of an SVG document into a bitmap, and when that bitmap
 * is kept, redrawn, shared or released. The tests call renderContent with a pixel scale and get a
 * surface plus the dest rectangle it covers in the node's units. renderedScale() tells the scale
 * of the kept bitmap, with 0 for none. Comparing surface or cairo pointers tells reuse from a new
 * drawing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/art/SvgDocument.h"
#include "platform/art/VectorNode.h"

namespace pimora::platform {
namespace {

std::shared_ptr<SvgDocument> offsetDocument() {
  auto doc = std::make_shared<SvgDocument>();
  EXPECT_TRUE(doc->loadFile(PIMORA_TEST_FIXTURES "/art/offset.svg"));
  return doc;
}

TEST(VectorNode, BoundsAreTheDrawingInLocalUnits) {
  const auto doc = offsetDocument();
  // Local coordinates are those inside the group at (50, 50).
  VectorNode node(doc, {"moved"}, doc->documentMatrix("moved"));
  EXPECT_EQ(node.contentBounds(), (Rect{0, 0, 10, 10}));
  const RenderContent content = node.renderContent(3);
  ASSERT_TRUE(content.surface);
  // 10 units at 3 pixels each make 30. The two opposite corner pixels below show that the drawing
  // fills the bitmap without a blank margin.
  EXPECT_EQ(content.surface->width(), 30);
  EXPECT_EQ(content.surface->height(), 30);
  EXPECT_EQ(content.dest, (Rect{0, 0, 10, 10}));
  EXPECT_EQ(content.surface->getPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(content.surface->getPixel(29, 29), 0xFFFF0000u);
}

TEST(VectorNode, RedrawsOnlyWhenTheScaleChangesNoticeably) {
  const auto doc = offsetDocument();
  VectorNode node(doc, {"moved"}, Matrix{});  // in document coordinates
  struct Step {
    double pixelScale;
    double expectedScale;  // the scale of the kept bitmap afterwards
  };
  // Each request is measured against the kept bitmap's scale, not against the previous request:
  // 1.1 is about 8% below the kept 1.2 and 0.54 is 8% above the kept 0.5, so both reuse it, while
  // 1.2 against 1.0 redraws.
  const Step steps[] = {
      {1.0, 1.0}, {1.05, 1.0}, {0.95, 1.0}, {1.2, 1.2}, {1.1, 1.2},
      {0.5, 0.5}, {0.54, 0.5}, {2.0, 2.0},  {2.0, 2.0},
  };
  const Surface* previous = nullptr;
  double previousScale = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.pixelScale);
    const RenderContent content = node.renderContent(step.pixelScale);
    ASSERT_TRUE(content.surface);
    EXPECT_DOUBLE_EQ(node.renderedScale(), step.expectedScale);
    const int side = static_cast<int>(std::ceil(10 * step.expectedScale));
    EXPECT_EQ(content.surface->width(), side);
    if (previous && previousScale == step.expectedScale) {
      EXPECT_EQ(content.surface->cairo(), previous->cairo()) << "kept bitmap reused";
    }
    // The dest keeps the drawing at its place whatever the bitmap's scale.
    EXPECT_NEAR(content.dest.x, 50, 1.0 / step.expectedScale);
    // One bitmap pixel covers 1 / scale units, so rounding to whole pixels may shift an edge by
    // that much: 2 units at scale 0.5.
    EXPECT_NEAR(content.dest.right(), 60, 1.0 / step.expectedScale);
    previous = content.surface;
    previousScale = step.expectedScale;
  }
}

TEST(VectorNode, HugeScalesAreCappedAndEmptyInputDrawsNothing) {
  const auto doc = offsetDocument();
  VectorNode node(doc, {"moved"}, Matrix{});
  // Uncapped, 10 units at scale 1000 would need 10000 pixels a side. The cap lowers the bitmap's
  // resolution, not the area it covers, so dest still ends at 60.
  const RenderContent content = node.renderContent(1000);
  ASSERT_TRUE(content.surface);
  EXPECT_LE(content.surface->width(), VectorNode::kMaxSide + 1);
  EXPECT_NEAR(content.dest.right(), 60, 0.1);
  const Surface* kept = content.surface;
  // Both requests end at the same capped scale, so doubling the request draws nothing new.
  EXPECT_EQ(node.renderContent(2000).surface->cairo(), kept->cairo());

  for (const double bad : {0.0, -1.0, std::nan("")}) EXPECT_FALSE(node.renderContent(bad).surface);
  VectorNode missing(doc, {"nowhere"}, Matrix{});
  EXPECT_TRUE(missing.contentBounds().empty());
  EXPECT_FALSE(missing.renderContent(1).surface);

  node.releasePixels();
  EXPECT_EQ(node.renderedScale(), 0);
  EXPECT_TRUE(node.renderContent(1).surface);
}

TEST(VectorNode, NodesDrawingTheSameShareOneBitmapWhileAnyKeepsIt) {
  const auto doc = offsetDocument();
  VectorNode first(doc, {"moved"}, Matrix{});
  VectorNode second(doc, {"moved"}, Matrix{});
  VectorNode elsewhere(doc, {"moved"}, Matrix::translation(5, 0));
  // The extra id matches nothing in the document, yet this node gets a bitmap of its own below:
  // sharing goes by the ids asked for, not by equal pixels.
  VectorNode other(doc, {"moved", "nowhere"}, Matrix{});
  const Surface* drawn = first.renderContent(2).surface;
  ASSERT_TRUE(drawn);
  EXPECT_EQ(second.renderContent(2).surface, drawn) << "drawn once for both";
  EXPECT_NE(second.renderContent(3).surface, drawn) << "another scale, another bitmap";
  EXPECT_EQ(first.renderContent(2).surface, drawn);
  EXPECT_NE(elsewhere.renderContent(2).surface, drawn);
  EXPECT_NE(other.renderContent(2).surface, drawn);

  // What one node lets go, the others keep.
  VectorNode third(doc, {"moved"}, Matrix{});
  EXPECT_EQ(third.renderContent(2).surface, drawn);
  // second has moved on to scale 3, so from here third alone keeps the bitmap of scale 2.
  first.releasePixels();
  EXPECT_TRUE(first.surface().empty());
  EXPECT_EQ(third.surface().getPixel(10, 10), 0xFFFF0000u);
  third.releasePixels();
  EXPECT_FALSE(third.renderContent(2).surface->empty()) << "drawn again once nobody kept it";
  EXPECT_EQ(third.surface().getPixel(10, 10), 0xFFFF0000u);
}

}  // namespace
}  // namespace pimora::platform
