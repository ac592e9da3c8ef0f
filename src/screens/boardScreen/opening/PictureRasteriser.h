#pragma once

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>

#include "screens/boardScreen/opening/PictureLayout.h"
#include "utils/view/LayerRaster.h"

namespace pimora {

namespace platform {
class SvgDocument;
}

/// Draws the rasters of a picture's layers (every child of its content group: backgrounds,
/// glow masks, working images) on a worker thread, from a parse of the art file of its own,
/// so that the board can slide in while they are drawn and build its layers without drawing.
/// Only pixels cross the thread: the display tree is built on the caller's thread.
class PictureRasteriser {
 public:
  /// Starts drawing the art file for a view of width x height pixels at content scale k.
  PictureRasteriser(std::filesystem::path artFile, double width, double height, double k);
  /// Waits for the worker (it only draws; it cannot be stopped halfway).
  ~PictureRasteriser();
  PictureRasteriser(const PictureRasteriser&) = delete;
  PictureRasteriser& operator=(const PictureRasteriser&) = delete;

  /// True once the worker has finished (take and document then do not wait).
  bool ready() const;
  /// While held, workers wait before they start drawing: tests use it to play a worker
  /// slower than the frames that wait for it.
  static void holdWorkers(bool hold);
  /// Takes the raster of the content's child `index` drawn for a layer of width x height
  /// and the layout it was drawn with; waits for the worker when it is still drawing. None
  /// when the file could not be drawn, when that child has no raster, when the size or the
  /// layout differ, or when it was already taken.
  std::optional<LayerRaster> take(int index, int width, int height, const PictureLayout& layout);
  /// The document the worker drew from, every element it measured remembered (so the layers
  /// can be built from it without measuring again); waits for the worker. Null when the file
  /// could not be read. Only this thread uses it once the worker is done.
  std::shared_ptr<const platform::SvgDocument> document();

 private:
  struct Result {
    std::shared_ptr<const platform::SvgDocument> document;
    PictureLayout layout;
    struct Entry {
      int width = 0;
      int height = 0;
      LayerRaster raster;
    };
    std::map<int, Entry> layers;
  };
  static Result draw(const std::filesystem::path& artFile, double width, double height, double k);

  /// The worker's result, waited for on first use.
  Result& result();

  std::future<Result> pending_;
  std::optional<Result> result_;
};

}  // namespace pimora
