/*
 * Answers the sum that stands between the user and an outgoing link, rightly, wrongly or not at
 * all. The helpers read the current answer and choices from the check to find which button to tap.
 * A wrong tap starts a pause and then a new question, so an index must be looked up again for each
 * question. The gate passes the link on only after a right answer, and the fixture's fake opener
 * records it for the tests to compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/utils/view/ui/dialogs/DialogTestSupport.h"
#include "utils/view/ui/dialogs/GrownUpCheck.h"
#include "utils/view/ui/dialogs/GrownUpGate.h"

namespace pimora {
namespace {

using testing::DialogTest;

// If the answer were not among the choices this would return choices.size(), which is no valid
// index. The first test below checks that it occurs exactly once.
std::size_t rightIndex(const GrownUpCheck& check) {
  const auto& choices = check.choices();
  return static_cast<std::size_t>(std::find(choices.begin(), choices.end(), check.answer()) -
                                  choices.begin());
}

// Takes the choice after the right one and wraps at the end: with four choices and the right one
// at 3, (3 + 1) % 4 gives 0. It needs at least two different choices to be wrong.
std::size_t wrongIndex(const GrownUpCheck& check) {
  return (rightIndex(check) + 1) % check.choices().size();
}

TEST_F(DialogTest, GrownUpCheckAsksSumsAChildOfTenCanDoWithOneRightChoice) {
  std::set<int> answers;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    // Seeded before the check is made, so each round draws its question from a known state and a
    // failure can be repeated.
    context().random().seed(seed);
    auto check = std::make_shared<GrownUpCheck>();
    check->open(*host_);
    ASSERT_GE(check->firstTerm(), GrownUpCheck::MIN_TERM);
    ASSERT_LE(check->firstTerm(), GrownUpCheck::MAX_TERM);
    ASSERT_GE(check->secondTerm(), GrownUpCheck::MIN_TERM);
    ASSERT_LE(check->secondTerm(), GrownUpCheck::MAX_TERM);
    const auto& choices = check->choices();
    ASSERT_EQ(choices.size(), static_cast<std::size_t>(GrownUpCheck::CHOICES));
    EXPECT_EQ(std::count(choices.begin(), choices.end(), check->answer()), 1);
    // A set drops duplicates, so equal sizes mean that no two buttons show the same number.
    EXPECT_EQ(std::set<int>(choices.begin(), choices.end()).size(), choices.size());
    // The buttons show the choices.
    for (std::size_t i = 0; i < choices.size(); ++i) {
      EXPECT_EQ(check->numberButtons()[i]->label(), std::to_string(choices[i]));
    }
    answers.insert(check->answer());
    // Ends this round's dialog before the next one opens, so that checks do not pile up on the
    // host.
    check->cancel();
    settle();
  }
  // The sums come from the random source: not the same one every time.
  EXPECT_GT(answers.size(), 5u);
}

TEST_F(DialogTest, GrownUpCheckPausesAfterAWrongAnswerThenAsksAgain) {
  auto check = std::make_shared<GrownUpCheck>();
  std::vector<int> results;
  auto connection = check->onClosed().add([&](int r) { results.push_back(r); });
  check->open(*host_);
  settle();
  const int firstAnswer = check->answer();
  // A copy, because the check replaces its choices when it asks again and the old ones are
  // compared later.
  const std::vector<int> firstChoices = check->choices();
  const std::size_t right = rightIndex(*check);
  tap(*check->numberButtons()[wrongIndex(*check)]);
  EXPECT_TRUE(check->pausing());
  for (const DialogButtonPtr& button : check->numberButtons()) EXPECT_FALSE(button->enabled());
  // During the pause even the right answer does nothing.
  check->choose(right);
  // Stops 100 ms short of the end of the pause; the 200 ms further down then pass it by 100, so
  // the length is tested from both sides.
  scheduler().runFor(GrownUpCheck::WRONG_PAUSE_MS - 100);
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(check->pausing());
  scheduler().runFor(200);
  EXPECT_FALSE(check->pausing());
  for (const DialogButtonPtr& button : check->numberButtons()) EXPECT_TRUE(button->enabled());
  // A new question (tries are unlimited); the right answer now passes.
  EXPECT_TRUE(check->answer() != firstAnswer || check->choices() != firstChoices);
  // A second wrong answer shows that the pause and the new question repeat, and the final list
  // shows that neither mistake was reported as a result.
  tap(*check->numberButtons()[wrongIndex(*check)]);
  scheduler().runFor(GrownUpCheck::WRONG_PAUSE_MS + 100);
  tap(*check->numberButtons()[rightIndex(*check)]);
  settle();
  EXPECT_EQ(results, std::vector<int>{GrownUpCheck::PASSED});
}

struct GateCase {
  const char* name;
  /// What the user does: "right", "wrong", "cancel", "escape", "outside", "wrongThenCancel".
  std::string action;
  // Whether the link must have been opened by the end.
  bool opens;
};

class GrownUpGateTest : public DialogTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GrownUpGateTest, OpensTheAskedLinkOnlyAfterARightAnswer) {
  const GateCase& c = GetParam();
  const std::string url = "https://example.org/privacy";
  // The gate returns the check it has opened, or null when there is nothing to ask. Holding it
  // lets the test query the check after it has closed.
  GrownUpCheckPtr check = GrownUpGate::openUrl(*host_, url);
  ASSERT_NE(check, nullptr);
  settle();
  EXPECT_TRUE(urls_->opened.empty());  // nothing before the answer
  if (c.action == "right") {
    tap(*check->numberButtons()[rightIndex(*check)]);
  } else if (c.action.starts_with("wrong")) {
    tap(*check->numberButtons()[wrongIndex(*check)]);
    scheduler().runFor(GrownUpCheck::WRONG_PAUSE_MS + 100);
    if (c.action == "wrongThenCancel") tap(*check->cancelButton());
  } else if (c.action == "cancel") {
    tap(*check->cancelButton());
  } else if (c.action == "escape") {
    key("escape");
  } else {
    tapAt(10, 10);
  }
  settle();
  // Compares the full list, so a link opened twice or altered on the way fails too.
  EXPECT_EQ(urls_->opened, c.opens ? std::vector<std::string>{url} : std::vector<std::string>{});
  // Only "wrong" leaves the check open, now with its next question; the other actions end it.
  EXPECT_EQ(check->isOpen(), c.action == "wrong");
}

INSTANTIATE_TEST_SUITE_P(Answers, GrownUpGateTest,
                         ::testing::Values(GateCase{"right", "right", true},
                                           GateCase{"wrong", "wrong", false},
                                           GateCase{"wrongThenCancel", "wrongThenCancel", false},
                                           GateCase{"cancel", "cancel", false},
                                           GateCase{"escape", "escape", false},
                                           GateCase{"tapOutside", "outside", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, GrownUpGateAsksNothingForAnEmptyLinkOrAHostOffStage) {
  EXPECT_EQ(GrownUpGate::openUrl(*host_, ""), nullptr);
  // Never added to a stage, so a dialog opened on it could not be seen or answered.
  platform::Container offStage;
  EXPECT_EQ(GrownUpGate::ask(offStage, [] {}), nullptr);
  EXPECT_FALSE(Dialog::isModalOpen());
}

}  // namespace
}  // namespace pimora
