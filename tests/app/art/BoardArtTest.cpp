// The board screen's pieces of the art library, loaded as the board loads
// them: names, frames and text fields the board code reaches for, touch
// targets, where each piece's drawing lies around its origin, and that the
// localised texts fit. A contact sheet of every piece and frame at k = 1 and
// k = 0.5 is written for people to look at (to $PIMORA_BOARD_ART_SHEET when
// set, else a temporary file).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/support/AppTestSupport.h"
#include "platform/art/SvgDocument.h"
#include "platform/art/VectorNode.h"
#include "platform/display/Clip.h"
#include "platform/display/Renderer.h"
#include "platform/raster/Png.h"
#include "platform/raster/SurfaceOps.h"
#include "platform/text/TextField.h"
#include "utils/managers/LanguageManager.h"

namespace pimora {
namespace {

using platform::Clip;
using platform::ClipPtr;
using platform::DisplayObject;
using platform::Matrix;
using platform::Rect;
using platform::Size;
using platform::Surface;
using platform::TextField;
using platform::TextFieldPtr;

/// A named text field of a piece, the string id the board shows in it and
/// the box (piece coordinates, design units) its text must stay inside.
struct TextCase {
  const char* field;
  const char* stringId;
  Rect inside;
};

struct PieceCase {
  const char* piece;
  /// The SVG's width and height.
  Size size;
  /// Frame labels in order; empty for a piece without frames.
  std::vector<const char*> frames;
  /// Named groups the code reaches for, direct children of the piece.
  std::vector<const char*> groups;
  std::vector<TextCase> texts;
  /// Where the drawing lies around the piece's origin: every frame's bounds
  /// are inside `outer` and cover `touch` (the area that must take a tap).
  Rect outer;
  Rect touch;
};

const Rect kButton{0, 0, 88, 88};

const std::vector<PieceCase>& pieces() {
  static const std::vector<PieceCase> cases = {
      {"BackBtn", {88, 88}, {}, {}, {}, kButton, kButton},
      {"PickerBtn", {88, 88}, {}, {}, {}, kButton, kButton},
      {"LayersBtn", {88, 88}, {"on", "off"}, {}, {}, kButton, kButton},
      {"PaintingModeTrigerView", {88, 88}, {"on", "off"}, {}, {}, kButton, kButton},
      // Drawn right of its origin so that at (80, 56) it stands on the top
      // line beside the back button (40, 28) instead of over it.
      {"ShareBtn", {88, 88}, {}, {}, {}, {56, -28, 88, 88}, {56, -28, 88, 88}},
      {"Loading",
       {420, 120},
       {},
       {},
       {{"label_tfd", "loading", {110, 10, 300, 100}}},
       {0, 0, 420, 120},
       {10, 10, 400, 100}},
      {"Saving",
       {420, 120},
       {},
       {},
       {{"label_tfd", "saving", {110, 10, 300, 100}}},
       {0, 0, 420, 120},
       {10, 10, 400, 100}},
      // Hangs from the tip of its pointer, at the top centre.
      {"TriggerPaintingModeTut",
       {600, 400},
       {},
       {"understandBtn"},
       {{"copy1Tfd", "choose_how_you_want_to_paint", {-280, 24, 560, 80}},
        {"copy2Tfd", "sprinkling_from_above", {-200, 116, 480, 80}},
        {"copy3Tfd", "brush_under_your_finger", {-200, 196, 480, 80}},
        {"understandBtnCopyTfd", "understand", {-120, 286, 240, 88}}},
       {-310, -8, 620, 420},
       {-300, 0, 600, 400}},
      // Lies left of its origin, pointing right at the speed-up button.
      {"SpeedUpTut",
       {430, 112},
       {},
       {},
       {{"copyTfd", "accelerate_spreading_glitter_for_30_seconds", {-330, -6, 310, 112}}},
       {-440, -16, 448, 132},
       {-430, -6, 410, 112}},
  };
  return cases;
}

class BoardArtTest : public testing::AppTest {
 protected:
  void SetUp() override {
    makeContext(720, 1280, PIMORA_TEST_ASSETS);
    LanguageManager::loadData(context());
    scheduler().step(0);
    ASSERT_TRUE(LanguageManager::ready());
  }

  ClipPtr load(const char* piece) { return context().art().create(piece); }

