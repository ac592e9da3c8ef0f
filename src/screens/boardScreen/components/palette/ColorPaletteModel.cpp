/*
 * Finds the colour record through the selected button on each call, storing no copy.
 */
#include "screens/boardScreen/components/palette/ColorPaletteModel.h"

#include "screens/boardScreen/components/palette/ColorPaletteButton.h"

namespace pimora {

ColorVOPtr ColorPaletteModel::selectedColorVO() const {
  return _selected ? _selected->colorVO() : nullptr;
}

}  // namespace pimora
