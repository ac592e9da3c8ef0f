#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/vo/ColorVO.h"
#include "platform/core/Connection.h"
#include "platform/core/EventDispatcher.h"
#include "screens/boardScreen/components/palette/ColorPaletteButton.h"
#include "screens/boardScreen/components/palette/ColorPaletteModel.h"
#include "utils/view/AbstractSprite.h"
#include "utils/view/ui/scroller/HorizontalScroller.h"

namespace pimora {

namespace platform {
class Context;
}  // namespace platform

/// The strip of colour buttons along the bottom of the board, one per colour of the
/// picture's palette. Exactly one button is selected once it is built; each selection is
/// announced as "change".
class ColorPalette : public AbstractSprite, public platform::EventDispatcher {
 public:
  /// The change announcement.
  static constexpr const char* CHANGE = "change";
  /// The art of one button.
  static constexpr const char* BUTTON_ART = "ColorPaletteItemBtn";

  ColorPalette();
  ~ColorPalette() override;

  /// Builds the strip for the records (at least one) and ends with resetPalette.
  void setupPalette(const ColorVOList& colors);
  /// When built: the selected button sinks, button "1" rises silently, a change is announced.
  void resetPalette();
  /// Places the palette at the bottom and slides the strip in from the right.
  void showPalette();
  /// A tap on the button after the selected one; nothing on the last.
  void clickNextButton();
  /// A tap on the first button whose colour is not finished (the selected one included).
  void selectFirstNotFilledColorButton();

  /// The selected colour's list (empty when nothing is selected).
  ColorList colorPalette() const;
  /// Replaces the selected record's list and re-tints every button from its first colour.
  void setColorPalette(ColorList colors);
  /// The selected button's name ("1", "2", ...); empty when nothing is selected.
  std::string colorNo() const;
  ColorVOPtr selectedColorVO() const { return _model->selectedColorVO(); }
  bool filled() const;
  void setFilled(bool value);
  void setProgress(int value);
  const std::shared_ptr<ColorPaletteModel>& model() const { return _model; }
  const std::shared_ptr<HorizontalScroller>& scroller() const { return _horizontalScroller; }
  const std::vector<ColorPaletteButtonPtr>& buttons() const { return _palleteButtons; }
  bool isEnabled() const { return _isEnabled; }

  /// Empties the scroller and drops the buttons; safe twice.
  void dispose() override;

  /// Times of the strip's slide, in seconds.
  static constexpr double SHOW_DURATION = 0.75;
  static constexpr double SHOW_DELAY = 0.5;
  static constexpr double CENTER_DURATION = 1;

 protected:
  void _init() override;

 private:
  void _button_clickHandler(const ColorPaletteButtonPtr& button, platform::PointerEvent& event);
  /// Clears the old selection, selects and raises the button with sound, centres it and
  /// announces the change.
  void _selectButton(const ColorPaletteButtonPtr& button);
  platform::Context* _context() const;

  bool _isEnabled = false;
  std::shared_ptr<ColorPaletteModel> _model;
  std::vector<ColorPaletteButtonPtr> _palleteButtons;
  std::shared_ptr<HorizontalScroller> _horizontalScroller;
  platform::Connections _buttonConnections;
};

}  // namespace pimora
