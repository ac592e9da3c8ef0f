#pragma once

#include <string>

#include "platform/display/Container.h"

namespace pimora {

/// The texts of the tag strip's tags, each drawn once per copy, size, scale and font family
/// and kept: every strip built later (each return to the gallery builds one) shows the same
/// pixels again instead of laying out and drawing its texts anew.
class TagLabels {
 public:
  /// A node showing `copy` as TextHelper's text field of that font size shows it.
  static platform::ContainerPtr label(const std::string& copy, double fontSize);
  /// Forgets every kept text.
  static void clear();
};

}  // namespace pimora
