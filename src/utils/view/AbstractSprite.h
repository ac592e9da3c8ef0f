#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Connection.h"
#include "platform/core/Signal.h"
#include "platform/display/Container.h"

namespace pimora {

/// The base of every visual module: it sets itself up once, when first attached
/// to a stage, and disposes itself when detached. Modules are never re-attached.
class AbstractSprite : public platform::Container {
 public:
  AbstractSprite();
  ~AbstractSprite() override;

  /// Dispatched once at the end of the set-up; created on first request.
  platform::Signal<>& onSignalInitComplete();
  /// Stops listening for detachment and cuts the listeners; safe to call twice.
  /// Subclasses release their resources and then call up.
  virtual void dispose();
  /// True once dispose has run.
  bool disposed() const { return _disposed; }

  /// Free-form named state values (an object), initially empty.
  const nlohmann::json& state() const { return _state; }
  /// Replaces the whole dictionary (a non-object becomes an empty object).
  void setState(nlohmann::json state);
  /// Sets one named state value; subclasses may act on it (a scroller's visibility notice).
  virtual void setStateProp(const std::string& name, nlohmann::json value);

 protected:
  /// The set-up, run once on first attachment. Subclasses build their content
  /// first and then call up: the base registers for detachment, calls
  /// _addEventListeners and then _dispatchInitComplete.
  virtual void _init();
  /// Subclasses add their listeners (into _connections), then call up.
  virtual void _addEventListeners() {}
  /// Cuts the listeners kept in _connections; run by dispose.
  virtual void _removeEventListeners();
  /// On detachment: disposes the module.
  virtual void _removeFromStageHandler();
  /// Dispatches init-complete when somebody asked for the signal; a subclass
  /// may override it to dispatch later.
  virtual void _dispatchInitComplete();

  /// Listeners and timers owned by this module, cut in dispose.
  platform::Connections _connections;
  /// Null until somebody asks for it.
  std::unique_ptr<platform::Signal<>> _onSignalInitComplete;

 private:
  void addedToStage() final;
  void removedFromStage() final;

  nlohmann::json _state = nlohmann::json::object();
  bool _initialized = false;
  bool _listeningForRemoval = false;
  bool _disposed = false;
};

}  // namespace pimora
