#pragma once

namespace pimora {

/// Anything that can be disposed.
class IActivity {
 public:
  virtual ~IActivity() = default;
  /// Releases the object's resources; safe to call twice.
  virtual void dispose() = 0;
};

}  // namespace pimora
