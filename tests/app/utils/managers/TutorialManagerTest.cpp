/*
 * Checks the static TutorialManager with steps whose show and hide functions only write to a log,
 * so the content and order of the log tell what ran. Steps are registered first and then shown and
 * hidden by name. Hiding the current step moves the step number on, and when that number reaches
 * the count of registered steps, a completion flag is stored through LocalStorageManager. Once the
 * flag is true, registering, showing and hiding do nothing more.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/support/AppTestSupport.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/TutorialManager.h"

namespace pimora {
namespace {

class TutorialManagerTest : public testing::AppTest {
 protected:
  TutorialStepVO step(int number, const char* name) {
    TutorialStepVO s;
    s.stepNo = number;
    s.name = name;
    // The functions keep the fixture and the bare name pointer, not a copy of the text, so the
    // name has to outlive the step. String literals do.
    s.showTutorialFunc = [this, name] { log_.push_back(std::string("show ") + name); };
    s.hideTutorialFunc = [this, name] { log_.push_back(std::string("hide ") + name); };
    return s;
  }
  // Hands back the raw json, so that a key never written shows as null and can be told from a
  // stored false.
  static nlohmann::json stored() {
    return LocalStorageManager::getInstance().getData(TutorialManager::IS_TUTORIAL_COMPLETED);
  }
  std::vector<std::string> log_;
};

TEST_F(TutorialManagerTest, TheBoardStepShowsOnceAndItsButtonCompletesTheTutorial) {
  EXPECT_TRUE(stored().is_null()) << "not set at first run";
  EXPECT_FALSE(TutorialManager::isTutorialCompleted());
  TutorialManager::registerTutorial(step(0, TutorialManager::PAINTING_MODE));
  EXPECT_EQ(TutorialManager::totalSteps(), 1);
  TutorialManager::showTutorial("painting mode");
  TutorialManager::showTutorial("painting mode");
  EXPECT_EQ(log_, (std::vector<std::string>{"show painting mode"})) << "a step is shown once";
  TutorialManager::hideTutorial("painting mode");
  EXPECT_EQ(log_, (std::vector<std::string>{"show painting mode", "hide painting mode"}));
  // Hiding step 0 moves the number to 1, which equals the count of one registered step, and so the
  // flag is stored.
  EXPECT_EQ(TutorialManager::stepNo(), 1);
  EXPECT_EQ(stored(), true);
  // Completed: nothing more runs.
  TutorialManager::registerTutorial(step(1, "other"));
  TutorialManager::showTutorial("other");
  TutorialManager::hideTutorial("painting mode");
  EXPECT_EQ(log_.size(), 2u);
  EXPECT_EQ(TutorialManager::totalSteps(), 1);
}

TEST_F(TutorialManagerTest, WithTheKeyAlreadyTrueNothingIsRegisteredOrShown) {
  LocalStorageManager::getInstance().setData(TutorialManager::IS_TUTORIAL_COMPLETED, true);
  TutorialManager::registerTutorial(step(0, TutorialManager::PAINTING_MODE));
  TutorialManager::showTutorial(TutorialManager::PAINTING_MODE);
  TutorialManager::hideTutorial(TutorialManager::PAINTING_MODE);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(TutorialManager::totalSteps(), 0);
  EXPECT_EQ(TutorialManager::stepNo(), 0);
}

TEST_F(TutorialManagerTest, LeavingWhileTheTipsShowHidesThemAndCompletes) {
  TutorialManager::registerTutorial(step(0, TutorialManager::PAINTING_MODE));
  TutorialManager::showTutorial(TutorialManager::PAINTING_MODE);
  // Cancelling does the work of hiding for the step on show: it runs the hide function, moves the
  // number on and stores the flag.
  TutorialManager::cancelTutorial();
  EXPECT_EQ(log_, (std::vector<std::string>{"show painting mode", "hide painting mode"}));
  EXPECT_EQ(TutorialManager::stepNo(), 1);
  EXPECT_EQ(stored(), true);
  // A second cancel finds no current step: nothing is hidden twice.
  TutorialManager::cancelTutorial();
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(TutorialManagerTest, LeavingABoardWithoutStepsStillCompletes) {
  TutorialManager::cancelTutorial();
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(stored(), true);
}

TEST_F(TutorialManagerTest, AnotherNameNeitherShowsNorAdvancesButMayComplete) {
  TutorialManager::registerTutorial(step(0, TutorialManager::PAINTING_MODE));
  TutorialManager::showTutorial("speed up");
  TutorialManager::hideTutorial("speed up");
  EXPECT_TRUE(log_.empty());
  // A name that is not the current step's leaves the number at 0, below the count of 1, so the
  // tutorial stays open.
  EXPECT_EQ(TutorialManager::stepNo(), 0);
  EXPECT_FALSE(TutorialManager::isTutorialCompleted());

  // With no step registered the step number has already reached the count.
  TutorialManager::resetForTests();
  LocalStorageManager::resetForTests();
  TutorialManager::hideTutorial("speed up");
  EXPECT_EQ(stored(), true);
}

TEST_F(TutorialManagerTest, StepsRunInTheirNumbersOrder) {
  // The steps are registered in reverse, so only their numbers can produce the expected order.
  TutorialManager::registerTutorial(step(1, "second"));
  TutorialManager::registerTutorial(step(0, "first"));
  TutorialManager::showTutorial("second");  // not the current step
  TutorialManager::showTutorial("first");
  TutorialManager::hideTutorial("first");
  // One step of two is done: the number is 1 and the count 2, so the flag must wait for the second
  // hide.
  EXPECT_FALSE(TutorialManager::isTutorialCompleted());
  TutorialManager::showTutorial("second");
  TutorialManager::hideTutorial("second");
  EXPECT_EQ(log_,
            (std::vector<std::string>{"show first", "hide first", "show second", "hide second"}));
  EXPECT_TRUE(TutorialManager::isTutorialCompleted());
}

TEST_F(TutorialManagerTest, AShowThatReentersRunsOnce) {
  TutorialStepVO s = step(0, TutorialManager::PAINTING_MODE);
  // This show function asks for its own step again. The manager has to mark the step as shown
  // before it calls the function; marking it afterwards would let the two call each other without
  // end.
  s.showTutorialFunc = [this] {
    log_.push_back("show");
    TutorialManager::showTutorial(TutorialManager::PAINTING_MODE);
  };
  TutorialManager::registerTutorial(std::move(s));
  TutorialManager::showTutorial(TutorialManager::PAINTING_MODE);
  EXPECT_EQ(log_, (std::vector<std::string>{"show"}));
}

}  // namespace
}  // namespace pimora
