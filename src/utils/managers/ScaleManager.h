#pragma once

#include <string_view>

namespace pimora {

/// Turns design pixels (a 720 x 1280 portrait design) into stage pixels. Static:
/// one stage per process. Before setup the stage is the design size, factor 1.
class ScaleManager {
 public:
  static constexpr unsigned BASE_WIDTH = 720;
  static constexpr unsigned BASE_HEIGHT = 1280;
  /// Multiplies the 300-design-pixel thumbnail size.
  static constexpr double iconWidthMultipler = 0.85;

  /// Stores the stage size and computes contentScaleFactor (stage width / 720,
  /// then / 1.5 on an iPad). Called once at start-up.
  static void setupScaleManager(unsigned width, unsigned height);
  /// Records the operating system's description; an iPad is one whose
  /// lower-cased description contains "ipad". Call before setupScaleManager.
  static void setOsDescription(std::string_view description);
  /// Whether the device counts as an iPad.
  static bool isItIpad();

  /// The factor every component scales its artwork by.
  static double contentScaleFactor();
  /// For popups and tutorial bubbles: contentScaleFactor on screens at least as
  /// tall as 9:16, else stage height / 1280 (then / 1.5 on an iPad).
  static double popupsScaleFactor();
  /// value x contentScaleFactor, truncated towards zero.
  static int getScaledValue(int value);

  /// The stored stage size; writing does not recompute contentScaleFactor.
  static unsigned stageWidth();
  static void setStageWidth(unsigned width);
  static unsigned stageHeight();
  static void setStageHeight(unsigned height);

  /// Back to the state before setup (for test fixtures).
  static void resetForTests();

 private:
  struct State;
  static State& state();
};

}  // namespace pimora
