/*
 * Checks which nodes are told when a subtree joins or leaves a stage, in what order, and with what
 * state visible. Probe nodes write their hook calls and signal calls into one shared log, and a
 * small tree of them is built off stage. The tests attach, move or remove parts of that tree and
 * compare the log with the expected sequence. Later tests change the tree from inside a listener,
 * while the notification is still walking it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/Container.h"
#include "platform/display/DisplayFixtures.h"
#include "platform/display/Stage.h"

namespace pimora::platform {
namespace {

using Log = std::vector<std::string>;

/// A container that logs its hooks and its signals, and whether stage() is
/// set while each runs.
class Probe : public Container {
 public:
  Probe(std::string name, Log& log) : log_(log) {
    setName(std::move(name));
    connections_ += onAddedToStage().add([this] { note("added"); });
    connections_ += onRemovedFromStage().add([this] { note("removed"); });
  }

 protected:
  // Hook and listener write to the same log, so the expected lists also fix their order: the hook
  // of a node comes before its signal.
  void addedToStage() override { note("hook+"); }
  void removedFromStage() override { note("hook-"); }

 private:
  void note(const char* what) {
    // The suffix makes the stage state part of the comparison. An expected "removed:a" without
    // "(no stage)" therefore also proves that a was still on the stage when its listener ran.
    log_.push_back(std::string(what) + ":" + name() + (onStage() ? "" : "(no stage)"));
  }
  Log& log_;
  Connections connections_;
};

std::shared_ptr<Probe> probe(std::string name, Log& log) {
  return std::make_shared<Probe>(std::move(name), log);
}

struct Tree {
  // Must stay the first member: the probes below take a reference to it while they are
  // initialised, and reverse destruction keeps it alive until the other members are gone.
  Log log;
  StagePtr stage = Stage::create(100, 100);
  std::shared_ptr<Probe> root = probe("root", log);
  std::shared_ptr<Probe> a = probe("a", log);
  std::shared_ptr<Probe> a1 = probe("a1", log);
  std::shared_ptr<Probe> a2 = probe("a2", log);
  std::shared_ptr<Probe> b = probe("b", log);
  Tree() {
    root->addChild(a);
    a->addChild(a1);
    a->addChild(a2);
    root->addChild(b);
  }
};

TEST(StageNotificationTest, JoiningTellsTheSubtreePreOrder) {
  Tree t;
  EXPECT_TRUE(t.log.empty());  // off stage: nothing yet
  t.stage->addChild(t.root);
  EXPECT_EQ(t.log, (Log{"hook+:root", "added:root", "hook+:a", "added:a", "hook+:a1", "added:a1",
                        "hook+:a2", "added:a2", "hook+:b", "added:b"}));
  EXPECT_EQ(t.a2->stage(), t.stage.get());
}

TEST(StageNotificationTest, LeavingTellsTheSubtreeWhileTheStageIsSet) {
  Tree t;
  t.stage->addChild(t.root);
  t.log.clear();
  // Entries without the suffix show that the nodes are told before they are detached; the checks
  // after the log show the state once the call has returned.
  t.stage->removeChild(t.root.get());
  EXPECT_EQ(t.log, (Log{"hook-:root", "removed:root", "hook-:a", "removed:a", "hook-:a1",
                        "removed:a1", "hook-:a2", "removed:a2", "hook-:b", "removed:b"}));
  for (auto* n : {t.root.get(), t.a.get(), t.a1.get(), t.a2.get(), t.b.get()}) {
    EXPECT_FALSE(n->onStage()) << n->name();
  }
  EXPECT_EQ(t.root->parent(), nullptr);
}

TEST(StageNotificationTest, MovesAreToldOnceEach) {
  Tree t;
  t.stage->addChild(t.root);
  t.log.clear();
  // A move within the stage reads as a full leave of the subtree followed by a full join. Neither
  // root nor b is told, as their own stage does not change.
  t.b->addChild(t.a);  // from root to b, both on the stage
  EXPECT_EQ(t.log, (Log{"hook-:a", "removed:a", "hook-:a1", "removed:a1", "hook-:a2", "removed:a2",
                        "hook+:a", "added:a", "hook+:a1", "added:a1", "hook+:a2", "added:a2"}));
  t.log.clear();
  t.b->addChild(t.a);  // already a child of b: only moves
  t.root->setChildIndex(t.b.get(), 0);
  EXPECT_TRUE(t.log.empty());
  t.a->removeFromParent();  // off the stage: one removal
  t.root->addChild(t.a);
  t.log.clear();
  t.stage->removeChild(t.root.get());
  t.stage->removeChild(t.root.get());  // not a child any more
  // The earlier leave and rejoin were cleared from the log, so the count covers just the two
  // removals of root, the second of which finds nothing to remove.
  EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "removed:a"), 1);
}

TEST(StageNotificationTest, ChangesOffTheStageAreNotTold) {
  Tree t;
  t.b->addChild(t.a);
  t.a->removeFromParent();
  EXPECT_TRUE(t.log.empty());
}

TEST(StageNotificationTest, ListenerRemovingALaterSiblingStopsItsNotification) {
  Tree t;
  // Runs before the walk gets to b. As b is off the stage by then and was never told of joining,
  // it logs neither a join nor a leave.
  Connection c = t.a->onAddedToStage().add([&] { t.b->removeFromParent(); });
  t.stage->addChild(t.root);
  EXPECT_EQ(t.log, (Log{"hook+:root", "added:root", "hook+:a", "added:a", "hook+:a1", "added:a1",
                        "hook+:a2", "added:a2"}));
  EXPECT_FALSE(t.b->onStage());
  EXPECT_EQ(t.b->parent(), nullptr);
}

TEST(StageNotificationTest, ListenerAddingAChildTellsItOnce) {
  Tree t;
  auto late = probe("late", t.log);
  // When this runs a is already on the stage, so late could be told twice: by addChild itself and
  // again when the walk goes on to the children of a.
  Connection c = t.a->onAddedToStage().add([&] { t.a->addChild(late); });
  t.stage->addChild(t.root);
  EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "added:late"), 1);
  EXPECT_TRUE(late->onStage());
}

TEST(StageNotificationTest, ListenerRemovingItsOwnNodeSkipsTheChildren) {
  Tree t;
  // The leave is nested inside the join of a. a1 and a2 had not been told of joining, so they are
  // not told of leaving either, and the walk still goes on to b.
  Connection c = t.a->onAddedToStage().add([&] { t.a->removeFromParent(); });
  t.stage->addChild(t.root);
  EXPECT_EQ(t.log, (Log{"hook+:root", "added:root", "hook+:a", "added:a", "hook-:a", "removed:a",
                        "hook+:b", "added:b"}));
  EXPECT_FALSE(t.a->onStage());
  EXPECT_FALSE(t.a1->onStage());
  EXPECT_TRUE(t.b->onStage());
}

TEST(StageNotificationTest, StageIsItsOwnStage) {
  auto stage = Stage::create(10, 20);
  EXPECT_TRUE(stage->onStage());
  EXPECT_EQ(stage->stage(), stage.get());
  EXPECT_EQ(stage->stageWidth(), 10);
  EXPECT_EQ(stage->stageHeight(), 20);
}

}  // namespace
}  // namespace pimora::platform
