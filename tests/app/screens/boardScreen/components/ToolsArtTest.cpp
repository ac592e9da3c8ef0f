// The board tools' art pieces offer the parts, frames and texts the code relies on, and
// stay vector (no embedded bitmaps), so they are crisp at every k.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/art/ArtLibrary.h"
#include "platform/art/RingClip.h"
#include "platform/text/TextField.h"

namespace pimora {
namespace {

using platform::ArtLibrary;
using platform::Clip;
using platform::ClipPtr;

/// The node at a path of names ("body/bkgn") below a piece; null when missing.
platform::DisplayObjectPtr at(const ClipPtr& piece, const std::string& path) {
  platform::DisplayObjectPtr node = piece;
  std::stringstream parts(path);
  std::string name;
  while (node && std::getline(parts, name, '/')) {
    node = node->asContainer() ? node->asContainer()->getChildByName(name) : nullptr;
  }
  return node;
}

TEST(ToolsArt, EveryPieceHasThePartsTheCodeUses) {
  ArtLibrary library(PIMORA_TEST_ASSETS "/art/ui");
  struct Piece {
    const char* name;
    std::vector<std::string> parts;
  };
  const std::vector<Piece> pieces = {
      {"ColorPaletteItemBtn", {"body/bkgn", "body/paletteBrokat", "ringFilling/bkgn", "filled"}},
      {"ColorPickerView", {"palette", "border", "choosenColor/bkgn", "resetBtn", "closeBtn"}},
      {"BrushBtn", {"ringFilling/bkgn"}},
      {"AutoFillBtn", {}},
      {"SwitchView", {}},
      {"ToggleView", {"label_tfd", "hitStage"}},
  };
  for (const Piece& p : pieces) {
    const ClipPtr piece = library.create(p.name);
    ASSERT_TRUE(piece) << p.name;
    for (const std::string& part : p.parts) EXPECT_TRUE(at(piece, part)) << p.name << " " << part;
    std::ifstream file(std::string(PIMORA_TEST_ASSETS "/art/ui/") + p.name + ".svg");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str().find("<image"), std::string::npos) << p.name << " embeds a bitmap";
  }
  // Rings of 100 frames drawn by code.
  for (const char* name : {"ColorPaletteItemBtn", "BrushBtn"}) {
    const ClipPtr piece = library.create(name);
    auto* ring = dynamic_cast<platform::RingClip*>(at(piece, "ringFilling").get());
    ASSERT_NE(ring, nullptr) << name;
    EXPECT_EQ(ring->totalFrames(), 100) << name;
  }
  // Frames by number and by label.
  const ClipPtr autoFill = library.create("AutoFillBtn");
  EXPECT_EQ(autoFill->totalFrames(), 2);
  const ClipPtr sw = library.create("SwitchView");
  EXPECT_TRUE(sw->gotoAndStop("off"));
  EXPECT_TRUE(sw->gotoAndStop("on"));
  const ClipPtr toggle = library.create("ToggleView");
  auto* states = dynamic_cast<Clip*>(at(toggle, "state").get());
  ASSERT_NE(states, nullptr);
  EXPECT_TRUE(states->gotoAndStop("off"));
  EXPECT_NE(dynamic_cast<platform::TextField*>(at(toggle, "label_tfd").get()), nullptr);
}

TEST(ToolsArt, ThePickerFieldHasTransparentCornersAndOpaqueColours) {
  ArtLibrary library(PIMORA_TEST_ASSETS "/art/ui");
  const platform::Surface s = library.render("ColorPickerView", 1);
  ASSERT_FALSE(s.empty());
  // The field lies 40..340 x 32..232 of the 380 x 330 piece; its corners show the panel.
  const std::uint32_t corner = s.getPixel(41, 33);
  const std::uint32_t middle = s.getPixel(190, 132);
  EXPECT_EQ(corner >> 24, 0xFFu);
  EXPECT_NE(corner & 0xFFFFFF, middle & 0xFFFFFF);
  EXPECT_EQ(middle >> 24, 0xFFu);
}

}  // namespace
}  // namespace pimora
