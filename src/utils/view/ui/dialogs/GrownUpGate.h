#pragma once

#include <functional>
#include <string>

#include "platform/display/Container.h"
#include "utils/view/ui/dialogs/GrownUpCheck.h"

namespace pimora {

/// The one way out of the app: every page or mail link the app opens goes through here, and
/// opens only after a grown-up check on the asking screen has been answered right. A wrong
/// answer, Cancel, Escape or a tap outside open nothing. Static, keeps nothing.
class GrownUpGate {
 public:
  /// Shows the grown-up check on top of `host`; `then` runs after a right answer, never
  /// otherwise. Null (and nothing runs) when `host` is not on a stage.
  static GrownUpCheckPtr ask(platform::Container& host, std::function<void()> then);
  /// Asks, then hands `url` to the system's address opener; an empty url asks nothing.
  static GrownUpCheckPtr openUrl(platform::Container& host, const std::string& url);

  GrownUpGate() = delete;
};

}  // namespace pimora
