#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/art/ArtLoader.h"
#include "platform/art/SvgDocument.h"
#include "platform/art/VectorNode.h"
#include "platform/display/Renderer.h"
#include "platform/text/TextField.h"

namespace pimora::platform {
namespace {

const std::string kFixtures = PIMORA_TEST_FIXTURES "/art/";

std::shared_ptr<SvgDocument> loadFixture(const std::string& file) {
  auto doc = std::make_shared<SvgDocument>();
  EXPECT_TRUE(doc->loadFile(kFixtures + file)) << file;
  return doc;
}

/// Pixels whose channels differ from the other surface's by more than `tolerance`,
/// outside the `skip` rectangle.
int differingPixels(const Surface& a, const Surface& b, int tolerance, Rect skip = {}) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (skip.contains(Point{x + 0.5, y + 0.5})) continue;
      const std::uint32_t p = a.getPixel(x, y), q = b.getPixel(x, y);
      for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                     static_cast<int>((q >> shift) & 0xFF)) > tolerance) {
          ++n;
          break;
        }
      }
    }
  }
  return n;
}

Surface renderTree(DisplayObject& node, int width, int height, double scale) {
  Surface out(width, height);
  Renderer renderer;
  renderer.renderNode(node, out, Matrix::scaling(scale, scale));
  return out;
}

ClipPtr childClip(const Container& parent, std::string_view name) {
  return std::dynamic_pointer_cast<Clip>(parent.getChildByName(name));
}

TEST(ArtLoader, BuildsNamedChildrenInDocumentOrder) {
  const auto doc = loadFixture("piece.svg");
  const ClipPtr piece = ArtLoader(doc).loadDocument("Piece");
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->name(), "Piece");
  struct Expected {
    const char* name;
    bool leaf;
  };
  // The gradient in <defs> draws nothing; the last rect and the half-transparent
  // unnamed group form one leaf.
  const Expected expected[] = {{"", true},        {"body", false},      {"ringFilling", false},
                               {"switch", false}, {"label_tfd", false}, {"", false},
                               {"", true}};
  ASSERT_EQ(piece->numChildren(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < piece->numChildren(); ++i) {
    SCOPED_TRACE(i);
    const DisplayObjectPtr child = piece->getChildAt(i);
    EXPECT_EQ(child->name(), expected[i].name);
    EXPECT_EQ(std::dynamic_pointer_cast<VectorNode>(child) != nullptr, expected[i].leaf);
  }
  const auto lastLeaf = std::dynamic_pointer_cast<VectorNode>(piece->getChildAt(6));
  EXPECT_EQ(lastLeaf->ids().size(), 2u);

  // Names repeat in different branches; data-name wins over id.
  const ClipPtr body = childClip(*piece, "body");
  const ClipPtr ring = childClip(*piece, "ringFilling");
  ASSERT_TRUE(body && ring);
  const DisplayObjectPtr bodyBkgn = body->getChildByName("bkgn");
  const DisplayObjectPtr ringBkgn = ring->getChildByName("bkgn");
  ASSERT_TRUE(bodyBkgn && ringBkgn);
  EXPECT_NE(bodyBkgn, ringBkgn);
  EXPECT_FALSE(piece->getChildByName("ringFillingId"));
  // body: the named bkgn, then its unnamed path as a leaf.
  ASSERT_EQ(body->numChildren(), 2);
  EXPECT_TRUE(std::dynamic_pointer_cast<VectorNode>(body->getChildAt(1)));

  // A named group inside an unnamed one keeps its unnamed parent node.
  const auto holder = std::dynamic_pointer_cast<Container>(piece->getChildAt(5));
  ASSERT_TRUE(holder);
  const DisplayObjectPtr deep = holder->getChildByName("deep");
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->x(), 60);
  EXPECT_EQ(deep->y(), 80);
}

