#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/Signal.h"
#include "utils/view/AbstractSprite.h"
#include "utils/view/ui/scroller/BaseScroller.h"

namespace pimora {

/// A scroller under a data array: the subclass creates the scroller (before set-up) and
/// builds one item per value in _build.
class AbstractList : public AbstractSprite {
 public:
  AbstractList();
  ~AbstractList() override;

  const std::shared_ptr<BaseScroller>& scroller() const { return _scroller; }
  const nlohmann::json& dataProvider() const { return _dataProvider; }
  /// Clears the scroller, stores the array and builds the items.
  void setDataProvider(nlohmann::json values);
  int spacer() const { return _spacer; }
  void setSpacer(int value) { _spacer = value; }
  /// An item was chosen; created on first access.
  platform::Signal<const nlohmann::json&>& onItemSelected();
  /// The items were laid out; created on first access.
  platform::Signal<>& onDisplayUpdated();

 protected:
  /// Base set-up, then the scroller becomes a child.
  void _init() override;
  /// Creates the items for the data array; empty in the base.
  virtual void _build() {}
  /// Called by the subclass once the items are laid out: announces it, then sizes the
  /// scroller's background to the content.
  virtual void _updateDisplay();

  std::shared_ptr<BaseScroller> _scroller;
  nlohmann::json _dataProvider = nlohmann::json::array();
  int _spacer = 0;
  std::unique_ptr<platform::Signal<const nlohmann::json&>> _signalOnItemSelected;
  std::unique_ptr<platform::Signal<>> _signalOnDisplayUpdated;
};

}  // namespace pimora
