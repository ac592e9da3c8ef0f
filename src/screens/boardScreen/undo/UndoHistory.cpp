/*
 * Records what each painting step overwrites and puts it back on undo. begin opens a step,
 * willChange and blinkAdded fill it while layers change, and end moves it to _steps, from whose
 * back undo takes it. A change must be announced before it is made, because the old pixels are
 * copied from the live surface. Pixel buffers circulate: _buffer draws them from _freeBuffers, a
 * tile holds them and _release returns them. _bytes counts the pixels that tiles hold and drives
 * the trimming of the oldest steps.
 */
#include "screens/boardScreen/undo/UndoHistory.h"

#include <algorithm>
#include <utility>

#include "platform/raster/Surface.h"
#include "utils/managers/BlinksManager.h"
#include "utils/view/Layer.h"

namespace pimora {
namespace {

/// Tiles made ready when a step opens on a layer not known yet.
constexpr std::size_t kTilesAhead = 64;
/// Blinks a step keeps room for: each blink of the pool once (a step lists a blink once,
/// however often the pool lends it again), so that a long stroke never grows the list.
constexpr std::size_t kBlinksAhead = BlinksManager::BLINKS_NO;

// Rounds up, so a partly covered tile counts: 33 pixels need 2 tiles, 32 need 1 and 0 need none.
int tilesFor(int pixels) { return (pixels + UndoHistory::TILE - 1) / UndoHistory::TILE; }

}  // namespace

UndoHistory::UndoHistory() = default;
UndoHistory::~UndoHistory() = default;

std::optional<UndoStepKind> UndoHistory::openKind() const {
  if (!_open) return std::nullopt;
  return _open->kind;
}

std::size_t UndoHistory::size() const {
  // An open step counts only once it holds something, matching end(), which drops an empty one.
  const bool openChanged = _open && (!_open->tiles.empty() || !_open->blinks.empty());
  return _steps.size() + (openChanged ? 1 : 0);
}

bool UndoHistory::canUndo() const { return size() > 0; }

std::size_t UndoHistory::tiles() const {
  std::size_t n = _open ? _open->tiles.size() : 0;
  for (const Step& step : _steps) n += step.tiles.size();
  return n;
}

bool UndoHistory::begin(UndoStepKind kind, const ColorVOPtr& color, Layer* layer) {
  if (_open && _open->kind == UndoStepKind::Autofill && kind == UndoStepKind::Completion) {
    return false;
  }
  end();
  Step step;
  step.kind = kind;
  step.id = _nextId++;
  step.color = color;
  step.filledBefore = color && color->filled;
  step.progressBefore = color ? color->progress : 0;
  std::size_t tiles = kTilesAhead;
  if (layer != nullptr) {
    const LayerMarks& marks = _layers[_marksOf(*layer)];
    // A layer of 1024 x 768 has 32 x 24 = 768 tiles, so the list gets room for 768 entries, while
    // the loop below tops the free buffers up to 256 only.
    tiles = std::max(tiles, static_cast<std::size_t>(marks.tilesX) * marks.tilesY);
  }
  step.tiles.reserve(tiles);
  step.blinks.reserve(kBlinksAhead);
  _open = std::move(step);
  while (_freeBuffers.size() < std::min(tiles, BUFFERS_AHEAD)) {
    _freeBuffers.emplace_back(static_cast<std::size_t>(TILE * TILE));
  }
  return true;
}

void UndoHistory::end() {
  if (!_open) return;
  Step step = std::move(*_open);
  _open.reset();
  if (step.tiles.empty() && step.blinks.empty()) return;
  // Gives back the unused part of the room begin reserved, since a kept step no longer grows.
  step.tiles.shrink_to_fit();
  step.blinks.shrink_to_fit();
  _steps.push_back(std::move(step));
  _trim();
}

void UndoHistory::_trim() {
  // The step limit holds in any case; the byte limit stops at one step, so a single huge step
  // survives. A tile with pixels costs 4096 bytes, so 80 MiB is reached at 20480 such tiles.
  while (_steps.size() > MAX_STEPS || (_bytes > MAX_BYTES && _steps.size() > 1)) {
    _release(_steps.front());
    _steps.pop_front();
  }
}

void UndoHistory::_release(Step& step) {
  for (Tile& tile : step.tiles) {
    // A tile that was transparent has no buffer and was never added to _bytes, so it must not be
    // subtracted.
    if (tile.pixels.empty()) continue;
    _bytes -= TILE_BYTES;
    _freeBuffers.push_back(std::move(tile.pixels));
  }
  step.tiles.clear();
  step.blinks.clear();
  step.bytes = 0;
}

void UndoHistory::clear() {
  _open.reset();
  for (Step& step : _steps) _release(step);
  _steps.clear();
  // Tiles refer to _layers by index, so it may be emptied only together with the steps.
  _layers.clear();
  _bytes = 0;
}

std::vector<std::uint32_t> UndoHistory::_buffer() {
  if (_freeBuffers.empty())
    return std::vector<std::uint32_t>(static_cast<std::size_t>(TILE * TILE));
  std::vector<std::uint32_t> buffer = std::move(_freeBuffers.back());
  _freeBuffers.pop_back();
  return buffer;
}

std::size_t UndoHistory::_marksOf(Layer& layer) {
  for (std::size_t i = 0; i < _layers.size(); ++i) {
    // The address alone is not enough, since a new layer may be created where an old one was
    // freed. An entry whose layer is gone stays in the list, because removing it would shift the
    // indices that kept tiles hold.
    if (_layers[i].key == &layer && !_layers[i].layer.expired()) return i;
  }
  LayerMarks marks;
  marks.layer = std::static_pointer_cast<Layer>(layer.shared_from_this());
  marks.key = &layer;
  const platform::Surface* working = std::as_const(layer).bitmapData();
  marks.tilesX = working ? tilesFor(working->width()) : 0;
  marks.tilesY = working ? tilesFor(working->height()) : 0;
  marks.marks.assign(static_cast<std::size_t>(marks.tilesX) * marks.tilesY, 0);
  _layers.push_back(std::move(marks));
  return _layers.size() - 1;
}

void UndoHistory::willChange(Layer& layer, int x0, int y0, int x1, int y1) {
  if (!_open || x0 >= x1 || y0 >= y1) return;
  const std::size_t index = _marksOf(layer);
  LayerMarks& marks = _layers[index];
  // The first layer the step touches becomes the one that undo reports.
  if (_open->mainLayer.expired()) _open->mainLayer = marks.layer;
  // x1 and y1 are exclusive. A change from x 30 to 70 covers tiles 0 to 2: 30 / 32 is 0 and
  // tilesFor(70) is 3. Both ends are clamped to the layer's tiles.
  const int tx1 = std::min(marks.tilesX, tilesFor(x1));
  const int ty1 = std::min(marks.tilesY, tilesFor(y1));
  for (int ty = std::max(0, y0 / TILE); ty < ty1; ++ty) {
    for (int tx = std::max(0, x0 / TILE); tx < tx1; ++tx) {
      std::uint32_t& mark = marks.marks[static_cast<std::size_t>(ty) * marks.tilesX + tx];
      // Already copied in this step, and its pixels may have changed since, so a second copy would
      // lose the old ones. Ids start at 1, so a fresh mark of 0 matches no step.
      if (mark == _open->id) continue;
      mark = _open->id;
      _capture(index, layer, tx, ty);
    }
  }
}

void UndoHistory::_capture(std::size_t layerIndex, Layer& layer, int tx, int ty) {
  // Only read: the const form keeps the layer's drawn area.
  const platform::Surface* working = std::as_const(layer).bitmapData();
  if (working == nullptr) return;
  Tile tile;
  tile.layer = layerIndex;
  tile.x = tx * TILE;
  tile.y = ty * TILE;
  // Tiles at the right and bottom edges are cut short: in a layer 70 wide, the tile at x 64 has 6
  // columns.
  const int w = std::min(TILE, working->width() - tile.x);
  const int h = std::min(TILE, working->height() - tile.y);
  working->flush();
  bool empty = true;
  for (int row = 0; row < h && empty; ++row) {
    const std::uint32_t* in = working->row(tile.y + row) + tile.x;
    empty = std::all_of(in, in + w, [](std::uint32_t p) { return p == 0; });
  }
  if (!empty) {
    tile.pixels = _buffer();
    for (int row = 0; row < h; ++row) {
      const std::uint32_t* in = working->row(tile.y + row) + tile.x;
      // Rows start TILE apart even when w is smaller, because undo passes TILE as the row length.
      std::copy(in, in + w, tile.pixels.begin() + static_cast<std::ptrdiff_t>(row) * TILE);
    }
    _bytes += TILE_BYTES;
    _open->bytes += TILE_BYTES;
  }
  _open->tiles.push_back(std::move(tile));
}

void UndoHistory::blinkAdded(Layer&, const BlinkPtr& blink) {
  if (!_open || !blink) return;
  // A blink the pool lent again during the step moves to the end (its newest placement),
  // in the room it had: the list holds each blink once.
  std::vector<std::weak_ptr<Blink>>& blinks = _open->blinks;
  // Compares ownership without locking, so it also works for entries whose blink is gone.
  const auto same = [&blink](const std::weak_ptr<Blink>& kept) {
    return !kept.owner_before(blink) && !blink.owner_before(kept);
  };
  const auto it = std::find_if(blinks.begin(), blinks.end(), same);
  if (it != blinks.end()) {
    // With A, B, C kept and B lent again, the list becomes A, C, B.
    std::rotate(it, it + 1, blinks.end());
    blinks.back() = blink;
    return;
  }
  blinks.push_back(blink);
}

std::optional<UndoHistory::Undone> UndoHistory::undo() {
  // Closing first makes an unfinished stroke the step that is undone. It also leaves no step open,
  // so willChange ignores the writes below.
  end();
  if (_steps.empty()) return std::nullopt;
  Step step = std::move(_steps.back());
  _steps.pop_back();
  for (const Tile& tile : step.tiles) {
    const std::shared_ptr<Layer> layer = _layers[tile.layer].layer.lock();
    if (!layer) continue;
    // Null pixels stand for a tile that was fully transparent before the step.
    layer->writePixels(tile.x, tile.y, TILE, TILE,
                       tile.pixels.empty() ? nullptr : tile.pixels.data(), TILE);
  }
  // Newest placement first; a blink the pool has taken back since stays in the pool.
  for (auto it = step.blinks.rbegin(); it != step.blinks.rend(); ++it) {
    const BlinkPtr blink = it->lock();
    if (blink && blink->parent() != nullptr) BlinksManager::backBlinkToArr(blink.get());
  }
  if (step.color) {
    step.color->filled = step.filledBefore;
    step.color->progress = step.progressBefore;
  }
  Undone undone;
  undone.kind = step.kind;
  undone.color = step.color;
  undone.filledBefore = step.filledBefore;
  undone.progressBefore = step.progressBefore;
  undone.layer = step.mainLayer.lock();
  // Comes last, because it takes the pixel buffers that the loop above reads.
  _release(step);
  return undone;
}

}  // namespace pimora
