/*
 * Checks how argument lists become a CommandLine, or a refusal with a message. The tests call the
 * local parse(), which yields an empty optional for a refusal and hands the message over only when
 * asked; the usage test also calls CommandLine::parse directly. Accepted lists are compared field
 * by field, while refused ones stand in tables and are matched against a fragment of the message.
 * The last test holds the usage text and the parser to one list of flags.
 */
#include <gtest/gtest.h>

#include "platform/app/CommandLine.h"

namespace pimora::platform {
namespace {

std::optional<CommandLine> parse(std::vector<std::string> args, std::string* error = nullptr) {
  // CommandLine::parse takes the message by reference, so a string is needed even when the caller
  // passes no error pointer.
  std::string message;
  auto cl = CommandLine::parse(args, message);
  if (error) *error = message;
  return cl;
}

TEST(CommandLine, DefaultsWithoutArguments) {
  auto cl = parse({});
  ASSERT_TRUE(cl);
  EXPECT_FALSE(cl->headless);
  EXPECT_FALSE(cl->fullscreen);
  EXPECT_FALSE(cl->help);
  EXPECT_FALSE(cl->size);
  EXPECT_FALSE(cl->assets);
  EXPECT_FALSE(cl->dataDir);
  EXPECT_FALSE(cl->seed);
}

TEST(CommandLine, ReadsEveryFlag) {
  // The list mixes both spellings, "--flag value" and "--flag=value". The seed is 2^64 - 1, the
  // largest 64-bit value, so a detour through a signed or floating-point number would show.
  // --headless has to be here because --script, --frames, --seconds and --screenshot are refused
  // without it.
  auto cl = parse({"--headless", "--size", "540x960", "--assets", "/a", "--data-dir=/d", "--script",
                   "s.txt", "--frames", "30", "--seconds", "2.5", "--screenshot", "out.png",
                   "--seed=18446744073709551615", "--full-redraw", "--frame-stats", "stats.txt"});
  ASSERT_TRUE(cl);
  EXPECT_TRUE(cl->headless);
  EXPECT_EQ(cl->size, (CommandLine::PixelSize{540, 960}));
  EXPECT_EQ(cl->assets, std::filesystem::path("/a"));
  EXPECT_EQ(cl->dataDir, std::filesystem::path("/d"));
  EXPECT_EQ(cl->script, std::filesystem::path("s.txt"));
  EXPECT_EQ(cl->frames, 30u);
  EXPECT_EQ(cl->seconds, 2.5);
  EXPECT_EQ(cl->screenshot, std::filesystem::path("out.png"));
  EXPECT_EQ(cl->seed, 18446744073709551615ull);
  EXPECT_TRUE(cl->fullRedraw);
  EXPECT_EQ(cl->frameStats, std::filesystem::path("stats.txt"));

  // --fullscreen needs a list of its own, since it is refused together with --headless. The
  // capital X shows that the size separator may have either case.
  cl = parse({"--fullscreen", "--size=720X1280", "--frame-stats=window.txt"});
  ASSERT_TRUE(cl);
  EXPECT_TRUE(cl->fullscreen);
  EXPECT_FALSE(cl->fullRedraw);
  EXPECT_EQ(cl->frameStats, std::filesystem::path("window.txt"));
  EXPECT_EQ(cl->size, (CommandLine::PixelSize{720, 1280}));

  cl = parse({"--help", "--bogus", "--help"});
  EXPECT_FALSE(cl) << "every argument is checked, also after --help";
  cl = parse({"--help"});
  ASSERT_TRUE(cl);
  EXPECT_TRUE(cl->help);
  EXPECT_FALSE(cl->version);
  cl = parse({"--version"});
  ASSERT_TRUE(cl);
  EXPECT_TRUE(cl->version);
  EXPECT_FALSE(parse({"--version=2"})) << "--version takes no value";
}

TEST(CommandLine, ReadsTheAssetTools) {
  auto cl = parse({"--check-assets", "--assets", "/pkg"});
  ASSERT_TRUE(cl);
  EXPECT_TRUE(cl->checkAssets);
  EXPECT_FALSE(cl->contactSheet);
  EXPECT_EQ(cl->assets, std::filesystem::path("/pkg"));

  // --picture may be repeated, in either spelling, and the names are kept in the order given.
  cl = parse({"--contact-sheet", "sheet.png", "--picture", "Cat03", "--picture=Sun01"});
  ASSERT_TRUE(cl);
  EXPECT_FALSE(cl->checkAssets);
  EXPECT_EQ(cl->contactSheet, std::filesystem::path("sheet.png"));
  EXPECT_EQ(cl->pictures, (std::vector<std::string>{"Cat03", "Sun01"}));
}

TEST(CommandLine, RefusesBadInputWithAClearMessage) {
  struct Case {
    std::vector<std::string> args;
    // A fragment that must occur somewhere in the error, so an entry may give just the part that
    // matters.
    const char* message;
  };
  // Entries that test a bad --frames or --seconds value carry --headless, so that the missing mode
  // can't be the reason for the refusal. "0x100" is a size with width 0, not a hexadecimal number.
  // After --seconds, the word --frames counts as the next option and not as a value, whereas "-1"
  // after --frames is taken as the value and then refused as a number.
  const Case cases[] = {
      {{"--check-everything"}, "unknown option --check-everything"},
      {{"extra"}, "unexpected argument 'extra'"},
      {{"--size"}, "--size needs a value"},
      {{"--size", "720"}, "'720' is not a size WxH"},
      {{"--size", "0x100"}, "'0x100' is not a size"},
      {{"--size", "-720x1280"}, "is not a size"},
      {{"--size", "720x1280px"}, "is not a size"},
      {{"--size", "99999x100"}, "is not a size"},
      {{"--headless", "--frames", "-1"}, "--frames: '-1' is not a whole number"},
      {{"--headless", "--frames", "ten"}, "is not a whole number"},
      {{"--headless", "--seconds", "-2"}, "--seconds: '-2' is not a number of seconds"},
      {{"--headless", "--seconds", "inf"}, "is not a number of seconds"},
      {{"--headless", "--seconds"}, "--seconds needs a value"},
      {{"--headless", "--seconds", "--frames", "3"}, "--seconds needs a value"},
      {{"--seed", "x"}, "--seed: 'x' is not a whole number"},
      {{"--assets"}, "--assets needs a value"},
      {{"--data-dir="}, "--data-dir needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--script", "s.txt"}, "--script works only with --headless"},
      {{"--seconds", "2"}, "--seconds works only with --headless"},
      {{"--frames", "2"}, "--frames works only with --headless"},
      {{"--screenshot", "a.png"}, "--screenshot works only with --headless"},
      {{"--headless", "--fullscreen"}, "--fullscreen needs a window"},
      {{"--open-picture"}, "--open-picture needs a value"},
      {{"--open-picture="}, "--open-picture needs a value"},
      {{"--open-picture", "../Sun01"}, "'../Sun01' is not a picture's name"},
      {{"--open-picture", "a/b"}, "is not a picture's name"},
      {{"--open-picture", "Sun 01"}, "is not a picture's name"},
      {{"--check-assets=1"}, "--check-assets takes no value"},
      {{"--contact-sheet"}, "--contact-sheet needs a value"},
      {{"--check-assets", "--contact-sheet", "a.png"}, "separate runs"},
      {{"--check-assets", "--headless"}, "--check-assets runs no app"},
      {{"--contact-sheet", "a.png", "--headless", "--seconds", "1"}, "--contact-sheet runs no app"},
      {{"--picture", "Cat03"}, "--picture works only with --contact-sheet or --check-assets"},
      {{"--full-redraw=yes"}, "--full-redraw takes no value"},
      {{"--frame-stats"}, "--frame-stats needs a value (a file)"},
      {{"--check-assets", "--frame-stats", "s.txt"}, "--check-assets runs no app"},
      {{"--contact-sheet", "a.png", "--full-redraw"}, "--contact-sheet runs no app"},
      {{"--contact-sheet", "a.png", "--picture"}, "--picture needs a value"},
  };
  // EXPECT rather than ASSERT lets the loop go on after a failing entry, so one run reports all of
  // them.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse(c.args, &error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
  }
}

