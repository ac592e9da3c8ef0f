#pragma once

namespace pimora::platform {

/// The system's edge gestures. The base is a device without them (a desktop):
/// unavailable, calls do nothing.
class SystemGestures {
 public:
  virtual ~SystemGestures() = default;
  virtual bool available() const { return false; }
  virtual void initialize() {}
  /// Screen edges whose system swipe waits for a second swipe (0: none waits).
  virtual void setDeferredEdges(int edgeMask) { (void)edgeMask; }
  virtual void setHomeIndicatorAutoHidden(bool on) { (void)on; }
  virtual void dispose() {}
};

}  // namespace pimora::platform
