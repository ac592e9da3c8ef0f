#pragma once

#include <memory>

#include "platform/core/Signal.h"
#include "platform/input/PointerEvent.h"
#include "utils/view/AbstractSprite.h"

namespace pimora {

/// A two-state control: a tap asks for the opposite state.
class AbstractSwitch : public AbstractSprite {
 public:
  /// (the switch, the state, a number (the art's frame for a Switch), the no-sound flag).
  using ChangedSignal = platform::Signal<AbstractSwitch&, bool, int, bool>;

  explicit AbstractSwitch(bool checked = true);
  ~AbstractSwitch() override;

  bool checked() const { return _checked; }
  /// Stores the state and, unless noSound, plays "click". Does not notify; subclasses do.
  virtual void setChecked(bool value, bool noNotification = false, bool noSound = false);
  /// Created on first access.
  ChangedSignal& onChanged();
  /// Dispatched once at the end of set-up; created on first access.
  platform::Signal<>& onCreationCompleted();

 protected:
  /// Base set-up (the tap listener), then the state is shown silently, then
  /// onCreationCompleted.
  void _init() override;
  void _addEventListeners() override;
  void _removeEventListeners() override;
  /// A tap: asks for the opposite state, unless the press scrolled a list holding the switch.
  virtual void _clickHandler(platform::PointerEvent& event);

  bool _checked;
  std::unique_ptr<ChangedSignal> _signalOnChanged;
  std::unique_ptr<platform::Signal<>> _signalOnCreationCompleted;
};

}  // namespace pimora
