/*
 * Drives a sprite through attachment, detachment and disposal and compares the log of its hooks
 * with the expected order. Reaching the stage runs the content step, then the listeners, then the
 * completion signal, once in the sprite's life. Leaving the stage disposes it, which removes the
 * listeners. The sprite's JSON state is checked separately, without a stage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/display/Stage.h"
#include "utils/view/AbstractSprite.h"

namespace pimora {
namespace {

/// Records the set-up steps in order; listens to an outside signal.
class ProbeSprite : public AbstractSprite {
 public:
  explicit ProbeSprite(std::vector<std::string>& log, platform::Signal<>* outside = nullptr)
      : log_(log), outside_(outside) {}
  // Looks at the pointer directly, because calling `onSignalInitComplete()` would itself create
  // the signal and spoil the check.
  bool hasInitSignal() const { return _onSignalInitComplete != nullptr; }

 protected:
  // Each override logs before it calls the base method, so the log shows the order in which the
  // steps are entered.
  void _init() override {
    log_.push_back("content");
    AbstractSprite::_init();
  }
  void _addEventListeners() override {
    log_.push_back("listeners");
    // The connection goes into `_connections`, the base class's collection, so the probe never
    // disconnects it by hand. That is what lets the disposal test show that the base class cuts
    // it.
    if (outside_) _connections += outside_->add([this] { log_.push_back("outside"); });
    AbstractSprite::_addEventListeners();
  }
  void _removeEventListeners() override {
    log_.push_back("removeListeners");
    AbstractSprite::_removeEventListeners();
  }

 private:
  // Held by reference, so the log must outlive every hook call that may still write to it.
  std::vector<std::string>& log_;
  platform::Signal<>* outside_;
};

using Log = std::vector<std::string>;

TEST(AbstractSpriteTest, SetsUpOnFirstAttachmentInOrder) {
  auto stage = platform::Stage::create(720, 1280);
  Log log;
  auto sprite = std::make_shared<ProbeSprite>(log);
  // The connection is released instead of kept in a variable, and the listener must still be there
  // when the attachment below fires it.
  sprite->onSignalInitComplete().add([&] { log.push_back("initComplete"); }).release();
  EXPECT_TRUE(log.empty()) << "nothing happens while detached";

  stage->addChild(sprite);
  EXPECT_EQ(log, (Log{"content", "listeners", "initComplete"}));
}

// Having a parent is not enough: set-up starts when the parent itself joins the stage, and the
// event has to reach its descendants.
TEST(AbstractSpriteTest, AttachingInsideADetachedParentWaitsForTheStage) {
  auto stage = platform::Stage::create(720, 1280);
  Log log;
  auto parent = std::make_shared<platform::Container>();
  parent->addChild(std::make_shared<ProbeSprite>(log));
  EXPECT_TRUE(log.empty());
  stage->addChild(parent);
  EXPECT_EQ(log, (Log{"content", "listeners"}));
}

TEST(AbstractSpriteTest, DetachingDisposesAndReattachingDoesNotSetUpAgain) {
  auto stage = platform::Stage::create(720, 1280);
  Log log;
  auto sprite = std::make_shared<ProbeSprite>(log);
  int completions = 0;
  sprite->onSignalInitComplete().add([&] { ++completions; }).release();

  stage->addChild(sprite);
  stage->removeChild(sprite.get());
  EXPECT_TRUE(sprite->disposed());
  EXPECT_EQ(log, (Log{"content", "listeners", "removeListeners"}));

  // The sprite is already disposed here. A second round on the stage must add no log entry and no
  // completion, so set-up and disposal are both tied to the sprite's life and not to each
  // attachment.
  stage->addChild(sprite);
  stage->removeChild(sprite.get());
  EXPECT_EQ(log, (Log{"content", "listeners", "removeListeners"}));
  EXPECT_EQ(completions, 1);
}

TEST(AbstractSpriteTest, RemovingAnAncestorDisposes) {
  auto stage = platform::Stage::create(720, 1280);
  Log log;
  auto parent = std::make_shared<platform::Container>();
  auto sprite = std::make_shared<ProbeSprite>(log);
  parent->addChild(sprite);
  stage->addChild(parent);
  stage->removeChild(parent.get());
  EXPECT_TRUE(sprite->disposed());
}

TEST(AbstractSpriteTest, InitCompleteSignalExistsOnlyWhenAskedFor) {
  auto stage = platform::Stage::create(720, 1280);
  Log log;
  auto quiet = std::make_shared<ProbeSprite>(log);
  stage->addChild(quiet);
  EXPECT_FALSE(quiet->hasInitSignal());

  // Asking after the set-up gets a signal that has already had its one dispatch.
  int late = 0;
  // A listener added this late is never called, so code that needs the completion has to subscribe
  // before attaching the sprite.
  quiet->onSignalInitComplete().add([&] { ++late; }).release();
  EXPECT_TRUE(quiet->hasInitSignal());
  stage->removeChild(quiet.get());
  EXPECT_EQ(late, 0);
}

TEST(AbstractSpriteTest, DisposeCutsListenersAndMayRunTwice) {
  auto stage = platform::Stage::create(720, 1280);
  platform::Signal<> outside;
  Log log;
  auto sprite = std::make_shared<ProbeSprite>(log, &outside);
  stage->addChild(sprite);
  outside.dispatch();
  EXPECT_EQ(log.back(), "outside");

  sprite->dispose();
  // The second call must be a no-op; otherwise `removeListeners` would appear twice in the log
  // below.
  sprite->dispose();
  // Dispatched after disposal to show that the lambda, which captures the sprite's `this`, is no
  // longer reached.
  outside.dispatch();
  EXPECT_EQ(outside.numListeners(), 0u);
  EXPECT_EQ(log, (Log{"content", "listeners", "outside", "removeListeners"}));

  // Disposed by hand: a later detachment does not dispose again.
  stage->removeChild(sprite.get());
  EXPECT_EQ(log.back(), "removeListeners");
  EXPECT_EQ(std::count(log.begin(), log.end(), "removeListeners"), 1);
}

TEST(AbstractSpriteTest, StateIsAnObjectOfNamedValues) {
  Log log;
  ProbeSprite sprite(log);
  EXPECT_TRUE(sprite.state().is_object());
  EXPECT_TRUE(sprite.state().empty());

  sprite.setStateProp("selected", true);
  sprite.setStateProp("index", 3);
  // Writing an existing name overwrites its value, so `index` ends as 4 and is not kept twice.
  sprite.setStateProp("index", 4);
  EXPECT_EQ(sprite.state(), (nlohmann::json{{"selected", true}, {"index", 4}}));

  // `setState` replaces the whole object: `selected` and `index` are gone afterwards. A value that
  // is not an object, such as the array below, leaves an empty object, so the state can always be
  // read by name.
  sprite.setState(nlohmann::json{{"name", "all"}});
  EXPECT_EQ(sprite.state(), (nlohmann::json{{"name", "all"}}));
  sprite.setState(nlohmann::json::array({1, 2}));
  EXPECT_TRUE(sprite.state().is_object());
  EXPECT_TRUE(sprite.state().empty());
}

}  // namespace
}  // namespace pimora
