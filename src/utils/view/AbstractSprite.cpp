/*
 * Ties a module's life to the stage: the first attachment runs _init, and a later detachment runs
 * dispose. The flag for detachment is set only in the base _init, so an override that does not
 * call up is not disposed on leaving.
 */
#include "utils/view/AbstractSprite.h"

namespace pimora {

AbstractSprite::AbstractSprite() = default;
AbstractSprite::~AbstractSprite() = default;

platform::Signal<>& AbstractSprite::onSignalInitComplete() {
  // A signal first requested after the set-up has missed its only dispatch here.
  if (!_onSignalInitComplete) _onSignalInitComplete = std::make_unique<platform::Signal<>>();
  return *_onSignalInitComplete;
}

void AbstractSprite::dispose() {
  _listeningForRemoval = false;
  if (!_disposed) {
    _disposed = true;
    _removeEventListeners();
  }
  // Runs on repeated calls too, cutting connections added since the first dispose.
  _connections.clear();
}

void AbstractSprite::setState(nlohmann::json state) {
  _state = state.is_object() ? std::move(state) : nlohmann::json::object();
}

void AbstractSprite::setStateProp(const std::string& name, nlohmann::json value) {
  _state[name] = std::move(value);
}

void AbstractSprite::_init() {
  _listeningForRemoval = true;
  _addEventListeners();
  _dispatchInitComplete();
}

void AbstractSprite::_removeEventListeners() { _connections.clear(); }

void AbstractSprite::_removeFromStageHandler() { dispose(); }

void AbstractSprite::_dispatchInitComplete() {
  if (_onSignalInitComplete) _onSignalInitComplete->dispatch();
}

void AbstractSprite::addedToStage() {
  if (_initialized) return;
  _initialized = true;
  _init();
}

void AbstractSprite::removedFromStage() {
  if (_listeningForRemoval) _removeFromStageHandler();
}

}  // namespace pimora
