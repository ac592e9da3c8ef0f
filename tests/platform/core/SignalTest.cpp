/*
 * Covers Signal, which calls its listeners in the order they were added and passes them the
 * dispatched arguments. Each add returns a Connection that owns the registration: cutting or
 * dropping it removes the listener, release() leaves the listener in place, and a Connections bag
 * cuts its handles together. Much of the rest concerns changes made by a listener while the signal
 * is still dispatching.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Signal.h"

namespace pimora::platform {
namespace {

TEST(SignalTest, ListenersRunInOrderAndOnceListenersOnlyOnce) {
  Signal<int> signal;
  std::vector<std::string> log;
  Connection a = signal.add([&](int v) { log.push_back("a" + std::to_string(v)); });
  Connection b = signal.addOnce([&](int v) { log.push_back("b" + std::to_string(v)); });
  Connection c = signal.add([&](int v) { log.push_back("c" + std::to_string(v)); });
  EXPECT_EQ(signal.numListeners(), 3u);

  signal.dispatch(1);
  signal.dispatch(2);

  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2"}));
  // The once listener has left the signal after its single run, and its handle reports that too.
  EXPECT_EQ(signal.numListeners(), 2u);
  EXPECT_FALSE(b.connected());
}

TEST(SignalTest, RemoveAllAndCutConnectionsStopListeners) {
  Signal<> signal;
  int runs = 0;
  Connection a = signal.add([&] { ++runs; });
  Connection b = signal.add([&] { ++runs; });
  a.disconnect();
  signal.dispatch();
  EXPECT_EQ(runs, 1);

  signal.removeAll();
  signal.dispatch();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(signal.numListeners(), 0u);
  EXPECT_FALSE(b.connected());
}

TEST(SignalTest, ReleasedConnectionKeepsTheListenerAndTheBagCutsTogether) {
  Signal<> signal;
  int runs = 0;
  {
    signal.add([&] { ++runs; }).release();
  }
  Connections bag;
  bag += signal.add([&] { runs += 10; });
  bag += signal.add([&] { runs += 100; });
  signal.dispatch();
  // Each listener adds a different power of ten, so the sum shows which ones ran: 1 + 10 + 100.
  // After the bag is cleared only the released one adds its 1.
  EXPECT_EQ(runs, 111);

  bag.clear();
  signal.dispatch();
  EXPECT_EQ(runs, 112);
}

TEST(SignalTest, ListenerRemovingItselfAndALaterListenerDuringDispatch) {
  Signal<> signal;
  std::vector<std::string> log;
  Connection self;
  Connection later;
  self = signal.add([&] {
    log.push_back("self");
    // The listener cuts itself while its own code is running, so the dispatch has to carry on to
    // "middle" past a removed entry and skip "later".
    self.disconnect();
    later.disconnect();
  });
  Connection middle = signal.add([&] { log.push_back("middle"); });
  later = signal.add([&] { log.push_back("later"); });

  signal.dispatch();
  signal.dispatch();

  EXPECT_EQ(log, (std::vector<std::string>{"self", "middle", "middle"}));
  EXPECT_EQ(signal.numListeners(), 1u);
}

TEST(SignalTest, ListenerAddedDuringDispatchFirstRunsOnTheNext) {
  Signal<> signal;
  std::vector<std::string> log;
  Connections added;
  Connection adder = signal.add([&] {
    log.push_back("adder");
    added += signal.add([&] { log.push_back("added"); });
  });
  signal.dispatch();
  EXPECT_EQ(log, (std::vector<std::string>{"adder"}));
  signal.dispatch();
  // The second dispatch runs the listener added in the first and adds another, which again has to
  // wait; hence one "added" and not two.
  EXPECT_EQ(log, (std::vector<std::string>{"adder", "adder", "added"}));
}

TEST(SignalTest, SignalDestroyedInsideItsOwnListener) {
  auto signal = std::make_unique<Signal<const std::string&>>();
  std::vector<std::string> log;
  Connection killer = signal->add([&](const std::string& v) {
    log.push_back("killer " + v);
    // Ends the signal while its dispatch is still on the stack. The listener after this one must
    // not run, and its handle must report itself cut.
    signal.reset();
  });
  Connection later = signal->add([&](const std::string& v) { log.push_back("later " + v); });

  signal->dispatch("x");

  EXPECT_EQ(signal, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"killer x"}));
  EXPECT_FALSE(later.connected());
}

TEST(SignalTest, ConnectionOutlivingItsSignalIsHarmless) {
  Connection handle;
  {
    Signal<> signal;
    handle = signal.add([] {});
    EXPECT_TRUE(handle.connected());
  }
  EXPECT_FALSE(handle.connected());
  // Cutting a handle whose signal is already gone must do nothing.
  handle.disconnect();
}

TEST(SignalTest, DispatchWhileStopsAtTheFirstFalse) {
  Signal<int> signal;
  bool stopped = false;
  std::vector<int> seen;
  Connection a = signal.add([&](int v) { seen.push_back(v); });
  Connection b = signal.add([&](int v) {
    seen.push_back(v * 10);
    stopped = true;
  });
  Connection c = signal.add([&](int v) { seen.push_back(v * 100); });

  // The condition is asked again between listeners: the second one sets the flag, so the third
  // never sees the value 2 and 200 stays out of the list.
  signal.dispatchWhile([&] { return !stopped; }, 2);

  EXPECT_EQ(seen, (std::vector<int>{2, 20}));
}

}  // namespace
}  // namespace pimora::platform
