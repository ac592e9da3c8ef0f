#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/vo/ColorVO.h"
#include "model/vo/ContentVO.h"
#include "platform/anim/Tween.h"
#include "platform/art/ArtElement.h"
#include "platform/core/Connection.h"
#include "platform/core/Geometry.h"
#include "platform/core/Signal.h"
#include "platform/display/Container.h"
#include "platform/raster/Surface.h"
#include "screens/boardScreen/emiters/particles/Blink.h"
#include "screens/boardScreen/emiters/particles/ParticleAnimNoMc.h"
#include "screens/boardScreen/model/vo/LayerContentVO.h"
#include "utils/managers/FilesManager.h"
#include "screens/boardScreen/opening/PictureLayout.h"
#include "screens/boardScreen/opening/PictureRasteriser.h"
#include "utils/view/AbstractSprite.h"
#include "utils/view/KeptNodePicture.h"
#include "utils/view/Layer.h"

namespace pimora {

namespace platform {
class Context;
struct GestureEvent;
struct PointerEvent;
}  // namespace platform

/// The picture's view on the board: turns a picture's art into a stack of layers (preview,
/// regions 1 to N - 2, blink layer; the overlay is kept but not shown), clips them to the
/// screen, zooms (between 1 and 2) and pans them under gestures, routes landed glitter and
/// blinks into the active region, fills a region at once, draws the stamp, and saves and
/// restores the regions' images and the blinks through the files manager.
class LayersManager : public AbstractSprite {
 public:
  /// The preview layer's opacity.
  static constexpr double PREVIEW_ALPHA = 0.95;
  /// Zoom limits.
  static constexpr double MIN_SCALE = 1;
  static constexpr double MAX_SCALE = 2;
  /// Stamps per fill tile, and their size in base units.
  static constexpr int FILL_STAMPS = 500;
  static constexpr double FILL_STAMP_SIZE = 6;
  /// The narrowest shared picture in pixels.
  static constexpr int SHARE_MIN_WIDTH = 1024;

  /// A view of width x height pixels (the stage's size), fully transparent, holding the layer
  /// container. The context gives tweens, randomness and the particles' scale.
  LayersManager(platform::Context& context, unsigned width, unsigned height);
  ~LayersManager() override;

  /// Signalled when the layers have been built from the art.
  platform::Signal<>& onVectorContentConvertionCompleted();
  /// Signalled when the picture's art file is missing or cannot be read (nothing is built).
  platform::Signal<>& onVectorContentFailed();
  /// Signalled when the saved images are in (on a later tick when nothing was saved).
  platform::Signal<>& onAllImagesLoadCompleted();
  /// Signalled when the files manager reports the regions' images written.
  platform::Signal<>& onAllImagesSaveCompleted();