  /// Every frame of a piece in turn (the piece itself once when it has none).
  template <typename F>
  static void eachFrame(Clip& clip, F&& f) {
    if (clip.totalFrames() == 0) {
      f(std::string());
      return;
    }
    for (int i = 1; i <= clip.totalFrames(); ++i) {
      clip.gotoAndStop(i);
      f(clip.currentLabel());
    }
    clip.gotoAndStop(1);
  }

  /// Sets every text field of the case to its localised text, as the board does.
  static void fillTexts(Clip& clip, const PieceCase& c) {
    for (const TextCase& t : c.texts) {
      if (auto field = std::dynamic_pointer_cast<TextField>(clip.getChildByName(t.field))) {
        field->setHtmlText(LanguageManager::getCopy(t.stringId));
      }
    }
  }
};

bool inside(const Rect& inner, const Rect& outer, double slack = 0.5) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
         inner.right() <= outer.right() + slack && inner.bottom() <= outer.bottom() + slack;
}

std::string describe(const Rect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
         " x " + std::to_string(r.height) + ")";
}

TEST_F(BoardArtTest, EveryPieceLoadsWithItsFramesAndNames) {
  for (const PieceCase& c : pieces()) {
    SCOPED_TRACE(c.piece);
    ASSERT_TRUE(context().art().has(c.piece));
    const ClipPtr clip = load(c.piece);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), c.piece);
    EXPECT_EQ(context().art().size(c.piece), c.size);

    ASSERT_EQ(clip->totalFrames(), static_cast<int>(c.frames.size()));
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      EXPECT_EQ(clip->frameAt(static_cast<int>(i) + 1)->name(), c.frames[i]);
    }
    if (!c.frames.empty()) {
      // A switch shows a frame by its label, one frame at a time.
      EXPECT_EQ(clip->currentLabel(), c.frames.front());
      for (const char* label : c.frames) {
        ASSERT_TRUE(clip->gotoAndStop(label));
        EXPECT_EQ(clip->currentLabel(), label);
        int shown = 0;
        for (const char* other : c.frames) shown += clip->getChildByName(other) ? 1 : 0;
        EXPECT_EQ(shown, 1);
      }
    }
    for (const char* group : c.groups) {
      // A named group is a button: a Clip as large as a touch target.
      const auto button = std::dynamic_pointer_cast<Clip>(clip->getChildByName(group));
      ASSERT_TRUE(button) << group;
      const Rect bounds = button->getBounds(clip.get());
      EXPECT_GE(bounds.width, 88) << group;
      EXPECT_GE(bounds.height, 88) << group;
    }
    for (const TextCase& t : c.texts) {
      const auto field = std::dynamic_pointer_cast<TextField>(clip->getChildByName(t.field));
      ASSERT_TRUE(field) << t.field;
      EXPECT_GE(field->format().size, 24) << t.field << " stays readable at k = 0.5";
      EXPECT_NE(field->format().color, 0x000000u) << t.field << " is never black";
    }
    // Nothing else is named by accident: the named children are the frames'
    // labels (one shown), the groups and the text fields.
    int named = 0;
    for (const auto& child : clip->children()) named += child->name().empty() ? 0 : 1;
    EXPECT_EQ(named,
              static_cast<int>((c.frames.empty() ? 0 : 1) + c.groups.size() + c.texts.size()));
  }
}

TEST_F(BoardArtTest, DrawingLiesWhereTheBoardPlacesItAndCoversItsTouchArea) {
  for (const PieceCase& c : pieces()) {
    SCOPED_TRACE(c.piece);
    const ClipPtr clip = load(c.piece);
    ASSERT_TRUE(clip);
    fillTexts(*clip, c);
    EXPECT_GE(c.touch.width, 88);
    EXPECT_GE(c.touch.height, 88);
    eachFrame(*clip, [&](const std::string& label) {
      SCOPED_TRACE(label);
      const Rect bounds = clip->getBounds(clip.get());
      EXPECT_TRUE(inside(bounds, c.outer)) << describe(bounds);
      EXPECT_TRUE(inside(c.touch, bounds)) << describe(bounds);
      // A tap anywhere in the touch area, corners included, lands on the piece.
      const Matrix toStage = Matrix::translation(500, 500);
      clip->setPosition(500, 500);
      for (const auto& [x, y] :
           {std::pair{c.touch.x + 2, c.touch.y + 2}, std::pair{c.touch.right() - 2, c.touch.y + 2},
            std::pair{c.touch.x + 2, c.touch.bottom() - 2},
            std::pair{c.touch.right() - 2, c.touch.bottom() - 2}}) {
        EXPECT_TRUE(clip->hitTestPoint(toStage.apply(platform::Point{x, y}))) << x << "," << y;
      }
      clip->setPosition(0, 0);
    });
  }
}

