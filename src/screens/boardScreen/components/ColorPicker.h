#pragma once

#include <memory>

#include "model/vo/ColorVO.h"
#include "platform/core/Connection.h"
#include "platform/core/Signal.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "platform/raster/Surface.h"
#include "utils/view/AbstractSprite.h"

namespace pimora {

namespace platform {
class Context;
}  // namespace platform

/// A floating panel over its art (`ColorPickerView`) that gives the selected palette colour
/// another colour: pressing on, or moving a held pointer over, the opaque pixels of its
/// `palette` field picks the colour under it and announces its 21 shades. It is dragged by its
/// `border`, reset to the record's starting list by `resetBtn` and closed by `closeBtn`.
class ColorPicker : public AbstractSprite {
 public:
  static constexpr const char* ART = "ColorPickerView";
  /// The border's tint while dragged.
  static constexpr std::uint32_t DRAG_BORDER_COLOR = 0xFC70A8;
  /// Show and hide animations, in seconds, and the hidden scale (times k).
  static constexpr double SHOW_DURATION = 0.5;
  static constexpr double HIDDEN_SCALE = 0.75;

  explicit ColorPicker(ColorVOPtr colorVO);
  ~ColorPicker() override;

  /// Each dispatch carries a new colour list; created on first access.
  platform::Signal<const ColorList&>& onColorChange();
  /// Stores the list and announces it.
  void setColors(ColorList colors);
  const ColorList& colors() const { return _colors; }
  /// Works on another record: the swatch shows its first colour and the shades generated
  /// from it are announced.
  void setColorVO(ColorVOPtr colorVO);
  const ColorVOPtr& colorVO() const { return _colorVO; }
  /// Visible, scaling to k with a slight overshoot.
  void show();
  /// Scales to 0.75 k, then invisible.
  void hide();
  bool isDraging() const { return _isDraging; }
  /// Shown and not on its way out (between show() and hide()).
  bool isShown() const { return _shown; }
  const platform::ClipPtr& view() const { return _colorPickerView; }
  /// The field as rendered at set-up (empty before).
  const platform::Surface& paletteBmd() const { return _paletteBmd; }
  /// Picks the colour at a whole-number position of the field (its own coordinates); false
  /// when the pixel is transparent or outside.
  bool pickAt(int x, int y);
  /// Stops listening, drops the art and the field image; safe twice.
  void dispose() override;

 protected:
  void _init() override;
  void _addEventListeners() override;

 private:
  void _border_mouseDownHandler(platform::PointerEvent& event);
  void _stage_mouseMoveHandler(platform::PointerEvent& event);
  void _stage_mouseUpHandler(platform::PointerEvent& event);
  /// Picks at the pointer when it is over the field.
  void _pickUnder(const platform::PointerEvent& event);
  void _resetBtn_clickHandler(platform::PointerEvent& event);
  void _closeBtn_clickHandler(platform::PointerEvent& event);
  void _setSwatch(std::uint32_t rgb);
  void _setShadow(bool on);
  platform::DisplayObjectPtr _part(const char* name) const;
  platform::Context* _context() const;

  std::unique_ptr<platform::Signal<const ColorList&>> _signalOnColorChange;
  ColorVOPtr _colorVO;
  platform::Surface _paletteBmd;
  /// Where the field image's top-left lies in the field's own coordinates.
  platform::Point _paletteOrigin;
  ColorList _colors;
  bool _isDraging = false;
  bool _shown = false;
  platform::ClipPtr _colorPickerView;
  platform::BitmapPtr _shadow;
  platform::Point _dragOffset;
};

}  // namespace pimora