  /// Has the files manager load the picture's art file and builds the layers from it. A
  /// missing or unreadable art file builds nothing and signals onVectorContentFailed.
  void addVectorContent(const ContentVOPtr& contentVO);
  /// Starts drawing the picture's layer rasters on a worker thread, so that building the
  /// layers later (addVectorContent) only takes them. Optional: without it the layers draw
  /// their rasters when they are built.
  void prepareVectorContent(const ContentVOPtr& contentVO);
  /// Builds the layers from an art root (the art file's first group) for the picture.
  void buildLayers(const ContentVOPtr& contentVO, const platform::ArtElement& root);
  /// Fades the view in: opacity 0 to 1 over 1 s, linear, after 0.75 s.
  void showContent();
  /// Restores the saved images of the regions and the saved blinks; blinks saved at another
  /// stage size are moved with the picture (the images are scaled by the files manager).
  void loadContent();
  /// Writes the regions' images, the blinks and the stamp as one save (see
  /// FilesManager::savePicture); when written, the stamp also replaces the gallery's cached
  /// thumbnail. onAllImagesSaveCompleted comes before it returns, also when it failed.
  FilesManager::PictureSaveResult saveContent();
  /// Starts the same save with the files written on a worker (FilesManager::startPictureSave)
  /// and returns at once; the regions may be drawn into again right away.
  void startSavingContent();
  /// Finishes the save startSavingContent began: waits for its worker when still writing,
  /// then reports and caches the stamp as saveContent does. A default result when none runs.
  FilesManager::PictureSaveResult finishSavingContent();
  /// Whether a save startSavingContent began waits for finishSavingContent.
  bool savingContent() const { return _pendingStamp.has_value(); }
  /// Where the picture lies on this stage, for the save's manifest.
  SaveManifestVO stageManifest() const;
  /// The manifest the last loadContent found; nullopt when none.
  const std::optional<SaveManifestVO>& loadedManifest() const { return _loadedManifest; }
  /// The colour regions, in order 1 to N - 2.
  std::vector<LayerPtr> regions() const { return _regions(); }
  /// One record per region in order 1 to N - 2 (name and working surface, lent). Deselects
  /// every region. Lent for reading only (toWrite false), the surfaces keep their drawn areas.
  std::vector<LayerContentVO> contentDatas(bool toWrite = true);
  /// A new surface with what the layer container shows inside the preview's rectangle, 255
  /// design pixels wide, whatever the zoom and pan; empty without a preview.
  platform::Surface makeStamp();
  /// Draws the preview at the stamp's size ahead and keeps it while the preview looks the same,
  /// so that the stamp made when saving only draws the regions and blinks over it.
  void preparePreviewStamp();
  /// The picture to share: what the layer container shows inside the preview's rectangle
  /// (glitter and blinks, nothing of the board's controls), at least `minWidth` pixels wide
  /// and never smaller than shown, over white; empty without a preview.
  platform::Surface makeSharePicture(int minWidth = SHARE_MIN_WIDTH);

  /// Draws a particle image (top-left at a stage point) into the active region; dropped
  /// before the layers exist or before a colour is chosen.
  void addParticle(const platform::Surface& image, platform::Point point);
  /// Keeps the blink for colour `colorNo` on the blink layer when the stage point lies on the
  /// active region's mask; otherwise it goes back to the pool.
  void addBlink(const BlinkPtr& blink, platform::Point point, std::string_view colorNo);
  /// Makes region "shape" + colorNo the active one (selected when `select`), lit or not as
  /// set by light; the earlier active region is switched off and deselected.
  void setActiveLayer(std::string_view colorNo, bool select = true);
  /// Switches the active region's pulse on or off, also for regions made active later.
  void light(bool on);
  /// Freezes the pulse of every region.
  void removeFlash();
  /// Hides (true) or shows every region but the active one, and the blink layer.
  void setShowActiveLayerOnlyAndHideOthers(bool value);
  /// Fills the active region at once with a mosaic of stamps of the colours, glitter already
  /// there staying on top; with addBlinks, adds blinks over it.
  void fillLayerByColor(const ColorList& colors, bool addBlinks = true);
  /// Tells `recorder` (not owned; null for none) what glitter and blinks are about to change
  /// on every layer, also on layers built later.
  void setChangeRecorder(LayerChangeRecorder* recorder);
  /// Empties every region and hands every blink back to the pool: the picture as new.
  void clearContent();

  void dispose() override;

  const std::string& contentName() const { return _contentName; }
  /// Rasters drawn ahead are still waited for (the layers are not built from them yet).
  bool preparing() const { return _rasteriser != nullptr; }
  const LayerPtr& activeLayer() const { return _activeLayer; }
  /// The layer of that name (the overlay included); null when none.
  LayerPtr layer(std::string_view name) const;
  /// The layer container (bottom to top: preview, regions, blink layer).
  const std::shared_ptr<platform::Container>& layersCont() const { return _layersCont; }
  /// Number of elements of the picture's content.
  unsigned layersNo() const { return _layersNo; }
  /// The view's rectangle in its parent's coordinates when the layers were built.
  const platform::Rect& origRect() const { return _origRect; }
  /// The running slide back after a zoom; null when none.
  const platform::TweenPtr& slideTween() const { return _slideTween; }

