/*
 * Pins down how the app's small HTML-like markup becomes Pango markup. One table pairs accepted
 * input with its exact output and another pairs malformed input with its reason. A last test
 * covers escaping and the validator that the first test relies on.
 */
#include <gtest/gtest.h>

#include "platform/text/FontRegistry.h"
#include "platform/text/TextMarkup.h"

namespace pimora::platform {
namespace {

TEST(TextMarkup, TranslatesTheAppSubsetToPango) {
  // The registry is shared across the process and the font face case below resolves through it, so
  // state left by another test could change the expected family list.
  FontRegistry::shared().resetForTests();
  struct Case {
    const char* app;
    double scale;
    const char* pango;
  };
  // Lenient cases matter as much as plain ones: an open tag gets closed, a bare ampersand is
  // escaped, and an unsupported attribute is dropped but keeps its span. Size 15 at scale 2 gives
  // 30.000px.
  const Case cases[] = {
      {"plain", 1, "plain"},
      {"a<br>b<br/>c<BR />d", 1, "a\nb\nc\nd"},
      {"<font color=\"#4CCBD2\" size=\"20\">x</font>", 1,
       "<span foreground=\"#4ccbd2\" font=\"20.000px\">x</span>"},
      {"<font size='15'>x</font>", 2, "<span font=\"30.000px\">x</span>"},
      {"<font color=\"#f0a\">x</font>", 1, "<span foreground=\"#ff00aa\">x</span>"},
      {"<font face=\"AsapBold\">x</font>", 1,
       "<span font_family=\"Quicksand,Open Sans,sans-serif\" weight=\"bold\">x</span>"},
      {"<b>bold</b> <i>it</i> <u>u</u>", 1, "<b>bold</b> <i>it</i> <u>u</u>"},
      {"<b>left open", 1, "<b>left open</b>"},
      {"&lt;tag&gt; &amp; &quot;q&quot; &#233;", 1, "&lt;tag&gt; &amp; &quot;q&quot; \xC3\xA9"},
      {"AT&T & co", 1, "AT&amp;T &amp; co"},
      {"<font letterSpacing=\"2\">x</font>", 1, "<span>x</span>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.app);
    std::string error;
    const auto out = TextMarkup::toPango(c.app, FontRegistry::shared(), c.scale, &error);
    // Must be an ASSERT, because the next lines dereference the optional.
    ASSERT_TRUE(out.has_value()) << error;
    EXPECT_EQ(*out, c.pango);
    EXPECT_TRUE(TextMarkup::validPango(*out));
  }
}

TEST(TextMarkup, RejectsMalformedMarkupWithAReason) {
  struct Case {
    const char* app;
    const char* reason;
  };
  // Pango's own span tag is refused as input, and unlike a bare ampersand, a bare less-than sign
  // is an error.
  const Case cases[] = {
      {"a < b", "broken tag"},
      {"<b", "broken tag"},
      {"<p>x</p>", "unknown tag <p>"},
      {"<span foreground=\"red\">x</span>", "unknown tag <span>"},
      {"<b>x</i>", "unexpected </i>"},
      {"x</font>", "unexpected </font>"},
      {"<font color=\"red\">x</font>", "bad font color"},
      {"<font size=\"-3\">x</font>", "bad font size"},
      {"<font color=#fff>x</font>", "broken tag"},
      {"&#0;", "bad character reference"},
      {"\xFF\xFE", "not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.app);
    std::string error;
    EXPECT_FALSE(TextMarkup::toPango(c.app, FontRegistry::shared(), 1, &error).has_value());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(TextMarkup, EscapeShowsTextLiterally) {
  // A CR LF pair yields one newline, not two, and a lone CR also becomes a newline.
  EXPECT_EQ(TextMarkup::escape("<b>&</b>\r\nx\ry"), "&lt;b&gt;&amp;&lt;/b&gt;\nx\ny");
  EXPECT_TRUE(TextMarkup::validPango(TextMarkup::escape("1 < 2 & 3 > 2")));
  std::string error;
  EXPECT_FALSE(TextMarkup::validPango("<span foo=\"1\">x</span>", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace pimora::platform
