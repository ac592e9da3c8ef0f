#pragma once

#include <memory>

#include "model/vo/ColorVO.h"

namespace pimora {

class ColorPaletteButton;

/// The palette's selection.
class ColorPaletteModel {
 public:
  const std::shared_ptr<ColorPaletteButton>& selected() const { return _selected; }
  void setSelected(std::shared_ptr<ColorPaletteButton> button) { _selected = std::move(button); }
  /// The selected button's colour record; null when nothing is selected.
  ColorVOPtr selectedColorVO() const;

 private:
  std::shared_ptr<ColorPaletteButton> _selected;
};

}  // namespace pimora