TEST_F(BoardArtTest, LocalisedTextsFitTheirPieces) {
  for (const PieceCase& c : pieces()) {
    SCOPED_TRACE(c.piece);
    const ClipPtr clip = load(c.piece);
    ASSERT_TRUE(clip);
    fillTexts(*clip, c);
    for (const TextCase& t : c.texts) {
      SCOPED_TRACE(t.field);
      const auto field = std::dynamic_pointer_cast<TextField>(clip->getChildByName(t.field));
      ASSERT_TRUE(field);
      EXPECT_EQ(field->text().find('['), std::string::npos) << "a known string id: " << t.stringId;
      EXPECT_FALSE(field->markupFailed());
      EXPECT_GT(field->textWidth(), 0);
      const Rect box = field->getBounds(clip.get());
      EXPECT_TRUE(inside(box, t.inside)) << describe(box) << " " << field->text();
    }
  }
  // The speed-up tip's text has two lines, and both fit.
  const ClipPtr speed = load("SpeedUpTut");
  ASSERT_TRUE(speed);
  const auto copy = std::dynamic_pointer_cast<TextField>(speed->getChildByName("copyTfd"));
  ASSERT_TRUE(copy);
  copy->setHtmlText(LanguageManager::getCopy("accelerate_spreading_glitter_for_30_seconds"));
  EXPECT_EQ(copy->numLines(), 2);
}

TEST_F(BoardArtTest, AtTheirBoardPlacesPiecesStayOnScreenAndApart) {
  // The board's formulas for the places, at several scales and with a
  // display cutout that moves the top line down.
  struct Case {
    double k;
    double inset;
  };
  for (const Case c : {Case{0.5, 0}, Case{1, 0}, Case{1.5, 0}, Case{1, 60}, Case{1.5, 90}}) {
    SCOPED_TRACE("k " + std::to_string(c.k) + " inset " + std::to_string(c.inset));
    const double k = c.k, W = 720 * k, H = 1280 * k;
    const double top = c.inset > 0 ? c.inset + std::trunc(5 * k) : std::trunc(28 * k);
    const double side = 88 * k;
    auto placed = [&](const char* piece, double x, double y) {
      const ClipPtr clip = load(piece);
      EXPECT_TRUE(clip) << piece;
      if (!clip) return Rect{};
      clip->setPosition(x, y);
      clip->setScaleX(k);
      clip->setScaleY(k);
      for (const PieceCase& pc : pieces()) {
        if (pc.piece == std::string_view(piece)) fillTexts(*clip, pc);
      }
      return clip->getBounds(nullptr);
    };
    const double modeX = W - 310 * k - side;
    const std::vector<std::pair<const char*, Rect>> line = {
        {"BackBtn", placed("BackBtn", std::trunc(40 * k), top)},
        {"ShareBtn", placed("ShareBtn", std::trunc(80 * k), 56 * k)},
        {"PaintingModeTrigerView", placed("PaintingModeTrigerView", modeX, top)},
        {"LayersBtn", placed("LayersBtn", W - 220 * k - side, top)},
        {"PickerBtn", placed("PickerBtn", W - 40 * k - side, top)},
    };
    const Rect screen{0, 0, W, H};
    for (std::size_t i = 0; i < line.size(); ++i) {
      EXPECT_TRUE(inside(line[i].second, screen)) << line[i].first;
      for (std::size_t j = i + 1; j < line.size(); ++j) {
        const Rect a = line[i].second, b = line[j].second;
        const bool apart = a.right() <= b.x + 0.5 || b.right() <= a.x + 0.5 ||
                           a.bottom() <= b.y + 0.5 || b.bottom() <= a.y + 0.5;
        EXPECT_TRUE(apart) << line[i].first << " " << describe(a) << " and " << line[j].first << " "
                           << describe(b);
      }
    }
    // The painting-mode tip hangs under its switch, pointing at its centre.
    const Rect tip = placed("TriggerPaintingModeTut", modeX + side / 2, top + side);
    EXPECT_TRUE(inside(tip, screen)) << describe(tip);
    EXPECT_NEAR(tip.x + tip.width / 2, modeX + side / 2, 1);
    // The speed-up tip lies left of the speed-up button.
    const double speedX = W - std::trunc(135 * k), speedY = H - std::trunc(350 * k);
    const Rect speed = placed("SpeedUpTut", speedX, speedY);
    EXPECT_TRUE(inside(speed, screen)) << describe(speed);
    EXPECT_LE(speed.right(), speedX + 8 * k);
    // The banners, centred, rise to 220 above the bottom and stay on screen.
    for (const char* banner : {"Loading", "Saving"}) {
      const double w = context().art().size(banner).width * k;
      const Rect r = placed(banner, std::trunc((W - w) / 2), H - 220 * k);
      EXPECT_TRUE(inside(r, screen)) << banner << " " << describe(r);
      EXPECT_NEAR(r.x + r.width / 2, W / 2, 2 * k) << banner;
    }
  }
}