TEST(CommandLine, OpenPictureTakesAPlainNameWithOrWithoutAWindow) {
  auto cl = parse({"--open-picture", "Sun01"});
  ASSERT_TRUE(cl);
  EXPECT_EQ(cl->openPicture, "Sun01");
  // Underscore and hyphen are allowed in the name; the refusal table above covers a slash, a
  // leading "../" and a space.
  cl = parse({"--headless", "--open-picture=Content_Tulip-02"});
  ASSERT_TRUE(cl);
  EXPECT_EQ(cl->openPicture, "Content_Tulip-02");
  EXPECT_FALSE(parse({})->openPicture);
}

TEST(CommandLine, ImportTakesAFileAndANameAndRunsAlone) {
  // Unlike the name for --open-picture, this one may contain a space. --data-dir may go with
  // --import, while --headless and --open-picture may not.
  auto cl = parse({"--import", "page.png", "--name", "My cat", "--data-dir", "/d"});
  ASSERT_TRUE(cl);
  EXPECT_EQ(cl->importFile, std::filesystem::path("page.png"));
  EXPECT_EQ(cl->importName, std::string("My cat"));
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Case is spelled out in each entry because the loop deduces its list type from the elements,
  // and bare nested braces have no type to deduce from.
  for (const Case& c :
       {Case{{"--name", "x"}, "--name works only with --import"},
        Case{{"--import"}, "--import needs a value"},
        Case{{"--import", "a.png", "--headless"}, "--import runs no app"},
        Case{{"--import", "a.png", "--open-picture", "Sun01"}, "--import runs no app"}}) {
    std::string error;
    EXPECT_FALSE(parse(c.args, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(CommandLine, UsageListsEveryFlag) {
  const std::string usage = CommandLine::usage();
  // The list is kept by hand: a new flag is checked against the usage text and the parser only
  // once it is added here.
  for (const char* flag :
       {"--size", "--fullscreen", "--assets", "--data-dir", "--headless", "--script", "--frames",
        "--seconds", "--screenshot", "--seed", "--open-picture", "--check-assets",
        "--contact-sheet", "--picture", "--import", "--name", "--help", "--version",
        "--full-redraw", "--frame-stats"}) {
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    std::string error;
    // Each listed flag is known to the parser.
    CommandLine::parse({flag}, error);
    // The result of the parse is ignored on purpose. A lone "--size" is refused for its missing
    // value and a lone "--script" for the missing mode, yet both are known flags; only "unknown
    // option" counts as a failure.
    EXPECT_EQ(error.find("unknown option"), std::string::npos) << flag;
  }
}

}  // namespace
}  // namespace pimora::platform