TEST(ArtLoader, TransformsBecomeNodeProperties) {
  const auto doc = loadFixture("piece.svg");
  const ClipPtr piece = ArtLoader(doc).loadDocument("Piece");
  struct Case {
    const char* name;
    double x, y, scaleX, scaleY, rotation;
  };
  const Case cases[] = {
      {"body", 20, 10, 1, 1, 0},
      {"ringFilling", 100, 50, 2, 2, 90},
      {"switch", 150, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DisplayObjectPtr node = piece->getChildByName(c.name);
    ASSERT_TRUE(node);
    EXPECT_NEAR(node->x(), c.x, 1e-9);
    EXPECT_NEAR(node->y(), c.y, 1e-9);
    EXPECT_NEAR(node->scaleX(), c.scaleX, 1e-9);
    EXPECT_NEAR(node->scaleY(), c.scaleY, 1e-9);
    EXPECT_NEAR(node->rotation(), c.rotation, 1e-9);
  }
  // Leaves measure in their parent's units: body's circle is 40 x 40 at body's origin.
  const DisplayObjectPtr bkgn = childClip(*piece, "body")->getChildByName("bkgn");
  const Rect bounds = bkgn->getBounds(piece.get());
  EXPECT_NEAR(bounds.x, 20, 0.5);
  EXPECT_NEAR(bounds.y, 10, 0.5);
  EXPECT_NEAR(bounds.width, 40, 0.5);
  EXPECT_NEAR(bounds.height, 40, 0.5);
  // The text field sits with its first baseline on the element's (10, 90) and
  // keeps the element's fill-opacity.
  const auto label = std::dynamic_pointer_cast<TextField>(piece->getChildByName("label_tfd"));
  ASSERT_TRUE(label);
  EXPECT_NEAR(label->x(), 10, 1e-9);
  EXPECT_NEAR(label->y() + label->baseline(), 90, 1e-9);
  EXPECT_EQ(label->alpha(), 0);
  EXPECT_EQ(label->text(), "label");
  EXPECT_EQ(label->format().size, 12);
}

TEST(ArtLoader, NamedTextBecomesATextField) {
  const auto doc = loadFixture("text.svg");
  const ClipPtr piece = ArtLoader(doc).loadDocument("Texts");
  ASSERT_TRUE(piece);
  struct Case {
    const char* name;
    const char* text;
    double size;
    std::uint32_t color;
    bool bold;
    AutoSize origin;
    TextAlign align;
    double baselineY;
  };
  const Case cases[] = {
      {"leftTfd", "Left", 30, 0xFF0000, false, AutoSize::Left, TextAlign::Left, 40},
      {"centerTfd", "Middle", 30, 0x00FF00, false, AutoSize::Center, TextAlign::Center, 100},
      {"rightTfd", "Right side", 20, 0x0000FF, true, AutoSize::Right, TextAlign::Right, 170},
  };
  const double anchorX = 150;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The right-hand text sits in its unnamed group's node, at that node's origin.
    const auto group = std::dynamic_pointer_cast<Container>(piece->getChildAt(2));
    ASSERT_TRUE(group);
    DisplayObjectPtr node = piece->getChildByName(c.name);
    if (!node) node = group->getChildByName(c.name);
    const auto field = std::dynamic_pointer_cast<TextField>(node);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(field->format().size, c.size);
    EXPECT_EQ(field->format().color, c.color);
    EXPECT_EQ(field->format().bold, c.bold);
    EXPECT_EQ(field->autoSize(), c.origin);
    EXPECT_EQ(field->format().align, c.align);
    EXPECT_NEAR(field->x(), anchorX, 1e-9);
    EXPECT_NEAR(field->y() + field->baseline(), c.baselineY, 1e-9);
  }

  // Drawn: each text lies right of, around, or left of x = 150 in its colour.
  const Surface out = renderTree(*piece, 300, 200, 1);
  struct Band {
    int top, bottom;
    std::uint32_t color;
    AutoSize origin;
  };
  const Band bands[] = {{10, 48, 0xFF0000, AutoSize::Left},
                        {70, 108, 0x00FF00, AutoSize::Center},
                        {148, 176, 0x0000FF, AutoSize::Right}};
  for (const Band& b : bands) {
    SCOPED_TRACE(b.top);
    int left = 300, right = -1;
    std::uint32_t strongest = 0;
    for (int y = b.top; y < b.bottom; ++y) {
      for (int x = 0; x < 300; ++x) {
        const std::uint32_t p = out.getPixel(x, y);
        if ((p >> 24) < 0x80) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        if ((p >> 24) > (strongest >> 24)) strongest = p;
      }
    }
    ASSERT_GE(right, 0);
    EXPECT_EQ(strongest & 0xFFFFFF, b.color) << std::hex << strongest;
    if (b.origin == AutoSize::Left) {
      EXPECT_GE(left, 150);
      EXPECT_LT(left, 158);
    } else if (b.origin == AutoSize::Center) {
      EXPECT_NEAR((left + right) / 2.0, 150, 4);
    } else {
      EXPECT_LE(right, 150);
      EXPECT_GT(right, 142);
    }
  }
  // Unnamed text stays part of the drawing.
  EXPECT_EQ(piece->numChildren(), 4);
  EXPECT_TRUE(std::dynamic_pointer_cast<VectorNode>(piece->getChildAt(3)));
}

