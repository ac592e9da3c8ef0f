#pragma once

#include <memory>
#include <string_view>

#include "platform/display/DisplayObject.h"

namespace pimora {

/// Small helpers for the tutorial tips' art.
class TutorialArt {
 public:
  /// The first node named `name` in `root`'s subtree, depth first in display order; null
  /// when there is none.
  static platform::DisplayObjectPtr find(const platform::DisplayObjectPtr& root,
                                         std::string_view name);
  /// Sets the text of the text field named `name` in `root`'s subtree (nothing when missing).
  static void setText(const platform::DisplayObjectPtr& root, std::string_view name,
                      const std::string& text);

  TutorialArt() = delete;
};

}  // namespace pimora
