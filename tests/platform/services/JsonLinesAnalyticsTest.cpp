/*
 * Analytics events are written to a real file in a temporary folder and read back line by line.
 * Each event is one JSON object on its own line, stamped by a clock that the test passes in. Lines
 * are only ever added, so a file from an earlier run keeps its content. Logging works from
 * construction until dispose, and a failure to write must not reach the caller.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/ServicesTestSupport.h"

namespace pimora::platform {
namespace {

using testing::readLines;
using testing::TempDir;

TEST(JsonLinesAnalytics, AppendsOneLinePerEventWithItsParametersInOrder) {
  TempDir dir;
  std::int64_t now = 1'700'000'000'000;
  // The folder does not exist yet: the first event creates it.
  const auto file = dir.path() / "data" / JsonLinesAnalytics::FILE_NAME;
  // The clock reads now by reference, so adding 250 later moves the second stamp from
  // 1700000000000 to 1700000000250.
  JsonLinesAnalytics analytics(file, [&] { return now; });
  EXPECT_TRUE(analytics.available());

  analytics.logEvent("screen_view", {{"screen_name", "HomeScreen"}, {"tag_name", "finished"}});
  now += 250;
  analytics.logEvent("coloring_book", {{"name", "Picture01"}});

  const auto lines = readLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            R"({"event":"screen_view","params":{"screen_name":"HomeScreen","tag_name":"finished"},)"
            R"("time":1700000000000})");
  EXPECT_EQ(lines[1],
            R"({"event":"coloring_book","params":{"name":"Picture01"},"time":1700000000250})");
}

TEST(JsonLinesAnalytics, KeepsEarlierLinesOfAnotherRun) {
  TempDir dir;
  const auto file = dir.path() / JsonLinesAnalytics::FILE_NAME;
  // The temporary stream closes at the end of the statement, so the old line is complete before
  // the logger appends to the file.
  std::ofstream(file) << "{\"event\":\"old\",\"params\":{},\"time\":1}\n";
  JsonLinesAnalytics analytics(file, [] { return 2; });
  analytics.logEvent("new", {});
  const auto lines = readLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "{\"event\":\"old\",\"params\":{},\"time\":1}");
  EXPECT_EQ(lines[1], "{\"event\":\"new\",\"params\":{},\"time\":2}");
}

TEST(JsonLinesAnalytics, EventsBeforeInitializeAreRecordedAndNoneAfterDispose) {
  TempDir dir;
  const auto file = dir.path() / JsonLinesAnalytics::FILE_NAME;
  JsonLinesAnalytics analytics(file, [] { return 0; });
  analytics.logEvent("early", {});
  analytics.initialize();
  EXPECT_TRUE(analytics.initialized());
  analytics.logEvent("late", {});
  // Disposing ends the recording for good: the service reports itself unavailable and the third
  // event leaves no line, so two remain.
  analytics.dispose();
  EXPECT_FALSE(analytics.available());
  analytics.logEvent("after", {});
  const auto lines = readLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"early\""), std::string::npos);
  EXPECT_NE(lines[1].find("\"late\""), std::string::npos);
}

TEST(JsonLinesAnalytics, QuotesAndBrokenUtf8StayOneValidLine) {
  TempDir dir;
  const auto file = dir.path() / JsonLinesAnalytics::FILE_NAME;
  JsonLinesAnalytics analytics(file, [] { return 0; });
  // The name holds three troublemakers: a quote, a line break and the byte FF, which can never
  // occur in UTF-8. An unescaped line break would split the record in two.
  analytics.logEvent("coloring_book", {{"name", "a\"b\nc\xff"}});
  const auto lines = readLines(file);
  ASSERT_EQ(lines.size(), 1u);
  const auto json = nlohmann::json::parse(lines[0]);
  // Parsing gives the quote and the line break back as they were. The bad byte has become EF BF
  // BD, the UTF-8 form of the replacement character U+FFFD.
  EXPECT_EQ(json["params"]["name"], "a\"b\nc\xEF\xBF\xBD");
}

TEST(JsonLinesAnalytics, AnUnwritablePlaceDropsEventsQuietly) {
  TempDir dir;
  // A file stands where the folder should be.
  std::ofstream(dir.path() / "blocked") << "x";
  JsonLinesAnalytics analytics(dir.path() / "blocked" / JsonLinesAnalytics::FILE_NAME,
                               [] { return 0; });
  EXPECT_NO_THROW(analytics.logEvent("screen_view", {{"screen_name", "HomeScreen"}}));
  // The second call checks that a logger whose first write failed still takes further events
  // without throwing.
  EXPECT_NO_THROW(analytics.logEvent("screen_view", {{"screen_name", "HomeScreen"}}));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "blocked" / JsonLinesAnalytics::FILE_NAME));
}

}  // namespace
}  // namespace pimora::platform