TEST(ArtLoader, FramesGroupShowsOneFrameAtATime) {
  const auto doc = loadFixture("piece.svg");
  const ClipPtr piece = ArtLoader(doc).loadDocument("Piece");
  const ClipPtr toggle = childClip(*piece, "switch");
  ASSERT_TRUE(toggle);
  EXPECT_EQ(toggle->totalFrames(), 2);
  EXPECT_EQ(toggle->currentFrame(), 1);
  EXPECT_EQ(toggle->currentLabel(), "on");
  // The disc under the frames is permanent, then the shown frame.
  ASSERT_EQ(toggle->numChildren(), 2);
  EXPECT_TRUE(std::dynamic_pointer_cast<VectorNode>(toggle->getChildAt(0)));
  EXPECT_EQ(toggle->getChildAt(1)->name(), "on");

  // Pixels follow the frame: green for "on", magenta for "off".
  const Surface onPixels = renderTree(*piece, 200, 100, 1);
  EXPECT_EQ(onPixels.getPixel(175, 25), 0xFF00FF00u);
  EXPECT_EQ(onPixels.getPixel(152, 25), 0xFF0B2732u);

  EXPECT_TRUE(toggle->gotoAndStop("off"));
  EXPECT_EQ(toggle->currentFrame(), 2);
  EXPECT_FALSE(toggle->getChildByName("on"));
  EXPECT_TRUE(toggle->getChildByName("off"));
  EXPECT_EQ(renderTree(*piece, 200, 100, 1).getPixel(175, 25), 0xFFFF00FFu);

  EXPECT_FALSE(toggle->gotoAndStop("missing"));
  EXPECT_EQ(toggle->currentFrame(), 2);
  EXPECT_TRUE(toggle->gotoAndStop("on"));
  EXPECT_EQ(toggle->currentLabel(), "on");
}

TEST(ArtLoader, FramesOnTheRootMakeThePieceItselfTheSwitch) {
  const auto doc = loadFixture("rootframes.svg");
  const ClipPtr piece = ArtLoader(doc).loadDocument("Toggle");
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->name(), "Toggle");
  ASSERT_EQ(piece->totalFrames(), 2);
  EXPECT_EQ(piece->currentLabel(), "on");
  // The disc and the label stay under the shown frame.
  ASSERT_EQ(piece->numChildren(), 3);
  EXPECT_TRUE(std::dynamic_pointer_cast<VectorNode>(piece->getChildAt(0)));
  const auto label = std::dynamic_pointer_cast<TextField>(piece->getChildByName("label_tfd"));
  ASSERT_TRUE(label);
  // The viewBox halves everything: the label's origin and size too.
  EXPECT_DOUBLE_EQ(label->x(), 75);
  EXPECT_DOUBLE_EQ(label->scaleX(), 0.5);
  // Frames sit inside the viewBox mapping: the square covers 15..35 of the 100 x 50 piece.
  const DisplayObjectPtr on = piece->getChildAt(2);
  EXPECT_EQ(on->name(), "on");
  EXPECT_DOUBLE_EQ(on->x(), 15);
  EXPECT_DOUBLE_EQ(on->scaleX(), 0.5);
  EXPECT_EQ(renderTree(*piece, 100, 50, 1).getPixel(25, 25), 0xFF00FF00u);
  EXPECT_TRUE(piece->gotoAndStop("off"));
  EXPECT_EQ(piece->currentFrame(), 2);
  EXPECT_EQ(renderTree(*piece, 100, 50, 1).getPixel(25, 25), 0xFFFF00FFu);
  EXPECT_EQ(renderTree(*piece, 100, 50, 1).getPixel(6, 25), 0xFF0B2732u);
}

