#pragma once

namespace pimora {

/// The names of the store's keys and the automatic-filling threshold. Static.
class AppManager {
 public:
  static constexpr const char* TIME_FIRST_RUN_TIME = "time_first_run_time";
  /// Percentages of fill at which a layer completes by itself.
  static constexpr double AUTOFILL_LOW_THRESHOLD_PERCENTAGE = 96;
  static constexpr double AUTOFILL_HIGH_THRESHOLD_PERCENTAGE = 99.5;
  static constexpr const char* AUTOFILL_THRESHOLD = "autofill_threshold";
  static constexpr const char* AUTOSWITCH_PALLETE_COLOR = "autoswitch_pallete_color";
  static constexpr const char* LAYERS_SWITCH_CHECKED = "layersSwitchChecked";
  static constexpr const char* PAINTING_MODE = "paitingMode";
  static constexpr const char* FINISHED_COLORING_BOOKS = "showRateNo";
  static constexpr const char* OPEN_COLORING_BOOKS_NO = "openColoringBooksNo";
  static constexpr const char* HIDE_FINISHED = "hide_finished";
  static constexpr const char* TURN_OFF_THE_BACKLIGHT = "turn_off_the_backlight";

  /// AUTOFILL_LOW_THRESHOLD_PERCENTAGE while the "autofill_threshold" setting is on, else
  /// AUTOFILL_HIGH_THRESHOLD_PERCENTAGE; read from the store each time.
  static double autoFillPercentage();
  /// Whether the device counts as an iPad (its operating-system description, recorded at
  /// start-up, contains "ipad" in any case).
  static bool isItIpad();

  AppManager() = delete;
};

}  // namespace pimora
