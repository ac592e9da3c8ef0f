/*
 * Pins down which page and contact addresses SettingsLinks accepts and what it makes of the
 * config.json in a package folder. The first two tests run the validators over tables of good and
 * bad strings. The others go through load: one bad entry is dropped without losing its neighbours,
 * an absent or malformed file gives empty links rather than an error, and the test assets must
 * pass the same validators.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/support/AppTestSupport.h"
#include "screens/settingsScreen/SettingsLinks.h"

namespace pimora {
namespace {

TEST(SettingsLinks, PageAddressesMustBeHttpsWithoutSpaces) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"https://pimora.kestrune.pl/privacy-policy", true},
      {"https://a.b/?q=1&r=2", true},
      {"http://pimora.kestrune.pl/privacy-policy", false},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://a.b/x y", false},
      {"https://a.b/\nx", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsLinks::isPageUrl(c.url), c.ok) << c.url;
}

TEST(SettingsLinks, TheContactMustBeOnePlainAddress) {
  struct Case {
    const char* address;
    bool ok;
  };
  // contactMailto puts the address straight after "mailto:", so a "?" or "&" in it would turn the
  // rest into header fields such as bcc. Hence the cases with those characters, line breaks or a
  // second "@".
  const Case cases[] = {
      {"hello@pimora.kestrune.pl", true},
      {"first.last+settings@example.com", true},
      {"hello@localhost", false},
      {"@example.com", false},
      {"hello@", false},
      {"hello@example.com?bcc=someone@else.com", false},
      {"hello@example.com&body=x", false},
      {"a@b@example.com", false},
      {"hello world@example.com", false},
      {"hello@example.com\r\nBcc: x", false},
      {"hello@.example.com", false},
      {"hello@example.com.", false},
      {"hello@exa_mple.com", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SettingsLinks::isEmailAddress(c.address), c.ok) << c.address;
}

TEST(SettingsLinks, LoadReadsTheLinksSectionAndDropsBadEntries) {
  testing::TempDir dir;
  // The unnamed stream is closed at the end of this statement, so the text is on disk before load
  // reads it.
  std::ofstream(dir.path() / "config.json")
      << R"({"links": {"privacyPolicyUrl": "https://x.example/privacy",
                       "termsOfUseUrl": "ftp://x.example/terms",
                       "contactEmail": "team@x.example"}})";
  const SettingsLinks links = SettingsLinks::load(dir.path());
  EXPECT_EQ(links.privacyPolicyUrl, "https://x.example/privacy");
  EXPECT_EQ(links.termsOfUseUrl, "") << "only https pages are opened";
  EXPECT_EQ(links.contactEmail, "team@x.example");
  EXPECT_EQ(links.contactMailto(), "mailto:team@x.example");
}

TEST(SettingsLinks, MissingOrBrokenConfigGivesNoLinks) {
  testing::TempDir dir;
  // The null entry stands for no file at all; the rest go from invalid JSON to a valid section
  // whose values are not strings.
  const char* bodies[] = {nullptr, "not json", R"({"links": 3})",
                          R"({"links": {"contactEmail": 12, "privacyPolicyUrl": null}})"};
  for (const char* body : bodies) {
    // Removing a file that does not exist is no error, which the first pass relies on.
    std::filesystem::remove(dir.path() / "config.json");
    if (body) std::ofstream(dir.path() / "config.json") << body;
    const SettingsLinks links = SettingsLinks::load(dir.path());
    EXPECT_TRUE(links.privacyPolicyUrl.empty()) << (body ? body : "no file");
    EXPECT_TRUE(links.termsOfUseUrl.empty());
    EXPECT_TRUE(links.contactEmail.empty());
    EXPECT_EQ(links.contactMailto(), "");
  }
}

TEST(SettingsLinks, TheShippedPackageConfiguresAllThree) {
  const SettingsLinks links = SettingsLinks::load(PIMORA_TEST_ASSETS);
  EXPECT_TRUE(SettingsLinks::isPageUrl(links.privacyPolicyUrl));
  EXPECT_TRUE(SettingsLinks::isPageUrl(links.termsOfUseUrl));
  EXPECT_TRUE(SettingsLinks::isEmailAddress(links.contactEmail));
  // Both addresses could be valid and still be the same one pasted twice.
  EXPECT_NE(links.privacyPolicyUrl, links.termsOfUseUrl);
}

}  // namespace
}  // namespace pimora
