#pragma once

#include <memory>
#include <string_view>

#include "platform/core/EventDispatcher.h"
#include "screens/boardScreen/model/enum/PaintingModes.h"

namespace pimora {

class ContentVO;
class ColorPaletteModel;

/// The board's state: the picture, the active colour's progress, the painting mode, the
/// speed-up and whether painting is allowed. Writing progress, painting mode or speed-up
/// dispatches its named event every time, even when the value is unchanged; listeners see
/// the new value.
class BoardModel : public platform::EventDispatcher {
 public:
  /// Dispatched on every write of progress.
  static constexpr std::string_view PROGRESS_CHANGED = "board model progress changed";
  /// Dispatched on every write of paintingMode, after the value is stored.
  static constexpr std::string_view PAINTING_MODE_CHANGED = "board model painting mode was changed";
  /// Dispatched on every write of speedUp.
  static constexpr std::string_view SPEED_UP_CHANGED = "board model speed was changed";

  BoardModel();
  ~BoardModel() override;

  /// The picture on the board; null before the board sets it.
  const std::shared_ptr<ContentVO>& contentVO() const { return _contentVO; }
  void setContentVO(std::shared_ptr<ContentVO> contentVO);

  /// The active colour's fill percentage, 0 to 100, not rounded.
  double progress() const { return _progress; }
  /// Stores the value, then dispatches PROGRESS_CHANGED.
  void setProgress(double progress);

  /// The painting mode (PaintingModes); NORMAL at first.
  unsigned paintingMode() const { return _paintingMode; }
  /// Stores the value, writes it to the local store under "paitingMode" (so the next board
  /// starts in it), then dispatches PAINTING_MODE_CHANGED.
  void setPaintingMode(unsigned paintingMode);

  /// Whether the speed-up is running.
  bool speedUp() const { return _speedUp; }
  /// Stores the value, then dispatches SPEED_UP_CHANGED.
  void setSpeedUp(bool speedUp);

  /// Whether touches may put glitter on the board now; writing dispatches nothing.
  bool canPaint() const { return _canPaint; }
  void setCanPaint(bool canPaint) { _canPaint = canPaint; }

  /// The palette's model, lent by the board; the board model never reads it.
  void setPaletteModel(ColorPaletteModel* paletteModel) { _paletteModel = paletteModel; }

 private:
  std::shared_ptr<ContentVO> _contentVO;
  double _progress = 0;
  unsigned _paintingMode = PaintingModes::NORMAL;
  bool _speedUp = false;
  bool _canPaint = false;
  ColorPaletteModel* _paletteModel = nullptr;
};

}  // namespace pimora
