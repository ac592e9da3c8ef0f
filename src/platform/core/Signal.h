#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Connection.h"

namespace pimora::platform {

/// A typed signal. Listeners run in the order they were added. Adding or
/// removing listeners while a dispatch runs is safe: listeners added during a
/// dispatch first run on the next one, removed ones never run again.
/// Dispatch allocates nothing.
template <typename... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  Signal() : state_(std::make_shared<State>()) {}
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() { removeAll(); }

  /// Adds a listener for every dispatch until its connection is cut.
  Connection add(Listener listener) { return insert(std::move(listener), false); }
  /// Adds a listener that drops itself after the first dispatch it sees.
  Connection addOnce(Listener listener) { return insert(std::move(listener), true); }
  /// Drops every listener.
  void removeAll() {
    for (auto& slot : state_->slots) slot->alive = false;
    state_->dirty = true;
    state_->compact();
  }
  /// Number of listeners that would run on the next dispatch.
  std::size_t numListeners() const {
    std::size_t n = 0;
    for (const auto& slot : state_->slots) n += slot->alive ? 1 : 0;
    return n;
  }
  /// Calls the listeners with the arguments.
  void dispatch(Args... args) {
    dispatchWhile([] { return true; }, args...);
  }
  /// Like dispatch, but asks keepGoing() before each listener and stops at
  /// the first false (events that a listener can stop for later ones).
  template <typename KeepGoing>
  void dispatchWhile(KeepGoing keepGoing, Args... args) {
    std::shared_ptr<State> keep = state_;  // the signal may die inside a listener
    ++keep->depth;
    const std::size_t count = keep->slots.size();
    for (std::size_t i = 0; i < count; ++i) {
      Slot* slot = keep->slots[i].get();
      if (!slot->alive) continue;
      if (!keepGoing()) break;
      if (slot->once) {
        slot->alive = false;
        keep->dirty = true;
      }
      // Copy the function if it is the last reference: a listener may cut itself.
      std::shared_ptr<Slot> hold = keep->slots[i];
      hold->fn(args...);
    }
    --keep->depth;
    keep->compact();
  }

 private:
  struct State;
  struct Slot : Disconnectable {
    Listener fn;
    bool once = false;
    bool alive = true;
    std::weak_ptr<State> owner;
    void disconnect() override {
      if (!alive) return;
      alive = false;
      if (auto state = owner.lock()) {
        state->dirty = true;
        state->compact();
      }
    }
  };
  struct State {
    std::vector<std::shared_ptr<Slot>> slots;
    int depth = 0;
    bool dirty = false;
    void compact() {
      if (depth > 0 || !dirty) return;
      dirty = false;
      std::erase_if(slots, [](const std::shared_ptr<Slot>& s) { return !s->alive; });
    }
  };

  Connection insert(Listener listener, bool once) {
    auto slot = std::make_shared<Slot>();
    slot->fn = std::move(listener);
    slot->once = once;
    slot->owner = state_;
    state_->slots.push_back(slot);
    return Connection(std::weak_ptr<Disconnectable>(std::static_pointer_cast<Disconnectable>(slot)));
  }

  std::shared_ptr<State> state_;
};

}  // namespace pimora::platform
