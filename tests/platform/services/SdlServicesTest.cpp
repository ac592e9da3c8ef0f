/*
 * The SDL-backed opener and message box are tested for what they refuse, so nothing appears on the
 * screen and no other program is started. Addresses pass a filter before they are handed over, and
 * a box is shown only where a real screen exists.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/services/SdlMessageBox.h"
#include "platform/services/SdlUrlOpener.h"

namespace pimora::platform {
namespace {

TEST(SdlUrlOpener, OnlyWebAndMailAddressesAreHandedOver) {
  struct Case {
    const char* url;
    bool ok;
  };
  // The scheme must be written in lower case and be followed by something, and a space or line
  // break anywhere rejects the address.
  const Case cases[] = {
      {"https://play.google.com/store/apps/details?id=pl.kestrune.pimora", true},
      {"http://example.org/terms", true},
      {"mailto:hello@example.org?subject=Pimora", true},
      {"https://", false},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--flag", false},
      {"HTTPS://EXAMPLE.ORG", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SdlUrlOpener::acceptable(c.url), c.ok) << c.url;
  SdlUrlOpener opener;
  EXPECT_FALSE(opener.open("file:///etc/passwd"));
}

TEST(SdlMessageBox, NothingIsShownWithoutAScreen) {
  SdlMessageBox box;
  // SDL's video is not running in this test program.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_FALSE(SdlMessageBox::canShow());
  EXPECT_EQ(box.ask("t", "m", {"a", "b"}), -1);
  EXPECT_FALSE(box.tell("t", "m"));
  // The dummy driver has no screen either (the test main selects it).
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
  // Video is now initialised, so canShow has to look at more than that: the dummy driver still
  // counts as no screen.
  EXPECT_FALSE(SdlMessageBox::canShow());
  EXPECT_EQ(box.ask("t", "m", {"a"}), -1);
  EXPECT_FALSE(box.tell("t", "m"));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace pimora::platform
