#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/art/ArtElement.h"
#include "platform/core/Signal.h"
#include "platform/raster/Surface.h"
#include "screens/boardScreen/model/vo/BlinkVO.h"
#include "screens/boardScreen/model/vo/LayerContentVO.h"
#include "screens/boardScreen/model/vo/SaveManifestVO.h"
#include "utils/managers/PictureSaveWorker.h"

namespace pimora {

namespace platform {
class Context;
}

/// The saved work of each picture (one folder per picture in the private storage directory:
/// one PNG per colour layer, "blinks.txt", "iconStamp.png") and the pictures' art files in the
/// app package ("art/pictures/<name>.svg"). Static. Writes and the blinks read are synchronous
/// (but for a picture's save started on a worker with startPictureSave);
/// image and art reads finish on a later tick of the context's scheduler and are reported
/// through the signals or a callback. Every write goes to a temporary file that is renamed over
/// the old one, so a failed write leaves the last good file whole. Folder and file names are
/// checked to stay inside the storage directory; a name that would leave it is refused.
class FilesManager {
 public:
  /// The blinks file of a picture's folder.
  static constexpr const char* BLINKS_FILE = "blinks.txt";
  /// File name (without extension) of a picture's thumbnail.
  static constexpr const char* ICON_STAMP = "iconStamp";
  /// Extension of images.
  static constexpr const char* PNG_EXTENSION = ".png";
  /// Folder of the pictures' art files inside the app package, and their extension.
  static constexpr const char* PICTURES_FOLDER = "art/pictures";
  static constexpr const char* ART_EXTENSION = ".svg";
  /// zlib level of saved images: fast, since saving blocks the board's exit.
  static constexpr int PNG_COMPRESSION_LEVEL = 1;
  /// The largest blinks text the two-byte length field can express.
  static constexpr std::size_t MAX_BLINKS_TEXT = 0xFFFF;

  /// Receives a decoded image.
  using ImageCallback = std::function<void(platform::Surface&)>;
  /// Receives a picture's loaded art root.
  using SwfCallback = std::function<void(const platform::ArtElement&)>;

  /// Binds the manager to the context: its storage and package directories and its scheduler.
  /// Cancels reads still pending from an earlier binding, and removes the temporary files that
  /// interrupted saves of processes no longer running left in the storage directory.
  static void init(platform::Context& context);

  /// After each image written.
  static platform::Signal<>& onImageSaved();
  /// After each image written while the done count is at or above the expected count.
  static platform::Signal<>& onAllImagesSaved();
  /// After each image read through the default completion: the file name and the image, which
  /// a listener may take over (move from).
  static platform::Signal<const std::string&, platform::Surface&>& onImageLoaded();
  /// When the done count of reads reaches the expected count, or (on a later tick) when the
  /// picture has no folder.
  static platform::Signal<>& onAllImagesLoaded();
  /// When an art file was loaded without a caller's own completion: the art's root.
  static platform::Signal<const platform::ArtElement&>& onSwfLoaded();
  /// Never raised; listeners may subscribe and unsubscribe.
  static platform::Signal<const std::vector<BlinkVO>&>& onBlinksLoaded();
  static platform::Signal<>& onBlinksSaved();

  /// The folder of that name in the storage directory; nullopt when the name is not a single
  /// safe folder name, the manager is not bound, or the folder is a link out of the storage
  /// directory (refused with one line).
  static std::optional<std::filesystem::path> getFolder(std::string_view folderName);

  /// Creates the folder when missing, writes the image as fileName + ".png" (replacing an
  /// earlier file), then raises onImageSaved, counts one done and raises onAllImagesSaved when
  /// done >= expected. A write that fails (or an unsafe name) leaves the earlier file whole and
  /// counts as done with an error (lastSaveError), so a save always ends; an empty image has
  /// nothing to write and counts as written.
  static void saveImage(std::string_view folderName, std::string_view fileName,
                        const platform::Surface& image);
  /// Sets expected to the list's length, done to 0 and clears the last error, then saves each
  /// entry as saveImage does, with its layer name as file name. The images are encoded and
  /// written on a few threads; the reports follow on the calling thread, in list order, once
  /// all are written, and the call returns after them.
  static void saveAllImages(std::string_view folderName, const std::vector<LayerContentVO>& list);
  /// What savePicture did.
  using PictureSaveResult = PictureSaveWorker::Outcome;
  /// Saves a picture's folder as one whole (see SaveTransaction): the layer images, the blinks
  /// and the stamp go to temporary names first and into place only when all are on disk, with
  /// the manifest (its generation one more than the folder's last) around the renames. When
  /// any write fails nothing is put in place and the earlier save stays whole. Counts and
  /// reports like saveAllImages followed by the stamp's saveImage: expected is the number of
  /// layers, each layer and then the stamp counts one done (with the error when it failed), so
  /// onAllImagesSaved comes at the last layer and again after the stamp.
  static PictureSaveResult savePicture(std::string_view folderName,
                                       const std::vector<LayerContentVO>& list,
                                       const std::vector<BlinkVO>& blinks,
                                       const platform::Surface& stamp, SaveManifestVO manifest);
  /// Starts the same save on a worker thread and returns at once: the images are copied now,
  /// so their surfaces may change again right away; they are encoded, written and put in
  /// place on the worker. Nothing is counted or reported until finishPictureSave. A save
  /// started before and not yet finished is finished first (savePicture does the same).
  static void startPictureSave(std::string_view folderName, const std::vector<LayerContentVO>& list,
                               const std::vector<BlinkVO>& blinks, const platform::Surface& stamp,
                               SaveManifestVO manifest);
  /// Whether a started save waits for finishPictureSave.
  static bool pictureSavePending();
  /// Waits for the started save's worker when it is still writing, then counts and reports as
  /// savePicture does and returns what it did; a default result when no save was started.
  static PictureSaveResult finishPictureSave();
  /// The errno of the first failed write since the last saveAllImages or savePicture (0 when
  /// none), and its text.
  static int lastSaveErrorCode();
  static const std::string& lastSaveError();
  /// The manifest of a picture's folder; nullopt when it has none (or it is damaged).
  static std::optional<SaveManifestVO> loadManifest(std::string_view folderName);

