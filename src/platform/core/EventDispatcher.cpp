/*
 * Keeps one signal per event type in a map and leaves registration, removal and dispatch to the
 * signal of that type. A signal is made when its type first gets a listener and stays in the map
 * afterwards; removing listeners only empties it.
 */
#include "platform/core/EventDispatcher.h"

#include <utility>

namespace pimora::platform {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() = default;

Connection EventDispatcher::addEventListener(std::string_view type, Listener listener) {
  return signalFor(type).add(std::move(listener));
}

Connection EventDispatcher::addEventListenerOnce(std::string_view type, Listener listener) {
  return signalFor(type).addOnce(std::move(listener));
}

void EventDispatcher::removeAllEventListeners(std::string_view type) {
  const auto it = signals_.find(type);
  if (it != signals_.end()) it->second->removeAll();
}

void EventDispatcher::removeAllEventListeners() {
  for (auto& [type, signal] : signals_) signal->removeAll();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
  const auto it = signals_.find(type);
  // An entry may have lost all its listeners, so finding it is not enough.
  return it != signals_.end() && it->second->numListeners() > 0;
}

void EventDispatcher::dispatchEvent(std::string_view type) { dispatchEvent(Event{type, this}); }

void EventDispatcher::dispatchEvent(const Event& event) {
  // The map's transparent comparison takes the string view as it is, so no string is built for the
  // lookup.
  const auto it = signals_.find(event.type);
  if (it == signals_.end()) return;
  // The signal keeps its own state alive, so this dispatcher may die in a listener.
  it->second->dispatch(event);
}

EventDispatcher::EventSignal& EventDispatcher::signalFor(std::string_view type) {
  auto it = signals_.find(type);
  if (it == signals_.end()) {
    it = signals_.emplace(std::string(type), std::make_unique<EventSignal>()).first;
  }
  return *it->second;
}

}  // namespace pimora::platform
