#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Connection.h"
#include "platform/core/Signal.h"

namespace pimora::platform {

/// A named event. `type` is only valid while the event is being dispatched;
/// a listener that keeps it must copy it. Events with a payload derive from it.
struct Event {
  std::string_view type;
  /// The object that announced the event (the dispatcher unless the caller chose).
  const void* target = nullptr;
};

/// Named events: listeners register for a type and run in the order they were
/// added. Adding or removing listeners (of any type) during a dispatch is safe:
/// added ones first run on the next dispatch, removed ones never run again.
/// Dispatch allocates nothing. App classes derive from it or hold one.
class EventDispatcher {
 public:
  using Listener = std::function<void(const Event&)>;

  EventDispatcher();
  virtual ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  /// Listens to every event of the type until the connection is cut.
  Connection addEventListener(std::string_view type, Listener listener);
  /// Listens to the next event of the type only.
  Connection addEventListenerOnce(std::string_view type, Listener listener);
  /// Drops every listener of the type.
  void removeAllEventListeners(std::string_view type);
  /// Drops every listener of every type.
  void removeAllEventListeners();
  /// True when a dispatch of the type would run a listener.
  bool hasEventListener(std::string_view type) const;
  /// Dispatches an event of the type with this dispatcher as its target.
  void dispatchEvent(std::string_view type);
  /// Dispatches the event as given to the listeners of its type.
  void dispatchEvent(const Event& event);

 private:
  using EventSignal = Signal<const Event&>;
  EventSignal& signalFor(std::string_view type);

  // Entries are never erased, so a signal outlives any dispatch of it.
  std::map<std::string, std::unique_ptr<EventSignal>, std::less<>> signals_;
};

}  // namespace pimora::platform
