/*
 * Opens message dialogs over a host container and checks their layout, their hold on touches and
 * keys, and how they end. Opening and closing are animated, so most steps are followed by
 * settle(), and the result arrives through onClosed only after the dialog has left the host. Which
 * dialogs are open is state shared by the whole Dialog class: isModalOpen, topmost and handleKey
 * are asked on the class, and the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/utils/view/ui/dialogs/DialogTestSupport.h"
#include "platform/display/Bitmap.h"
#include "platform/raster/Surface.h"
#include "utils/view/ui/dialogs/MessageDialog.h"

namespace pimora {
namespace {

using testing::DialogTest;

// A button's place in the list is the result it closes with: First gives 0, Second 1, Third 2. The
// dialog is returned unopened, so a test can connect listeners or change settings first.
MessageDialogPtr threeButtons() {
  return std::make_shared<MessageDialog>(
      "Title", "A message long enough to wrap over more than one line of the panel's column.",
      std::vector<MessageDialog::Button>{{"First", true}, {"Second", false}, {"Third", false}});
}

/// A button on the host that counts the presses reaching it.
struct HostButton {
  std::shared_ptr<platform::Bitmap> node;
  int presses = 0;
  platform::Connections connections;
};

// The press handler keeps a reference to the HostButton, so the caller's object must stay in place
// for as long as the host can receive presses.
void addHostButton(platform::Container& host, HostButton& button) {
  // Fills the whole 720 x 1280 stage, so a press that gets past the dialog is counted wherever it
  // lands.
  button.node =
      std::make_shared<platform::Bitmap>(platform::Surface::filled(720, 1280, 0xFF336699));
  host.addChild(button.node);
  button.connections +=
      button.node->onPointerDown().add([&button](platform::PointerEvent&) { ++button.presses; });
}

TEST_F(DialogTest, OpensOnTopCoversTheStageAndTakesTheTouchesBeneath) {
  HostButton beneath;
  addHostButton(*host_, beneath);
  auto dialog = threeButtons();
  dialog->open(*host_);
  EXPECT_TRUE(Dialog::isModalOpen());
  EXPECT_EQ(Dialog::topmost(), dialog.get());
  EXPECT_EQ(host_->getChildAt(host_->numChildren() - 1).get(), dialog.get());
  settle();
  EXPECT_NEAR(dialog->cover()->alpha(), Dialog::COVER_ALPHA, 1e-9);
  EXPECT_NEAR(dialog->panel()->alpha(), 1, 1e-9);
  const platform::Rect cover = dialog->cover()->getBounds();
  EXPECT_EQ(cover, (platform::Rect{0, 0, 720, 1280}));
  // The panel sits in the middle and holds the buttons in order, each inside it.
  const platform::Rect panel = dialog->panel()->getBounds();
  EXPECT_NEAR(panel.x + panel.width / 2, 360, 1);
  EXPECT_NEAR(panel.y + panel.height / 2, 640, 1);
  ASSERT_EQ(dialog->buttons().size(), 3u);
  // Starts below 0 so that a first button at y = 0 would pass; after that each button must lie
  // strictly lower than the one before.
  double lastY = -1;
  for (const DialogButtonPtr& button : dialog->buttons()) {
    const platform::Rect b = button->getBounds();
    EXPECT_GT(b.y, lastY);
    EXPECT_GE(b.x, panel.x);
    EXPECT_LE(b.right(), panel.right());
    EXPECT_LE(b.bottom(), panel.bottom());
    lastY = b.y;
  }
  // Presses on the cover and on the panel never reach the host.
  tapAt(20, 20);
  // There is no settle() after the first tap: even if that tap started a close, the dialog is
  // still in place to take this one.
  tap(*dialog->buttons()[1]);
  EXPECT_EQ(beneath.presses, 0);
}

struct CloseCase {
  // Becomes part of the test's name in googletest, so it must be unique and hold no spaces or
  // punctuation.
  const char* name;
  bool cancellable;
  /// What the user does: "button0".."button2", "escape", "outside", "other key".
  std::string action;
  // Empty when the action must leave the dialog open and report nothing.
  std::optional<int> result;
};

class DialogCloseTest : public DialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(DialogCloseTest, ClosesWithTheResultOfWhatTheUserDid) {
  const CloseCase& c = GetParam();
  auto dialog = threeButtons();
  dialog->setCancellable(c.cancellable);
  std::vector<int> results;
  auto connection = dialog->onClosed().add([&](int result) { results.push_back(result); });
  dialog->open(*host_);
  settle();
  if (c.action.starts_with("button")) {
    // The last character is the index: "button2" gives '2' - '0' = 2. This works for one digit
    // only, and at() throws if there is no such button.
    tap(*dialog->buttons().at(static_cast<std::size_t>(c.action.back() - '0')));
  } else if (c.action == "escape") {
    key("escape");
  } else if (c.action == "outside") {
    tapAt(30, 1250);
  } else {
    // Any action not matched above ends here, so a misspelt one would run as the "other key" case.
    key("a");
  }
  settle();
  if (c.result) {
    // Comparing the whole list also fails if the result is reported twice.
    EXPECT_EQ(results, std::vector<int>{*c.result});
    EXPECT_EQ(dialog->parent(), nullptr);
    EXPECT_FALSE(Dialog::isModalOpen());
  } else {
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_TRUE(Dialog::isModalOpen());
  }
}

// Turning cancellable off blocks Escape and the tap outside, but a button still closes the dialog
// with its own index.
INSTANTIATE_TEST_SUITE_P(
    Actions, DialogCloseTest,
    ::testing::Values(CloseCase{"firstButton", true, "button0", 0},
                      CloseCase{"thirdButton", true, "button2", 2},
                      CloseCase{"escape", true, "escape", Dialog::CANCELLED},
                      CloseCase{"tapOutside", true, "outside", Dialog::CANCELLED},
                      CloseCase{"otherKey", true, "other key", std::nullopt},
                      CloseCase{"escapeNotCancellable", false, "escape", std::nullopt},
                      CloseCase{"outsideNotCancellable", false, "outside", std::nullopt},
                      CloseCase{"buttonNotCancellable", false, "button1", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, StaysModalUntilItHasGoneAndReportsOnceAfterRemoval) {
  auto dialog = threeButtons();
  std::vector<int> results;
  bool goneWhenReported = false;
  auto connection = dialog->onClosed().add([&](int result) {
    results.push_back(result);
    // Worked out inside the handler, because after settle() both conditions hold whatever the
    // order of removal and report was.
    goneWhenReported = dialog->parent() == nullptr && !Dialog::isModalOpen();
  });
  dialog->open(*host_);
  settle();
  tap(*dialog->buttons()[0]);
  // Closing: still modal (a screen's Escape handler in the same dispatch must not act), and a
  // second choice or Escape changes nothing.
  EXPECT_TRUE(dialog->isClosing());
  EXPECT_TRUE(Dialog::isModalOpen());
  // True means the dialog took the key, which it does while closing too. The same call at the end
  // returns false, since no dialog is left.
  EXPECT_TRUE(Dialog::handleKey("escape"));
  // Ignored because the close with result 0 is already under way; the list below must hold just
  // that 0.
  dialog->close(2);
  settle();
  EXPECT_EQ(results, std::vector<int>{0});
  EXPECT_TRUE(goneWhenReported);
  EXPECT_FALSE(Dialog::handleKey("escape"));
}

TEST_F(DialogTest, EscapeClosesOnlyTheTopmostDialog) {
  auto below = threeButtons();
  auto above = MessageDialog::notice("Notice", "Above the other", "OK");
  below->open(*host_);
  settle();
  above->open(*host_);
  settle();
  EXPECT_EQ(Dialog::topmost(), above.get());
  key("escape");
  // A closing dialog goes on taking Escape until it has gone, so the next key must wait or it
  // would not reach the dialog below.
  settle();
  EXPECT_EQ(above->parent(), nullptr);
  EXPECT_TRUE(below->isOpen());
  EXPECT_EQ(Dialog::topmost(), below.get());
  key("escape");
  settle();
  EXPECT_FALSE(Dialog::isModalOpen());
}

TEST_F(DialogTest, KeepsTheAppAnimatingWhileOpen) {
  auto moving = std::make_shared<platform::Container>();
  host_->addChild(moving);
  // The tween takes one second, so after the 500 ms below it is part of the way. The bounds of 10
  // and 100 are wide enough not to depend on its easing; x would still be 0 if an open dialog
  // stopped the scheduler.
  context().tweens().to(moving, 1, {{platform::TweenProperty::X, 100}});
  auto dialog = threeButtons();
  dialog->open(*host_);
  scheduler().runFor(500);
  EXPECT_GT(moving->x(), 10);
  EXPECT_LT(moving->x(), 100);
  EXPECT_TRUE(dialog->isOpen());
}

TEST_F(DialogTest, GoesWithItsHostWithoutReporting) {
  auto dialog = threeButtons();
  int reports = 0;
  auto connection = dialog->onClosed().add([&](int) { ++reports; });
  dialog->open(*host_);
  scheduler().runFor(100);
  // Takes the dialog off the stage along with the host, without any call to close(). The test's
  // own pointer keeps the object alive, so disposed() can still be asked.
  host_->removeFromParent();
  // Leaves time for any animation still pending to finish, so a late report would be counted.
  scheduler().runFor(1000);
  EXPECT_TRUE(dialog->disposed());
  EXPECT_FALSE(Dialog::isModalOpen());
  EXPECT_EQ(reports, 0);
}

TEST_F(DialogTest, ConfirmationAndNoticeHaveTheirButtons) {
  auto confirm = MessageDialog::confirm("Delete?", "It goes for good.", "Delete", "Keep");
  confirm->open(*host_);
  ASSERT_EQ(confirm->buttons().size(), 2u);
  EXPECT_EQ(confirm->buttons()[0]->label(), "Delete");
  EXPECT_EQ(confirm->buttons()[1]->label(), "Keep");
  // Opened while the confirmation is still up, so both panels exist for the height comparison at
  // the end.
  auto notice = MessageDialog::notice("", "Only a message", "OK");
  notice->open(*host_);
  ASSERT_EQ(notice->buttons().size(), 1u);
  // An empty title creates no title node at all, rather than a blank one.
  EXPECT_EQ(notice->panel()->getChildByName("content")->asContainer()->getChildByName("title"),
            nullptr);
  // A short dialog has a shorter panel than a long one.
  EXPECT_LT(notice->panelHeight(), confirm->panelHeight());
}

}  // namespace
}  // namespace pimora