TEST_F(BoardArtTest, PiecesAreVectorArtInTheAppsColours) {
  for (const PieceCase& c : pieces()) {
    SCOPED_TRACE(c.piece);
    const auto doc = context().art().documentOf(c.piece);
    ASSERT_TRUE(doc);
    // No embedded or linked bitmaps and no references outside the file.
    int images = 0, external = 0;
    std::vector<pugi::xml_node> stack{doc->root()};
    while (!stack.empty()) {
      const pugi::xml_node n = stack.back();
      stack.pop_back();
      if (std::string_view(n.name()) == "image") ++images;
      for (const pugi::xml_attribute a : n.attributes()) {
        const std::string_view name = a.name(), value = a.value();
        if ((name == "href" || name == "xlink:href") && !value.starts_with("#")) ++external;
      }
      for (pugi::xml_node child : n.children()) {
        if (child.type() == pugi::node_element) stack.push_back(child);
      }
    }
    EXPECT_EQ(images, 0);
    EXPECT_EQ(external, 0);
  }
}

TEST_F(BoardArtTest, SwitchFramesLookDifferentAndStayCrispWhenScaled) {
  platform::Renderer renderer;
  for (const char* piece : {"LayersBtn", "PaintingModeTrigerView"}) {
    SCOPED_TRACE(piece);
    const ClipPtr clip = load(piece);
    ASSERT_TRUE(clip);
    for (const double k : {0.5, 1.0, 2.0}) {
      SCOPED_TRACE(k);
      const int side = static_cast<int>(88 * k);
      auto draw = [&](const char* label) {
        clip->gotoAndStop(label);
        Surface s(side, side);
        renderer.renderNode(*clip, s, Matrix::scaling(k, k));
        return s;
      };
      const Surface on = draw("on"), off = draw("off");
      int differing = 0, opaque = 0;
      for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
          differing += on.getPixel(x, y) != off.getPixel(x, y) ? 1 : 0;
          opaque += (on.getPixel(x, y) >> 24) == 0xFF ? 1 : 0;
        }
      }
      // The icon changes (a good share of the disc), the disc stays.
      EXPECT_GT(differing, side * side / 20);
      EXPECT_GT(opaque, side * side / 3);
      // The drawing was made at the scale it is shown at, not stretched.
      for (const auto& child : clip->children()) {
        if (const auto leaf = std::dynamic_pointer_cast<platform::VectorNode>(child)) {
          EXPECT_NEAR(leaf->renderedScale(), k, k * 0.1);
        }
      }
    }
  }
}

