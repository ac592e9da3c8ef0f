#pragma once

#include <memory>

#include "model/vo/ColorVO.h"
#include "platform/display/Clip.h"
#include "utils/view/AbstractSprite.h"

namespace pimora {

namespace platform {
class Context;
}  // namespace platform

/// One colour of the palette over its art (`ColorPaletteItemBtn`): `body` › `bkgn` and
/// `ringFilling` › `bkgn` take the colour, the ring's frame follows the progress, `filled`
/// marks a finished colour and `body` › `paletteBrokat` is a glitter texture.
class ColorPaletteButton : public AbstractSprite {
 public:
  /// Rise and sink of a selection, and the ring's animation, in seconds.
  static constexpr double RISE_DURATION = 1;
  static constexpr double SINK_DURATION = 0.5;
  static constexpr double PROGRESS_DURATION = 0.5;
  static constexpr double PROGRESS_DELAY = 0.1;
  /// The glitter texture's random shift, in art units.
  static constexpr double BROKAT_SHIFT = 50;

  ColorPaletteButton(platform::ClipPtr view, ColorVOPtr colorVO);
  ~ColorPaletteButton() override;

  /// Tints body › bkgn and ringFilling › bkgn with the record's first colour, at once.
  void setupBkgn();
  /// Rises; plays "click" when withSound.
  void select(bool withSound = true);
  /// Sinks back; the finished mark shows exactly when the progress is 100.
  void clear();
  /// Stores the whole percent in the record and animates the ring to it.
  void setProgress(int value);
  int progress() const;
  /// Stores the flag; true also sets the progress to 100; the mark shows exactly when true.
  void setFilled(bool value);
  bool filled() const;

  const platform::ClipPtr& view() const { return _view; }
  const ColorVOPtr& colorVO() const { return _colorVO; }
  void setColorVO(ColorVOPtr colorVO) { _colorVO = std::move(colorVO); }
  /// The ring clip (null when the art has none).
  platform::Clip* ring() const;
  /// The finished mark (null when the art has none).
  platform::DisplayObjectPtr filledMark() const;

  void dispose() override;

 protected:
  /// Shifts the glitter texture by a random offset (the random source is the stage's).
  void _init() override;

 private:
  platform::DisplayObjectPtr _child(const char* parent, const char* name) const;
  platform::Context* _context() const;

  platform::ClipPtr _view;
  ColorVOPtr _colorVO;
  /// Keys the ring's frame animation.
  int _ringTweenKey = 0;
};

using ColorPaletteButtonPtr = std::shared_ptr<ColorPaletteButton>;

}  // namespace pimora
