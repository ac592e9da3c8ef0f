/*
 * Drives a list's rebuild: new data empties the scroller before the subclass's _build adds items,
 * and _updateDisplay finishes the layout. Both signals are made on first request, so
 * _updateDisplay dispatches only if someone asked for its signal.
 */
#include "utils/view/ui/AbstractList.h"

#include <utility>

namespace pimora {

AbstractList::AbstractList() = default;
AbstractList::~AbstractList() = default;

void AbstractList::setDataProvider(nlohmann::json values) {
  if (_scroller) _scroller->clear();
  // Anything but an array, null included, becomes an empty array, so _build can iterate without
  // checking.
  _dataProvider = values.is_array() ? std::move(values) : nlohmann::json::array();
  _build();
}

platform::Signal<const nlohmann::json&>& AbstractList::onItemSelected() {
  if (!_signalOnItemSelected)
    _signalOnItemSelected = std::make_unique<platform::Signal<const nlohmann::json&>>();
  return *_signalOnItemSelected;
}

platform::Signal<>& AbstractList::onDisplayUpdated() {
  if (!_signalOnDisplayUpdated) _signalOnDisplayUpdated = std::make_unique<platform::Signal<>>();
  return *_signalOnDisplayUpdated;
}

void AbstractList::_init() {
  AbstractSprite::_init();
  if (_scroller) addChild(_scroller);
}

void AbstractList::_updateDisplay() {
  if (_signalOnDisplayUpdated) _signalOnDisplayUpdated->dispatch();
  if (_scroller) _scroller->addBkgn();
}

}  // namespace pimora