TEST(ArtLoader, LoadedTreeDrawsLikeTheDocument) {
  const auto doc = loadFixture("piece.svg");
  const ClipPtr piece = ArtLoader(doc).loadDocument("Piece");
  struct Case {
    double scale;
    int tolerance;  // per channel
  };
  // At 0.75 some nodes sit between device pixels, so their bitmaps are
  // resampled and hard edges soften by up to half a pixel.
  const Case cases[] = {{1.0, 2}, {2.0, 2}, {0.75, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    const int w = static_cast<int>(std::ceil(200 * c.scale));
    const int h = static_cast<int>(std::ceil(100 * c.scale));
    Surface expected(w, h);
    ASSERT_TRUE(doc->renderDocument(expected, c.scale));
    const Surface actual = renderTree(*piece, w, h, c.scale);
    // The document shows every frame of the switch, the tree only the first.
    const Rect frames{165 * c.scale, 15 * c.scale, 20 * c.scale, 20 * c.scale};
    EXPECT_GT(differingPixels(actual, expected, 24), 0);
    EXPECT_EQ(differingPixels(actual, expected, c.tolerance, frames), 0);
    // Spot checks: the white disc in body and the red square of the ring.
    EXPECT_EQ(actual.getPixel(static_cast<int>(40 * c.scale), static_cast<int>(30 * c.scale)),
              0xFFFFFFFFu);
    EXPECT_EQ(actual.getPixel(static_cast<int>(90 * c.scale), static_cast<int>(60 * c.scale)),
              0xFFFF0000u);
  }
}

TEST(ArtLoader, SkewedGroupIsDrawnWhole) {
  const auto doc = loadFixture("skewed.svg");
  testing::internal::CaptureStderr();
  const ClipPtr piece = ArtLoader(doc).loadDocument("Skewed");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("skews"), std::string::npos);
  ASSERT_TRUE(piece);
  const ClipPtr slanted = childClip(*piece, "slanted");
  ASSERT_TRUE(slanted);
  EXPECT_EQ(slanted->x(), 0);
  ASSERT_EQ(slanted->numChildren(), 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<VectorNode>(slanted->getChildAt(0)));
  EXPECT_FALSE(slanted->getChildByName("part"));
  Surface expected(60, 40);
  ASSERT_TRUE(doc->renderDocument(expected, 1));
  EXPECT_EQ(differingPixels(renderTree(*piece, 60, 40, 1), expected, 2), 0);
}

TEST(ArtLoader, PictureArtRootAndRegionsInTheirOwnCoordinates) {
  const auto doc = loadFixture("picture.svg");
  const ArtLoader loader(doc);
  EXPECT_EQ(SvgDocument::idOf(loader.firstGroup()), "root");
  const ClipPtr root = loader.loadArtRoot();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name(), "root");
  const ClipPtr content = childClip(*root, "content");
  ASSERT_TRUE(content);
  ASSERT_EQ(content->numChildren(), 4);
  const char* names[] = {"preview", "left", "right", "top"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(content->getChildAt(i)->name(), names[i]);
  EXPECT_EQ(content->getChildAt(2)->x(), 60);
  EXPECT_EQ(content->getChildAt(2)->y(), 20);
  EXPECT_EQ(std::dynamic_pointer_cast<Container>(content->getChildAt(3))->numChildren(), 0);

  // A region's artwork is its first child, drawn from (0, 0) in its own coordinates.
  const pugi::xml_node right = doc->xml().select_node("//*[@data-name='right']").node();
  const std::string artwork(SvgDocument::idOf(right.first_child()));
  Surface region(30, 40);
  ASSERT_TRUE(doc->renderElement(artwork, region, Matrix{}));
  EXPECT_EQ(region.getPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(region.getPixel(29, 39), 0xFF0000FFu);
  EXPECT_EQ(doc->elementBounds(artwork), (Rect{0, 0, 30, 40}));

  // An empty document or a null element gives no tree.
  EXPECT_FALSE(loader.loadElement(pugi::xml_node()));
  EXPECT_FALSE(ArtLoader(std::make_shared<SvgDocument>()).loadDocument("x"));
}

}  // namespace
}  // namespace pimora::platform
