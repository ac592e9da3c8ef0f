/*
 * Exercises named events on EventDispatcher, both subclassed and used directly. A listener is
 * registered under a type string, dispatchEvent runs the listeners of that type in the order they
 * were added, and they receive the event by reference with its type and target. The tests hold the
 * returned Connections in locals, because a dropped handle would cut its listener before the
 * dispatch. Several listeners change the dispatcher from inside a running dispatch, even
 * destroying it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"

namespace pimora::platform {
namespace {

/// An app-style class announcing its own events.
class Palette : public EventDispatcher {
 public:
  void select(int index) {
    selected = index;
    dispatchEvent("change");
  }
  int selected = -1;
};

/// An event with a payload.
struct ProgressEvent : Event {
  double progress = 0;
};

TEST(EventDispatcherTest, ListenersOfATypeRunInOrderWithTheDispatcherAsTarget) {
  Palette palette;
  std::vector<std::string> log;
  Connection a = palette.addEventListener("change", [&](const Event& e) {
    log.push_back("a " + std::string(e.type) + " " + std::to_string(palette.selected));
    // The target is an untyped pointer, so the palette is cast to its EventDispatcher base first;
    // the addresses compared are then those of the same subobject.
    EXPECT_EQ(e.target, static_cast<const EventDispatcher*>(&palette));
  });
  Connection b = palette.addEventListener("change", [&](const Event&) { log.push_back("b"); });
  Connection other = palette.addEventListener("close", [&](const Event&) { log.push_back("x"); });

  palette.select(3);

  EXPECT_EQ(log, (std::vector<std::string>{"a change 3", "b"}));
  EXPECT_TRUE(palette.hasEventListener("change"));
  EXPECT_FALSE(palette.hasEventListener("open"));
  palette.dispatchEvent("nobody listens");  // no listeners: nothing happens
}

TEST(EventDispatcherTest, OnceListenersAndRemovals) {
  EventDispatcher dispatcher;
  int once = 0, change = 0, close = 0;
  Connection a = dispatcher.addEventListenerOnce("change", [&](const Event&) { ++once; });
  Connection b = dispatcher.addEventListener("change", [&](const Event&) { ++change; });
  Connection c = dispatcher.addEventListener("close", [&](const Event&) { ++close; });

  dispatcher.dispatchEvent("change");
  dispatcher.dispatchEvent("change");
  EXPECT_EQ(once, 1);
  EXPECT_EQ(change, 2);

  // Removal by type leaves listeners of other types in place, which is why "close" is still
  // reported two lines on.
  dispatcher.removeAllEventListeners("change");
  EXPECT_FALSE(dispatcher.hasEventListener("change"));
  EXPECT_TRUE(dispatcher.hasEventListener("close"));
  dispatcher.dispatchEvent("change");
  EXPECT_EQ(change, 2);

  dispatcher.removeAllEventListeners();
  dispatcher.dispatchEvent("close");
  EXPECT_EQ(close, 0);
  EXPECT_FALSE(c.connected());
}

TEST(EventDispatcherTest, ChangesDuringDispatchAreSafe) {
  EventDispatcher dispatcher;
  std::vector<std::string> log;
  Connection later;
  Connections added;
  Connection first = dispatcher.addEventListener("change", [&](const Event&) {
    log.push_back("first");
    // The second listener is cut after the dispatch has begun but before its turn, so "later" must
    // not appear in the log.
    later.disconnect();
    added += dispatcher.addEventListener("change", [&](const Event&) { log.push_back("new"); });
    added += dispatcher.addEventListener("other", [&](const Event&) { log.push_back("other"); });
    // Drops the "other" listener registered a line earlier, although its handle is still held in
    // the bag; the later "other" dispatch therefore logs nothing.
    dispatcher.removeAllEventListeners("other");
  });
  later = dispatcher.addEventListener("change", [&](const Event&) { log.push_back("later"); });

  dispatcher.dispatchEvent("change");
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  // Without this cut the next dispatch would log "first" again and register one more "new"
  // listener.
  first.disconnect();
  dispatcher.dispatchEvent("change");
  dispatcher.dispatchEvent("other");
  EXPECT_EQ(log, (std::vector<std::string>{"first", "new"}));
}

TEST(EventDispatcherTest, DispatcherDestroyedInsideAListener) {
  auto dispatcher = std::make_unique<EventDispatcher>();
  int later = 0;
  Connection killer =
      dispatcher->addEventListener("change", [&](const Event&) { dispatcher.reset(); });
  // Registered after the killer, so its turn would come once the dispatcher is gone; the dispatch
  // has to end without running it.
  Connection after = dispatcher->addEventListener("change", [&](const Event&) { ++later; });
  dispatcher->dispatchEvent("change");
  EXPECT_EQ(dispatcher, nullptr);
  EXPECT_EQ(later, 0);
}

TEST(EventDispatcherTest, EventsCarryTheirPayloadAndChosenTarget) {
  EventDispatcher dispatcher;
  const int model = 0;
  double seen = -1;
  const void* target = nullptr;
  Connection c = dispatcher.addEventListener("progress changed", [&](const Event& e) {
    // The downcast is valid only because the object dispatched under this type is a ProgressEvent
    // and arrives by reference, unsliced.
    seen = static_cast<const ProgressEvent&>(e).progress;
    target = e.target;
  });
  ProgressEvent event;
  event.type = "progress changed";
  // A target set beforehand survives the dispatch instead of being replaced by the dispatcher; any
  // address will do, here that of an int.
  event.target = &model;
  event.progress = 0.75;
  dispatcher.dispatchEvent(event);
  EXPECT_EQ(seen, 0.75);
  EXPECT_EQ(target, &model);
}

}  // namespace
}  // namespace pimora::platform