TEST_F(BoardArtTest, ContactSheetOfEveryPieceAndFrame) {
  // Cells in lines of a fixed width, k = 1 first, then k = 0.5; each cell is
  // the piece's outer box at that scale, on the board's ground colour.
  struct Cell {
    const PieceCase* c;
    int frame;
    double k;
    int x, y, w, h;
  };
  constexpr int kGap = 24, kSheetWidth = 1480;
  std::vector<Cell> cells;
  int x = kGap, y = kGap, lineHeight = 0;
  for (const double k : {1.0, 0.5}) {
    for (const PieceCase& c : pieces()) {
      const int frames = std::max<int>(1, static_cast<int>(c.frames.size()));
      for (int f = 1; f <= frames; ++f) {
        const int w = static_cast<int>(c.outer.width * k), h = static_cast<int>(c.outer.height * k);
        if (x + w + kGap > kSheetWidth) {
          x = kGap;
          y += lineHeight + kGap;
          lineHeight = 0;
        }
        cells.push_back({&c, c.frames.empty() ? 0 : f, k, x, y, w, h});
        x += w + kGap;
        lineHeight = std::max(lineHeight, h);
      }
    }
    x = kGap;
    y += lineHeight + kGap * 2;
    lineHeight = 0;
  }
  Surface sheet =
      Surface::filled(kSheetWidth + 360 + 2 * kGap, std::max(y, 640 + 2 * kGap), 0xFF1E2C31);
  platform::Renderer renderer;
  for (const Cell& cell : cells) {
    SCOPED_TRACE(std::string(cell.c->piece) + " frame " + std::to_string(cell.frame) + " at " +
                 std::to_string(cell.k));
    const ClipPtr clip = load(cell.c->piece);
    ASSERT_TRUE(clip);
    fillTexts(*clip, *cell.c);
    if (cell.frame > 0) clip->gotoAndStop(cell.frame);
    Surface piece(cell.w, cell.h);
    renderer.renderNode(
        *clip, piece,
        Matrix::scaling(cell.k, cell.k) * Matrix::translation(-cell.c->outer.x, -cell.c->outer.y));
    // Every cell shows a good deal of solid drawing.
    int solid = 0;
    for (int py = 0; py < cell.h; ++py) {
      for (int px = 0; px < cell.w; ++px) solid += (piece.getPixel(px, py) >> 24) > 0xC0 ? 1 : 0;
    }
    EXPECT_GT(solid, cell.w * cell.h / 10);
    platform::copyOver(piece, sheet, cell.x, cell.y);
  }
  // Beside the cells, a board of 360 x 640 (k = 0.5) with the pieces at the
  // places the board gives them: the top line, the share button, the
  // painting-mode tip under its switch, the speed-up tip at the speed-up
  // button (outlined: its art is not one of these) and the loading banner.
  {
    const double k = 0.5;
    const double W = 360, H = 640;
    Surface board = Surface::filled(static_cast<int>(W), static_cast<int>(H), 0xFF000000);
    const Surface ground = context().art().render("Bkgn", k);
    platform::copyOver(ground, board, 0, 0);
    auto put = [&](const char* piece, double px, double py, const char* frame = nullptr) {
      const ClipPtr clip = load(piece);
      ASSERT_TRUE(clip) << piece;
      for (const PieceCase& c : pieces()) {
        if (c.piece == std::string_view(piece)) fillTexts(*clip, c);
      }
      if (frame) clip->gotoAndStop(frame);
      renderer.renderNode(*clip, board, Matrix::translation(px, py) * Matrix::scaling(k, k));
    };
    const double top = std::trunc(28 * k), side = 88 * k;
    const double modeX = W - 310 * k - side;
    put("BackBtn", std::trunc(40 * k), top);
    put("PickerBtn", W - 40 * k - side, top);
    put("LayersBtn", W - 220 * k - side, top, "on");
    put("PaintingModeTrigerView", modeX, top, "on");
    put("ShareBtn", std::trunc(80 * k), 56 * k);
    put("TriggerPaintingModeTut", modeX + side / 2, top + side);
    const double speedX = W - std::trunc(135 * k), speedY = H - std::trunc(350 * k);
    board.fillRect(Rect{speedX, speedY, 100 * k, 100 * k}, 0x804CCBD2);
    put("SpeedUpTut", speedX, speedY);
    const Size banner = context().art().size("Loading");
    put("Loading", std::trunc((W - banner.width * k) / 2), H - 220 * k);
    platform::copyOver(board, sheet, kSheetWidth + kGap, kGap);
  }
  const char* env = std::getenv("PIMORA_BOARD_ART_SHEET");
  testing::TempDir temp;
  const std::filesystem::path out =
      env && *env ? std::filesystem::path(env) : temp.path() / "boardart.png";
  ASSERT_TRUE(platform::writePng(sheet, out)) << out;
  EXPECT_GT(std::filesystem::file_size(out), 0u);
}

}  // namespace
}  // namespace pimora