  /// The current zoom factor.
  double scale = 1;
  /// A zoom or pan gesture has been reported since the last pointer move.
  bool isGestureRunning = false;

 protected:
  void _init() override;
  void _addEventListeners() override;
  void _removeEventListeners() override;

 private:
  /// Builds the layers from the rasteriser's document on the next tick, or on the next frame
  /// when the worker is still drawing.
  void _schedulePreparedBuild(const ContentVOPtr& contentVO, bool nextFrame = false);
  void _buildFromPrepared(const ContentVOPtr& contentVO);
  /// The layer of the content's child `index`, its rasters taken from the rasteriser when
  /// it drew them for the same layout.
  LayerPtr _makeLayer(const platform::ArtElement& element, int index, const std::string& name,
                      const PictureLayout& layout);
  void _zoomHandler(platform::GestureEvent& event);
  void _panHandler(platform::GestureEvent& event);
  void _stage_pointerMoveHandler(platform::PointerEvent& event);
  void _filesManager_imageLoadedHandler(const std::string& layerName, platform::Surface& image);
  /// The view's scale about a stage point multiplied by factor.
  void _scaleAbout(platform::Point center, double factor);
  std::vector<LayerPtr> _regions() const;
  /// The layer container inside the preview's rectangle scaled into width x height pixels,
  /// over `ground` (0 for none); empty without a preview.
  platform::Surface _renderPicture(int width, int height, std::uint32_t ground);
  /// The stamp's width x height, {0, 0} without a preview.
  std::pair<int, int> _stampSize() const;
  /// The layer container's matrix into a picture `scale` times the preview's shown size.
  platform::Matrix _pictureMatrix(double scale) const;
  /// A point saved on the stage of the loaded manifest (in a band whose top was at
  /// savedOffsetY) on this stage (in a band whose top is at offsetY).
  platform::Point _fromSavedStage(platform::Point point, double savedOffsetY, double offsetY) const;

  platform::Context& _context;
  unsigned _width = 0;
  unsigned _height = 0;
  std::shared_ptr<platform::Container> _layersCont;
  std::shared_ptr<platform::DisplayObject> _hitSurface;
  std::map<std::string, LayerPtr, std::less<>> _layers_dic;
  unsigned _layersNo = 0;
  ContentVOPtr _contentVO;
  std::string _contentName;
  LayerPtr _activeLayer;
  std::string _layerNo;
  LayerPtr _blinkLayer;
  LayerPtr _overlayLayer;
  platform::Rect _origRect;
  LayerChangeRecorder* _recorder = nullptr;
  /// The picture's scale and top-left corner in the view, set when the layers are built.
  double _pictureScale = 0;
  platform::Point _pictureOrigin;
  std::optional<SaveManifestVO> _loadedManifest;
  bool _isLightedOn = false;
  platform::TweenPtr _slideTween;
  platform::TweenPtr _fadeTween;
  /// The fill's stamps, made on the first fill and reused.
  std::vector<ParticleAnimNoMcPtr> _stamps;
  /// The rasters being drawn ahead for the picture (prepareVectorContent); null when none.
  std::unique_ptr<PictureRasteriser> _rasteriser;
  std::string _preparedName;
  /// The next tick's (or frame's) build from the prepared document.
  platform::Connection _preparedBuild;
  platform::Connection _allImagesLoadedConnection;
  platform::Connection _allImagesSavedConnection;
  /// The stamp of the save under way, for the gallery once the save is in place.
  std::optional<platform::Surface> _pendingStamp;
  /// The preview at the stamp's size (preparePreviewStamp).
  KeptNodePicture _previewStamp;
  std::unique_ptr<platform::Signal<>> _onVectorContentConvertionCompleted;
  std::unique_ptr<platform::Signal<>> _onVectorContentFailed;
  std::unique_ptr<platform::Signal<>> _onAllImagesLoadCompleted;
  std::unique_ptr<platform::Signal<>> _onAllImagesSaveCompleted;
};

}  // namespace pimora
