#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "model/vo/ColorVO.h"
#include "screens/boardScreen/emiters/particles/Blink.h"
#include "utils/view/LayerChangeRecorder.h"

namespace pimora {

class Layer;

/// What one step of the history was.
enum class UndoStepKind { Stroke, Autofill, Completion };

/// The board's history of painting within one visit to a picture, one step per stroke,
/// autofill or completed region, so that the last steps can be taken back.
///
/// While a step is open, the layers tell the history (as their change recorder) which pixels
/// glitter is about to change; the first time a step touches one TILE x TILE tile of a layer,
/// the tile's old pixels are copied once (a tile that was empty is kept as a mark, without
/// pixels). A step also keeps the blinks placed during it and its colour's finished mark and
/// progress from before. Undoing writes the tiles back through the layer, hands the blinks
/// back to the pool and gives the colour record its old mark and progress.
///
/// Memory grows with what the steps touched, never with whole surfaces: one tile costs
/// TILE x TILE x 4 bytes. At most MAX_STEPS steps are kept, and the oldest go first while
/// the kept tiles' pixels exceed MAX_BYTES (the newest step always stays).
class UndoHistory : public LayerChangeRecorder {
 public:
  /// Side of a tile in pixels.
  static constexpr int TILE = 32;
  /// Bytes of the pixels of one tile.
  static constexpr std::size_t TILE_BYTES = TILE * TILE * sizeof(std::uint32_t);
  /// Steps kept at most.
  static constexpr std::size_t MAX_STEPS = 30;
  /// Pixel bytes kept at most over all steps (80 MiB).
  static constexpr std::size_t MAX_BYTES = std::size_t{80} << 20;
  /// Tile pixel buffers kept ready for an open step (1 MiB).
  static constexpr std::size_t BUFFERS_AHEAD = 256;

  /// What an undone step gives back.
  struct Undone {
    UndoStepKind kind = UndoStepKind::Stroke;
    /// The step's colour record (its filled mark and progress are already restored).
    ColorVOPtr color;
    bool filledBefore = false;
    int progressBefore = 0;
    /// The layer whose pixels came back (null when it is gone).
    std::shared_ptr<Layer> layer;
  };

  UndoHistory();
  ~UndoHistory() override;
  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;

  /// Opens a step for painting `color`'s region on `layer` (when known). An open step is
  /// closed first, except that a completion joins an open autofill (the autofill completes
  /// its region in the same step). Keeps room for the layer's tiles ahead (and pixels for up
  /// to BUFFERS_AHEAD of them), so that painting allocates nothing per grain. True when a new
  /// step was opened.
  bool begin(UndoStepKind kind, const ColorVOPtr& color, Layer* layer = nullptr);
  /// Closes the open step; a step that changed nothing is dropped.
  void end();
  /// Whether a step is open, and of which kind.
  bool recording() const { return _open.has_value(); }
  std::optional<UndoStepKind> openKind() const;

  /// Closes any open step and takes the last one back; nullopt when there is none.
  std::optional<Undone> undo();
  /// Forgets every step (the tiles' memory stays pooled for reuse).
  void clear();

  /// Steps that can be taken back: the kept ones and an open one that changed something.
  std::size_t size() const;
  bool canUndo() const;
  /// Pixel bytes held by the kept and the open steps.
  std::size_t bytes() const { return _bytes; }
  /// Tiles held by the kept and the open steps (empty ones included).
  std::size_t tiles() const;

  // LayerChangeRecorder.
  void willChange(Layer& layer, int x0, int y0, int x1, int y1) override;
  void blinkAdded(Layer& layer, const BlinkPtr& blink) override;

 private:
  struct Tile {
    std::size_t layer = 0;  // index into _layers
    int x = 0;
    int y = 0;
    /// TILE x TILE pixels, rows TILE apart; empty when the tile was fully transparent.
    std::vector<std::uint32_t> pixels;
  };
  struct Step {
    UndoStepKind kind = UndoStepKind::Stroke;
    std::uint32_t id = 0;
    ColorVOPtr color;
    bool filledBefore = false;
    int progressBefore = 0;
    std::vector<Tile> tiles;
    std::vector<std::weak_ptr<Blink>> blinks;
    std::size_t bytes = 0;
    std::weak_ptr<Layer> mainLayer;
  };
  /// A layer the history has seen, with the id of the step that last copied each tile.
  struct LayerMarks {
    std::weak_ptr<Layer> layer;
    const Layer* key = nullptr;
    int tilesX = 0;
    int tilesY = 0;
    std::vector<std::uint32_t> marks;
  };

  std::size_t _marksOf(Layer& layer);
  void _capture(std::size_t layerIndex, Layer& layer, int tx, int ty);
  void _release(Step& step);
  void _trim();
  std::vector<std::uint32_t> _buffer();

  std::deque<Step> _steps;
  std::optional<Step> _open;
  std::vector<LayerMarks> _layers;
  std::vector<std::vector<std::uint32_t>> _freeBuffers;
  std::size_t _bytes = 0;
  std::uint32_t _nextId = 1;
};

}  // namespace pimora
