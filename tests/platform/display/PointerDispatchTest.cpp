/*
 * Feeds pointer and gesture input into a small stage and records which listeners run and in what
 * order. A dispatch finds the node under the point, runs that node's listeners and then climbs
 * through the parents to the stage, returning true if a listener stopped it on the way. A press is
 * remembered until the release, which adds a click when both land on the same node and it is still
 * on the stage. Each test keeps its connections in scope while it dispatches, and the listeners
 * write into a log that is compared in full.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/DisplayFixtures.h"
#include "platform/display/Stage.h"

namespace pimora::platform {
namespace {

using testing::box;
using testing::solid;
using Log = std::vector<std::string>;

/// stage > outer > inner > leaf (0..50) and a second leaf `other` (100..150) in outer.
struct Scene {
  StagePtr stage = Stage::create(400, 400);
  ContainerPtr outer = box("outer");
  ContainerPtr inner = box("inner");
  BitmapPtr leaf = solid("leaf", 50, 50);
  BitmapPtr other = solid("other", 50, 50);
  Log log;
  Connections connections;

  // The points used below follow from this layout: (10, 10) hits leaf, (110, 10) hits other, and
  // (300, 300) misses both, which leaves the bare stage as the target.
  Scene() {
    stage->setName("stage");
    stage->addChild(outer);
    outer->addChild(inner);
    inner->addChild(leaf);
    outer->addChild(other);
    other->setX(100);
  }

  /// Logs "<phase>:<current target>/<target>" for every node of the scene.
  void logAll() {
    // The listeners capture this scene's address and the raw node pointer, so the scene must stay
    // where it is, with its nodes alive, for as long as they can be called.
    for (DisplayObject* n : nodes()) {
      connections += n->onPointerDown().add([this, n](PointerEvent& e) { note("down", n, e); });
      connections += n->onPointerMove().add([this, n](PointerEvent& e) { note("move", n, e); });
      connections += n->onPointerUp().add([this, n](PointerEvent& e) { note("up", n, e); });
      connections += n->onClick().add([this, n](PointerEvent& e) { note("click", n, e); });
    }
  }
  std::vector<DisplayObject*> nodes() {
    return {stage.get(), outer.get(), inner.get(), leaf.get(), other.get()};
  }
  void note(const char* phase, DisplayObject* n, PointerEvent& e) {
    // The current target changes with each step of the climb while the target stays the node that
    // was hit, which is why the log prints both.
    EXPECT_EQ(e.currentTarget, n);
    log.push_back(std::string(phase) + ":" + n->name() + "/" + e.target->name());
  }
};

TEST(PointerDispatchTest, BubblesFromTheTargetToTheStage) {
  Scene s;
  s.logAll();
  // False because these listeners only take notes and none of them stops the event.
  EXPECT_FALSE(s.stage->dispatchPointer(PointerPhase::Down, 10, 10));
  EXPECT_EQ(s.log,
            (Log{"down:leaf/leaf", "down:inner/leaf", "down:outer/leaf", "down:stage/leaf"}));
  s.log.clear();
  // The stage itself is the target here, so there is nothing to climb through and one entry is
  // logged.
  s.stage->dispatchPointer(PointerPhase::Move, 300, 300);
  EXPECT_EQ(s.log, (Log{"move:stage/stage"}));
}

TEST(PointerDispatchTest, StoppingPropagationAndImmediatePropagation) {
  struct Case {
    bool immediate;
    Log expected;
  };
  const Case cases[] = {
      {false, {"first", "second"}},  // the rest of the leaf's listeners still run
      {true, {"first"}},
  };
  for (const Case& c : cases) {
    Scene s;
    Log log;
    // Both kinds of stop keep the press from inner and stage and make the dispatch return true.
    // They differ on the leaf alone, where the second listener still runs after stopPropagation
    // but not after stopImmediatePropagation.
    Connection first = s.leaf->onPointerDown().add([&](PointerEvent& e) {
      log.push_back("first");
      c.immediate ? e.stopImmediatePropagation() : e.stopPropagation();
    });
    Connection second =
        s.leaf->onPointerDown().add([&](PointerEvent&) { log.push_back("second"); });
    Connection parent =
        s.inner->onPointerDown().add([&](PointerEvent&) { log.push_back("inner"); });
    Connection top = s.stage->onPointerDown().add([&](PointerEvent&) { log.push_back("stage"); });
    EXPECT_TRUE(s.stage->dispatchPointer(PointerPhase::Down, 10, 10));
    EXPECT_EQ(log, c.expected) << "immediate " << c.immediate;
  }
}

TEST(PointerDispatchTest, StageListenersRunInOrderAndCanStopLaterOnes) {
  Scene s;
  Log log;
  // All three listeners sit on the stage, the last stop of the climb, so this covers registration
  // order within one node and not the order between nodes.
  Connection one = s.stage->onPointerUp().add([&](PointerEvent&) { log.push_back("one"); });
  Connection two = s.stage->onPointerUp().add([&](PointerEvent& e) {
    log.push_back("two");
    e.stopImmediatePropagation();
  });
  Connection three = s.stage->onPointerUp().add([&](PointerEvent&) { log.push_back("three"); });
  EXPECT_TRUE(s.stage->dispatchPointer(PointerPhase::Up, 10, 10));
  EXPECT_EQ(log, (Log{"one", "two"}));
}

TEST(PointerDispatchTest, ClickOnlyWhenReleasedOnThePressedTarget) {
  struct Case {
    Point press, release;
    bool click;
  };
  // What counts is the node under each point and not the distance between them: (10, 10) and (40,
  // 40) are both in the leaf's 0..50 square, while (110, 10) is in other, at 100..150.
  const Case cases[] = {
      {{10, 10}, {40, 40}, true},      // same leaf
      {{10, 10}, {110, 10}, false},    // pressed leaf, released on other
      {{300, 300}, {310, 310}, true},  // both on the bare stage
      {{110, 10}, {300, 300}, false},
  };
  for (const Case& c : cases) {
    Scene s;
    int clicks = 0;
    DisplayObject* clicked = nullptr;
    // One listener on the stage is enough for all the cases, since clicks bubble up to it and the
    // event's target still tells which node was clicked.
    Connection onClick = s.stage->onClick().add([&](PointerEvent& e) {
      ++clicks;
      clicked = e.target;
    });
    s.stage->dispatchPointer(PointerPhase::Down, c.press.x, c.press.y);
    s.stage->dispatchPointer(PointerPhase::Move, c.release.x, c.release.y);
    s.stage->dispatchPointer(PointerPhase::Up, c.release.x, c.release.y);
    EXPECT_EQ(clicks, c.click ? 1 : 0) << c.press.x << "," << c.press.y;
    if (c.click) {
      EXPECT_EQ(clicked, s.stage->hitTarget(c.release));
    }
  }
}

TEST(PointerDispatchTest, ClickFollowsTheReleaseAndBubbles) {
  Scene s;
  s.logAll();
  // Pressing with the control key held does not hold back the click.
  s.stage->dispatchPointer(PointerPhase::Down, 10, 10, true);
  s.log.clear();
  s.stage->dispatchPointer(PointerPhase::Up, 10, 10);
  EXPECT_EQ(s.log,
            (Log{"up:leaf/leaf", "up:inner/leaf", "up:outer/leaf", "up:stage/leaf",
                 "click:leaf/leaf", "click:inner/leaf", "click:outer/leaf", "click:stage/leaf"}));
  s.log.clear();
  s.stage->dispatchPointer(PointerPhase::Up, 10, 10);  // no press before: no click
  // Four entries are the release passing leaf, inner, outer and stage. A click would have made it
  // eight, so the first release must have used up the remembered press.
  EXPECT_EQ(s.log.size(), 4u);
}

TEST(PointerDispatchTest, ReportsButtonStateAndKeys) {
  Scene s;
  std::vector<bool> buttonDown;
  std::vector<bool> ctrl;
  // The moves pass no button state themselves. What they report comes from the presses and
  // releases dispatched before them: false before the press, true during it and false again after
  // the release.
  Connection moves =
      s.stage->onPointerMove().add([&](PointerEvent& e) { buttonDown.push_back(e.buttonDown); });
  Connection downs =
      s.stage->onPointerDown().add([&](PointerEvent& e) { ctrl.push_back(e.ctrlKey); });
  s.stage->dispatchPointer(PointerPhase::Move, 5, 5);
  s.stage->dispatchPointer(PointerPhase::Down, 5, 5, true);
  EXPECT_TRUE(s.stage->pointerDown());
  s.stage->dispatchPointer(PointerPhase::Move, 7, 8);
  EXPECT_EQ(s.stage->pointerPosition(), (Point{7, 8}));
  s.stage->dispatchPointer(PointerPhase::Up, 7, 8);
  s.stage->dispatchPointer(PointerPhase::Move, 9, 9);
  // The key state belongs to the single event, so the control key of the first press must not
  // carry over to this one.
  s.stage->dispatchPointer(PointerPhase::Down, 5, 5, false);
  EXPECT_EQ(buttonDown, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(ctrl, (std::vector<bool>{true, false}));
}

TEST(PointerDispatchTest, ListenerRemovingTheTargetDuringDispatch) {
  Scene s;
  // A weak pointer watches the node's lifetime without prolonging it.
  std::weak_ptr<Bitmap> leaf = s.leaf;
  Log log;
  // The node is taken out of the tree while its own listeners are running. The second leaf
  // listener and inner must still hear the press, so the way up has to be settled before the first
  // listener is called.
  Connection removeIt = s.leaf->onPointerDown().add([&](PointerEvent& e) {
    log.push_back("leaf");
    s.inner->removeChild(e.currentTarget);
    s.leaf.reset();  // the scene's hold goes: only the dispatch keeps the node now
  });
  Connection after = s.leaf->onPointerDown().add([&](PointerEvent&) { log.push_back("leaf2"); });
  Connection up = s.inner->onPointerDown().add([&](PointerEvent& e) {
    log.push_back("inner");
    EXPECT_EQ(e.target->name(), "leaf");  // still alive while the event travels
  });
  s.stage->dispatchPointer(PointerPhase::Down, 10, 10);
  EXPECT_EQ(log, (Log{"leaf", "leaf2", "inner"}));
  // The button is still down here, so the stage's memory of the press must not keep the pressed
  // node alive once the dispatch has returned.
  EXPECT_TRUE(leaf.expired());
  // The release lands on the stage now: no click on the pressed node.
  int clicks = 0;
  Connection click = s.stage->onClick().add([&](PointerEvent&) { ++clicks; });
  s.stage->dispatchPointer(PointerPhase::Up, 10, 10);
  EXPECT_EQ(clicks, 0);
}

TEST(PointerDispatchTest, ReleaseListenerTakingTheTargetOffCancelsTheClick) {
  Scene s;
  int clicks = 0;
  // Press and release both hit this node, and the scene still owns it after the removal. It is
  // leaving the stage, and not being destroyed, that cancels the click, so this must be checked
  // after the release listeners have run.
  Connection up = s.other->onPointerUp().add([&](PointerEvent&) { s.other->removeFromParent(); });
  Connection click = s.stage->onClick().add([&](PointerEvent&) { ++clicks; });
  s.stage->dispatchPointer(PointerPhase::Down, 110, 10);
  s.stage->dispatchPointer(PointerPhase::Up, 110, 10);
  EXPECT_EQ(clicks, 0);
}

TEST(PointerDispatchTest, GesturesBubbleByKind) {
  Scene s;
  Log log;
  // The returned listener copies the label pointer, because the parameter is gone once record
  // returns, but refers to the log. The log is declared before the connections and so outlives
  // them.
  auto record = [&](const char* what) {
    return [&log, what](GestureEvent& e) {
      log.push_back(std::string(what) + ":" + e.currentTarget->name() + "/" + e.target->name());
    };
  };
  Connection c1 = s.leaf->onZoom().add(record("zoom"));
  Connection c2 = s.outer->onZoom().add(record("zoom"));
  Connection c3 = s.stage->onZoom().add([&](GestureEvent& e) {
    // std::to_string(1.5) gives "1.500000" and substr cuts that number alone to "1.5", before it
    // is joined to the text.
    log.push_back("zoom:stage x" + std::to_string(e.scale).substr(0, 3));
  });
  Connection c4 = s.leaf->onPan().add(record("pan"));
  Connection c5 = s.inner->onPan().add([&](GestureEvent& e) {
    log.push_back("pan:inner");
    e.stopPropagation();
  });
  Connection c6 = s.stage->onPan().add(record("pan"));
  Connection c7 = s.stage->onSwipe().add(record("swipe"));

  GestureEvent zoom;
  zoom.kind = GestureKind::Zoom;
  zoom.scale = 1.5;
  zoom.stageX = zoom.stageY = 20;
  // The point (20, 20) is in the leaf. The zoom passes inner, which has no zoom listener, without
  // ending there, and nobody stops it, hence false.
  EXPECT_FALSE(s.stage->dispatchGesture(zoom));
  GestureEvent pan;
  pan.kind = GestureKind::Pan;
  pan.stageX = pan.stageY = 20;
  // Inner stops the pan, so the stage's pan listener stays silent and the result is true.
  EXPECT_TRUE(s.stage->dispatchGesture(pan));
  GestureEvent swipe;
  swipe.kind = GestureKind::Swipe;
  swipe.stageX = 120;
  swipe.stageY = 20;
  // The point (120, 20) lies in other, which has no swipe listener of its own, yet it is still the
  // target the stage sees.
  s.stage->dispatchGesture(swipe);
  EXPECT_EQ(log, (Log{"zoom:leaf/leaf", "zoom:outer/leaf", "zoom:stage x1.5", "pan:leaf/leaf",
                      "pan:inner", "swipe:stage/other"}));
}

TEST(PointerDispatchTest, SignalsAreCreatedWhenAsked) {
  auto node = box("n");
  // These lookups do not create anything: they return null until the matching on... accessor has
  // been called, and from then on the very signal that accessor returned. Asking for one kind
  // leaves the other kinds null.
  EXPECT_EQ(node->pointerSignal(PointerPhase::Down), nullptr);
  EXPECT_EQ(node->gestureSignal(GestureKind::Swipe), nullptr);
  Signal<PointerEvent&>& down = node->onPointerDown();
  EXPECT_EQ(node->pointerSignal(PointerPhase::Down), &down);
  EXPECT_EQ(node->pointerSignal(PointerPhase::Up), nullptr);
  EXPECT_EQ(node->gestureSignal(GestureKind::Pan), nullptr);
  EXPECT_EQ(node->gestureSignal(GestureKind::Swipe), &node->onSwipe());
}

}  // namespace
}  // namespace pimora::platform