  /// The largest factor between a saved layer image and its layer that is taken as the same
  /// picture saved at another stage size; anything further off is damaged.
  static constexpr double MAX_STAGE_RATIO = 4;
  /// Whether a saved image of imageWidth x imageHeight can be the layer's own at some stage
  /// size: the same shape (within a pixel or two of rounding) at no more than MAX_STAGE_RATIO
  /// times larger or smaller.
  static bool fitsLayer(int imageWidth, int imageHeight, int layerWidth, int layerHeight);

  /// If the folder exists: sets expected to the list's length and done to 0 and reads each
  /// layer's image. An image saved at another stage size is scaled to the listed surface's
  /// size. A layer image that is missing counts as loaded empty (the listed surface's size);
  /// one that cannot be decoded or fits the layer at no stage size is moved aside
  /// ("shape1.png.broken", then "-2", ...) so that no save writes over it, and loads empty.
  /// The load always ends. If the folder does not exist (or the list is empty),
  /// onAllImagesLoaded comes on a later tick.
  static void loadAllImages(std::string_view folderName, const std::vector<LayerContentVO>& list);
  /// If the file exists, reads it on a later tick. With a callback, only the callback gets the
  /// image (no signal, no count). Without one, raises onImageLoaded, counts one done and raises
  /// onAllImagesLoaded when done reaches expected. A missing or undecodable file does nothing.
  static void loadImage(std::string_view folderName, std::string_view fileName,
                        std::string_view extension = PNG_EXTENSION, ImageCallback callback = {});
  /// Whether that file exists (false for unsafe names).
  static bool fileExists(std::string_view folderName, std::string_view fileName,
                         std::string_view extension = PNG_EXTENSION);

  /// Creates the folder when needed and writes "blinks.txt": a two-byte big-endian length n,
  /// then n bytes of UTF-8 JSON, an array of the records' plain objects. A failed write (or a
  /// text longer than MAX_BLINKS_TEXT) is dropped and the earlier file kept.
  static void saveBlinks(std::string_view folderName, const std::vector<BlinkVO>& blinks);
  /// The records of "blinks.txt"; nullopt when it is missing, and also when it is damaged:
  /// shorter than its length field says, not JSON, not an array of objects, or an entry whose
  /// "layerName" is not text or whose "x", "y" (and "localX", "localY" when present) are not
  /// numbers.
  static std::optional<std::vector<BlinkVO>> loadBlinks(std::string_view folderName);
  /// The blinks file's bytes for a list of records; empty when the text is too long.
  static std::vector<std::uint8_t> encodeBlinks(const std::vector<BlinkVO>& blinks);
  /// The records of a blinks file's bytes; nullopt when damaged (see loadBlinks).
  static std::optional<std::vector<BlinkVO>> decodeBlinks(const std::vector<std::uint8_t>& bytes);

  /// Loads the art file named after the picture from the package's art folder on a later tick.
  /// With a callback, the callback gets the art's root; without one, onSwfLoaded is raised with
  /// it. A missing or broken file (or an unsafe name) logs one line naming it and calls
  /// onFailure (when given) on a later tick.
  static void loadSwf(std::string_view pictureName, SwfCallback callback = {},
                      std::function<void()> onFailure = {});

  /// The counters shared by image writes and reads.
  static std::size_t expectedCount();
  static std::size_t doneCount();

  /// Unbinds, cancels pending reads, drops every signal and zeroes the counters (test fixtures).
  static void resetForTests();

 private:
  struct State;
  static State& state();
  static void _defer(std::function<void()> fn);
  static void _imageWritten();
  static void _imageFailed(int errorCode, const std::string& reason);
  /// Counts and reports a picture's save of `layers` layer images and a stamp.
  static void _reportPictureSave(std::size_t layers, const PictureSaveResult& result);
  /// The folder and files of a picture's save; nullopt (the failure reported in `result`)
  /// when a name is not usable.
  static std::optional<std::pair<std::filesystem::path, PictureSaveWorker::Files>> _pictureFiles(
      std::string_view folderName, const std::vector<LayerContentVO>& list,
      const std::vector<BlinkVO>& blinks, const platform::Surface& stamp,
      PictureSaveResult& result);
  static void _imageRead(const std::string& fileName, platform::Surface& image);
  /// A saved layer image at width x height: scaled when saved at another stage size, nullopt
  /// (the damaged file moved aside) when it is not a whole PNG or fits the layer at no size.
  static std::optional<platform::Surface> _readLayerImage(const std::filesystem::path& path,
                                                          int width, int height);
};

}  // namespace pimora
