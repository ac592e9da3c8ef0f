/*
 * Checks the one spelling that key names are brought to: lower case, with modifiers in the order
 * ctrl, alt, shift. KeyName::make builds it from a key and three flags, KeyName::parse reads it
 * from written text, and an InputScript key event must store the same form, so that names from
 * these sources can be compared as plain strings.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/app/InputScript.h"
#include "platform/input/KeyName.h"

namespace pimora::platform {
namespace {

TEST(KeyName, TheWindowsKeysGetTheirModifiersInAFixedOrder) {
  struct Case {
    const char* key;
    bool ctrl, alt, shift;
    const char* name;
  };
  const Case cases[] = {
      {"Z", true, false, false, "ctrl+z"},
      {"Z", true, true, true, "ctrl+alt+shift+z"},
      {"Escape", false, false, false, "escape"},
      {"Page Up", false, false, true, "shift+page up"},
      // A modifier key on its own is just its name.
      {"Left Ctrl", true, false, false, "left ctrl"},
      {"Right Shift", false, false, true, "right shift"},
      {"", true, false, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyName::make(c.key, c.ctrl, c.alt, c.shift), c.name) << c.key;
  }
}

TEST(KeyName, WrittenNamesReadIntoTheSameForm) {
  struct Case {
    const char* text;
    std::optional<std::string> name;
  };
  // The last plus in "ctrl++" is the key itself, while "ctrl+" has a modifier and no key, so it is
  // refused. A repeated modifier is refused too.
  const Case cases[] = {
      {"ctrl+z", "ctrl+z"},
      {"Ctrl+Z", "ctrl+z"},
      {"shift+ctrl+z", "ctrl+shift+z"},
      {"escape", "escape"},
      {"page up", "page up"},
      {"+", "+"},
      {"ctrl++", "ctrl++"},
      {"ctrl+", std::nullopt},
      {"hyper+z", std::nullopt},
      {"ctrl+ctrl+z", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyName::parse(c.text), c.name) << c.text;
}

TEST(KeyName, TheInputScriptTakesModifiersAndRefusesUnknownOnes) {
  InputScript script;
  ASSERT_FALSE(script.parse("100 key ctrl+z\n200 key Shift+Ctrl+Z\n300 key escape\n"));
  ASSERT_EQ(script.events().size(), 3u);
  EXPECT_EQ(script.events()[0].text, "ctrl+z");
  EXPECT_EQ(script.events()[1].text, "ctrl+shift+z");
  EXPECT_EQ(script.events()[2].text, "escape");
  // An unknown modifier fails the whole parse, as any malformed line does.
  const auto error = script.parse("100 key meta+z\n");
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("unknown key modifier"), std::string::npos) << error->message;
}

}  // namespace
}  // namespace pimora::platform
