/*
 * Feeds small text scripts to InputScript and checks the events, end time and errors that come
 * out. A script is lines of a time in milliseconds, an event name and its arguments; parse() takes
 * the text directly and load() takes a path. Both answer with an optional error, so an empty
 * result means success and the events can then be read from the same object. Tables of cases cover
 * the refusals, pairing a bad text with the line number and message it must produce.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/app/InputScript.h"

namespace pimora::platform {
namespace {

TEST(InputScript, ParsesEveryEventWithItsArguments) {
  InputScript script;
  const auto error = script.parse(
      "# a demo\n"
      "\n"
      "500   down 360 640        # pressed\n"
      "500   down 1 2 ctrl\n"
      "800   move 380.5 -660\n"
      "3000  up 380 660\n"
      "3500  click 100 1200 ctrl\n"
      "4000  drag 600 300 100 310 250\n"
      "4500  zoom 1.5 360 640\n"
      "4600  pan 20 -10\n"
      "4700  swipe right\n"
      "4800  wheel -1.5 200 300\n"
      "5000  key Page Up\n"
      "6000  deactivate\n"
      "6500  activate\n"
      "7000  screenshot out/shot.png\n"
      "\t9000\texit\r\n");
  // An error here means the event list can't be relied on, so the test stops. The message is built
  // only when the check fails, which is why the empty optional isn't dereferenced on success.
  ASSERT_FALSE(error) << error->describe();
  const auto& e = script.events();
  ASSERT_EQ(e.size(), 15u);

  EXPECT_EQ(e[0].action, ScriptAction::Down);
  EXPECT_EQ(e[0].timeMs, 500);
  EXPECT_EQ(e[0].x, 360);
  EXPECT_EQ(e[0].y, 640);
  EXPECT_FALSE(e[0].ctrl);
  // Line numbers count from 1 and include comments and blank lines, so the first event reports 3.
  EXPECT_EQ(e[0].line, 3);
  // The second event shares the time 500 with the first: equal times are accepted and keep the
  // order of the text.
  EXPECT_TRUE(e[1].ctrl);
  EXPECT_EQ(e[2].action, ScriptAction::Move);
  EXPECT_EQ(e[2].x, 380.5);
  EXPECT_EQ(e[2].y, -660);
  EXPECT_EQ(e[3].action, ScriptAction::Up);
  EXPECT_EQ(e[4].action, ScriptAction::Click);
  EXPECT_TRUE(e[4].ctrl);
  EXPECT_EQ(e[5].action, ScriptAction::Drag);
  EXPECT_EQ(e[5].x, 600);
  EXPECT_EQ(e[5].y, 300);
  EXPECT_EQ(e[5].toX, 100);
  EXPECT_EQ(e[5].toY, 310);
  EXPECT_EQ(e[5].durationMs, 250);
  EXPECT_EQ(e[6].action, ScriptAction::Zoom);
  EXPECT_EQ(e[6].scale, 1.5);
  EXPECT_EQ(e[6].x, 360);
  EXPECT_EQ(e[6].y, 640);
  EXPECT_EQ(e[7].action, ScriptAction::Pan);
  EXPECT_EQ(e[7].dx, 20);
  EXPECT_EQ(e[7].dy, -10);
  EXPECT_EQ(e[8].action, ScriptAction::Swipe);
  EXPECT_EQ(e[8].direction, SwipeDirection::Right);
  EXPECT_EQ(e[9].action, ScriptAction::Wheel);
  EXPECT_EQ(e[9].notches, -1.5);
  EXPECT_EQ(e[9].x, 200);
  EXPECT_EQ(e[9].y, 300);
  EXPECT_EQ(e[10].action, ScriptAction::Key);
  // The key name keeps its inner space but is lowered in case, so "Page Up" is stored as "page
  // up".
  EXPECT_EQ(e[10].text, "page up");
  EXPECT_EQ(e[11].action, ScriptAction::Deactivate);
  EXPECT_EQ(e[12].action, ScriptAction::Activate);
  EXPECT_EQ(e[13].action, ScriptAction::Screenshot);
  EXPECT_EQ(e[13].text, "out/shot.png");
  EXPECT_EQ(e[14].action, ScriptAction::Exit);
  EXPECT_EQ(e[14].timeMs, 9000);
  EXPECT_EQ(e[14].line, 17);
}

// The end is the latest moment at which anything is still going on, not the time of the last line.
// A drag at 100 lasting 900 ends at 1000, after the key at 500; one lasting 300 ends at 400, so
// the key's 500 counts. A script without events ends at 0.
TEST(InputScript, EndTimeCountsTheLastDragsDuration) {
  struct Case {
    const char* text;
    double end;
  };
  const Case cases[] = {
      {"", 0},
      {"# only a comment\n", 0},
      {"100 click 1 1\n2000 key a\n", 2000},
      {"100 drag 0 0 10 10 900\n500 key a\n", 1000},
      {"100 drag 0 0 10 10 300\n500 key a\n", 500},
  };
  for (const Case& c : cases) {
    InputScript script;
    ASSERT_FALSE(script.parse(c.text)) << c.text;
    EXPECT_EQ(script.endTimeMs(), c.end) << c.text;
  }
}

// A refusal must say where it happened, quote the line and leave the script without events. The
// cases cover wrong argument counts, words that aren't numbers, times running backwards and values
// beyond the limits.
TEST(InputScript, RefusesMalformedLinesNamingTheLine) {
  struct Case {
    const char* text;
    int line;
    const char* message;
  };
  // Messages are matched as fragments, so a case may give just the part it cares about, such as
  // "got 4 arguments". The line is the one at fault: in the backwards time case it is 3, because
  // the blank line between the two events counts.
  const Case cases[] = {
      {"100 jump 1 2\n", 1, "unknown event 'jump'"},
      {"100\n", 1, "missing event"},
      {"soon click 1 2\n", 1, "'soon' is not a time"},
      {"-5 click 1 2\n", 1, "'-5' is not a time"},
      {"100 click 1\n", 1, "expected 'click X Y [ctrl]', got 1 argument"},
      {"100 down 1 2 3 4\n", 1, "got 4 arguments"},
      {"100 move 1 2 ctrl\n", 1, "expected 'move X Y', got 3 arguments"},
      {"100 down 1 2 shift\n", 1, "unknown modifier 'shift'"},
      {"# fine\n100 click 1 two\n", 2, "'two' is not a number"},
      {"100 click 1 nan\n", 1, "'nan' is not a number"},
      {"100 click 1 2\n\n50 click 1 2\n", 3, "time 50 is before the previous event's 100"},
      {"100 swipe sideways\n", 1, "unknown swipe direction 'sideways'"},
      {"100 zoom 0 1 1\n", 1, "zoom scale must be positive"},
      {"100 wheel 1 2\n", 1, "expected 'wheel DY X Y', got 2 arguments"},
      {"100 wheel up 2 3\n", 1, "'up' is not a number"},
      {"100 drag 1 1 2 2 -3\n", 1, "drag duration must not be negative"},
      {"100 key\n", 1, "expected 'key NAME'"},
      {"100 exit now\n", 1, "expected 'exit', got 1 argument"},
      {"100 screenshot\n", 1, "expected 'screenshot FILE'"},
      {"100 drag 1 1 2 2 1e10\n", 1, "drag duration 1e10 ms is out of range"},
      {"100 click 1 2\n1e12 click 1 2\n", 2, "time 1e12 is out of range"},
      {"100 click 1e9 2\n", 1, "'1e9' is out of range"},
      {"100 move 3 -2e7\n", 1, "'-2e7' is out of range"},
      {"100 pan 1e300 0\n", 1, "'1e300' is out of range"},
      {"100 zoom 1e6 1 1\n", 1, "zoom scale 1e6 is out of range"},
      {"100 drag 1 1 1e8 2 100\n", 1, "'1e8' is out of range"},
  };
  for (const Case& c : cases) {
    InputScript script;
    // A good script is parsed first, so that the check for emptiness at the end shows the old
    // events were dropped and not merely that none were ever added.
    ASSERT_FALSE(script.parse("1 click 0 0\n")) << "setup";
    const auto error = script.parse(c.text, "demo.txt");
    ASSERT_TRUE(error) << c.text;
    EXPECT_EQ(error->line, c.line) << c.text;
    EXPECT_NE(error->message.find(c.message), std::string::npos)
        << c.text << " gave: " << error->message;
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // report begins with the given name and line number.
    EXPECT_EQ(error->describe().rfind("demo.txt:" + std::to_string(c.line) + ": ", 0), 0u)
        << error->describe();
    // The offending line's text is part of the report.
    std::string text = c.text;
    std::size_t start = 0;
    for (int i = 1; i < c.line; ++i) start = text.find('\n', start) + 1;
    const std::string lineText = text.substr(start, text.find('\n', start) - start);
    EXPECT_EQ(error->lineText, lineText);
    EXPECT_NE(error->describe().find(lineText), std::string::npos);
    EXPECT_TRUE(script.empty()) << "a refused script keeps no events";
  }
}

// These are the largest accepted values: coordinates and pan distances of 1000000 either way, a
// drag of 600000 ms, a time of 86400000 ms and a zoom scale of 100. The drag ends at 600000, far
// before the later events, so the end time is theirs.
TEST(InputScript, ValuesUpToTheLimitsAreTaken) {
  InputScript script;
  const auto error = script.parse(
      "0 drag -1000000 0 1000000 0 600000\n86400000 zoom 100 0 0\n86400000 pan -1000000 1000000\n");
  EXPECT_FALSE(error) << error->describe();
  EXPECT_EQ(script.endTimeMs(), 86400000);
}

TEST(InputScript, LoadReadsAFileAndReportsAMissingOne) {
  const auto dir = std::filesystem::temp_directory_path() / "pimora-input-script-test";
  std::filesystem::create_directories(dir);
  const auto file = dir / "script.txt";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before load() reads it.
  std::ofstream(file) << "10 click 5 6\n20 bogus\n";
  InputScript script;
  auto error = script.load(file);
  ASSERT_TRUE(error);
  // The whole report is compared here: path, line, message, then the offending line in quotes.
  EXPECT_EQ(error->describe(), file.string() + ":2: unknown event 'bogus': \"20 bogus\"");

  std::ofstream(file) << "10 click 5 6\n";
  EXPECT_FALSE(script.load(file));
  EXPECT_EQ(script.events().size(), 1u);

  error = script.load(dir / "missing.txt");
  ASSERT_TRUE(error);
  EXPECT_NE(error->describe().find("cannot read"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pimora::platform
