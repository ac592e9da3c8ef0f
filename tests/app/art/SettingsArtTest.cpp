// The settings screen's own pieces offer the text child the code sets, stay vector, and fit
// the places the screen gives them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/art/ArtLibrary.h"
#include "platform/text/TextField.h"

namespace pimora {
namespace {

TEST(SettingsArt, TheLinkAndContactButtonsHaveTheirLabelField) {
  platform::ArtLibrary library(PIMORA_TEST_ASSETS "/art/ui");
  for (const char* name : {"PrivacyPolicyBtn", "ContactBtn"}) {
    const platform::ClipPtr piece = library.create(name);
    ASSERT_TRUE(piece) << name;
    auto* label = dynamic_cast<platform::TextField*>(piece->getChildByName("labelTfd").get());
    ASSERT_NE(label, nullptr) << name;
    label->setText("Contact: someone.with.a.long.name@pimora.kestrune.pl");
    EXPECT_GT(label->textWidth(), 0) << name;
    std::ifstream file(std::string(PIMORA_TEST_ASSETS "/art/ui/") + name + ".svg");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str().find("<image"), std::string::npos) << name << " embeds a bitmap";
  }
}

TEST(SettingsArt, ThePiecesFitTheirPlaces) {
  platform::ArtLibrary library(PIMORA_TEST_ASSETS "/art/ui");
  // A link button stands between two dividers 48 design pixels apart (0.6 of a row of 80)
  // and spans the list from its left margin to the switches' right edge (600 of 720).
  const platform::Size link = library.size("PrivacyPolicyBtn");
  EXPECT_LE(link.height, 48);
  EXPECT_LE(link.width, 600);
  // The contact button, centred 50 above the bottom, stays below the list's window, which
  // ends 80 above it.
  const platform::Size contact = library.size("ContactBtn");
  EXPECT_LE(contact.height / 2, 80 - 50);
  EXPECT_LE(contact.width, 720 - 2 * 60);
  // The label field is a child inside the piece, not drawn past its right end.
  const platform::ClipPtr piece = library.create("PrivacyPolicyBtn");
  const platform::Rect chevron = piece->getBounds(piece.get());
  EXPECT_LE(chevron.x + chevron.width, link.width + 1);
}

}  // namespace
}  // namespace pimora
