#pragma once

#include <memory>

#include "platform/core/Connection.h"
#include "platform/core/Signal.h"
#include "platform/display/Clip.h"
#include "utils/view/AbstractSprite.h"

namespace pimora {

/// The autofill button over its art (`AutoFillBtn`: frame 1 idle, 2 pressed). A release on
/// the art after a press on it announces onChange; then the art rests for 3 s at low opacity
/// and takes no input. The component's position is the art's right edge.
class AutoFill : public AbstractSprite {
 public:
  /// The cool-down after a use, in milliseconds, and the art's opacity meanwhile.
  static constexpr double COOL_DOWN_MS = 3000;
  static constexpr double COOL_DOWN_ALPHA = 0.15;

  explicit AutoFill(platform::ClipPtr view);
  ~AutoFill() override;

  /// Dispatched without arguments on each use; created on first access.
  platform::Signal<>& onChange();
  const platform::ClipPtr& view() const { return _view; }
  /// Stops listening, cancels the cool-down, removes and drops the art; safe twice.
  void dispose() override;

 protected:
  void _init() override;
  void _addEventListeners() override;

 private:
  void _view_mouseDownHandler(platform::PointerEvent& event);
  void _view_mouseUpHandler(platform::PointerEvent& event);

  platform::ClipPtr _view;
  std::unique_ptr<platform::Signal<>> _signalOnChange;
  platform::Connection _autoFillSetTimeout;
};

}  // namespace pimora
