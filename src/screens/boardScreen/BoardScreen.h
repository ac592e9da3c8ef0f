#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/vo/HomePayloadVO.h"
#include "platform/anim/Tween.h"
#include "platform/core/Connection.h"
#include "platform/core/Geometry.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "platform/display/Container.h"
#include "platform/raster/Surface.h"
#include "screens/boardScreen/components/notice/BoardNotice.h"
#include "screens/boardScreen/emiters/BlinkEmiter.h"
#include "screens/boardScreen/emiters/FireworksEmiter.h"
#include "screens/boardScreen/emiters/ParticlesEmiter.h"
#include "screens/boardScreen/emiters/SprayEmiter.h"
#include "screens/boardScreen/model/BoardModel.h"
#include "screens/boardScreen/undo/UndoHistory.h"
#include "utils/view/Screen.h"

namespace pimora {

namespace platform {
class Context;
class VectorWarmUp;
struct Event;
}  // namespace platform

class LayersManager;
class ColorPalette;
class ColorPicker;
class AutoFill;
class SpeedUpButton;
class Switch;
class Celebration;

/// The screen on which one picture is coloured: it assembles the picture's view, the
/// emitters and the tools, turns a held finger into glitter in the active region, opens the
/// picture once it has slid in, completes regions and celebrates a finished picture, and
/// saves the work when it is left.
class BoardScreen : public Screen {
 public:
  /// Base units from the finger down to the viewfinder ring.
  static constexpr double VIEW_FINDER_OFFSET = 240;
  /// Radius of the viewfinder ring in base units.
  static constexpr double VIEW_FINDER_SIZE = 42;
  /// The screen's name in analytics.
  static constexpr const char* SCREEN_NAME = "BoardScreen";

  BoardScreen();
  ~BoardScreen() override;

  /// Saves and goes back to the gallery; acts only once the slide-in has ended, and once.
  /// Before the picture's layers exist (its art could not be read) it goes back without
  /// saving anything.
  void back() override;
  /// Escape: hides the tutorial's tips or the colour picker when they show, does nothing
  /// while a banner covers the board, else goes back as the back button does.
  void escape() override;
  /// The app is about to exit: when a picture is open and restored, its work (record,
  /// region images, blinks, stamp) is written at once, without banners; a save already being
  /// written on the worker is finished instead. Nothing else changes.
  void saveOnExit();

  /// Releases the timers, the stars, the blink pool, the layers manager, the fireworks and
  /// the autofill button, then the screen. Safe to call twice.
  void dispose() override;

  // --- Read access for tests and tools ----------------------------------------
  BoardModel& boardModel() { return _boardModel; }
  const std::shared_ptr<LayersManager>& layersManager() const { return _layersManager; }
  const std::shared_ptr<ColorPalette>& colorPalette() const { return _colorPalette; }
  const ParticlesEmiterPtr& particleEmiter() const { return _particleEmiter; }
  const SprayEmiterPtr& sprayEmiter() const { return _sprayEmiter; }
  const BlinkEmiterPtr& blinkEmiter() const { return _blinkEmiter; }
  const FireworksEmiterPtr& fireworksEmiter() const { return _fireworksEmiter; }
  const platform::ContainerPtr& viewfinder() const { return _viewfinder; }
  const platform::ContainerPtr& backBtn() const { return _backBtn; }
  const platform::ContainerPtr& colorPickerBtn() const { return _colorPickerBtn; }
  const std::shared_ptr<AutoFill>& autoFillBtn() const { return _autoFillBtn; }
  const std::shared_ptr<Switch>& layersBtn() const { return _layersBtn; }
  const std::shared_ptr<Switch>& paintingModeTrigger() const { return _paintingModeTrigger; }
  const std::shared_ptr<SpeedUpButton>& speedUpBtn() const { return _speedUpBtn; }
  const platform::ContainerPtr& shareBtn() const { return _shareBtn; }
  const platform::ContainerPtr& undoBtn() const { return _undoBtn; }
  const platform::ContainerPtr& restartBtn() const { return _restartBtn; }
  const UndoHistory& undoHistory() const { return _undoHistory; }
  const std::shared_ptr<ColorPicker>& colorPicker() const { return _colorPicker; }
  const platform::ContainerPtr& blinksCont() const { return _blinksCont; }
  const platform::ContainerPtr& specialButtonsCont() const { return _specialButtonsCont; }
  const platform::ContainerPtr& toolsLayer() const { return _toolsLayer; }
  const platform::ContainerPtr& tutorialLayer() const { return _tutorialLayer; }
  const platform::DisplayObjectPtr& cover() const { return _cover; }
  /// The picture is opened and the board set up for painting (its palette shown, its first
  /// colour chosen).
  bool setUp() const { return _setUp; }
  bool isMouseDown() const { return _isMouseDown; }
  bool isSaving() const { return _isSaving; }
  /// The saved-work restore has finished (the picture can be saved).
  bool contentLoaded() const { return _contentLoaded; }
  /// The picture's work has been written (by leaving or on exit).
  bool contentSaved() const { return _contentSaved; }
  /// The message shown over the board (a failed save, a picture that cannot be opened); null
  /// when none.
  const BoardNoticePtr& notice() const { return _notice; }
  /// Saves that failed since the board opened.
  int saveFailures() const { return _saveFailures; }

 protected:
  void _init() override;
  void _addEventListeners() override;
  void _removeEventListeners() override;
  void _transitionInCompleteHandler() override;
  void _startActivity(std::shared_ptr<Intent> intent) override;

 private:
  // --- Assembly ------------------------------------------------------------------
  void _setupEmiters();
  void _setupViewfinder();
  void _setupGui();
  /// The art piece, or an empty clip (with one log line) when the art library lacks it.
  platform::ClipPtr _art(const char* piece);
  double _topLine() const;
  /// Sets the blink emitter's carrier interval from the mode and the speed-up.
  void _setBlinkInterval();

  // --- Painting ------------------------------------------------------------------
  void _layersManager_mouseDownHandler(platform::PointerEvent& event);
  void _initiationOfBrocadeSpreading();
  void _stage_mouseUpHandler();
  void _enterFrameHandler();
  void _particle_deadHandler(const platform::Surface& image, platform::Point point);
  void _blink_deadHandler(platform::Point point);
  void _showViewFinder();

  // --- Tools -----------------------------------------------------------------------
  void _colorPalette_changeHandler();
  void _colorPicker_clickHandler();
  void _colorPicker_colorChangeHandler(const std::vector<std::uint32_t>& colors);
  /// Gives the glitter (brush and spray) the colours, unless it has them already.
  void _recolorGlitter(const ColorList& colors);
  void _layersBtn_changeHandler(bool checked);
  void _paintingModeTrigger_changeHandler(bool checked);
  void _boardModel_paintingModeChangedHandler();
  void _boardModel_speedChangedHandler();
  void _shareBtn_clickHandler();

  // --- Undo and starting again ------------------------------------------------------
  /// Takes the last step back (a stroke, an autofill or a completed region) while the board
  /// is ready for painting; the button and Ctrl+Z.
  void _undo();
  void _undoBtn_update();
  void _restartBtn_clickHandler();
  /// Clears every region, the blinks, the progress, the finished state and the history.
  void _startAgain();

  // --- Opening ---------------------------------------------------------------------
  /// Has the layers manager start drawing the rasters of the picture the intent names.
  void _preparePicture();
  void _layersManager_vectorContentConvertionCompletedHandler();
  void _layersManager_allImagesLoadCompletedHandler();
  void _setupBoardAfterLoading();
  /// Fills the next emitter still empty with particles of the picture's colours, and asks for
  /// the one after on the next frame.
  void _fillNextEmiter();
  /// Fills the next emitter still empty; whether one is left empty after it.
  bool _fillOneEmiter();
  /// Fills every emitter still empty now (before the first stroke can need them).
  void _fillEveryEmiter();
  void _startTutorial();
  void _showTutorial();
  void _hideTutorial();

  // --- Progress and completion -----------------------------------------------------------
  void _calculateFillePoints();
  void _boardModel_progressChangedHandler();
  void _autoFill_changeHandler();
  void _addFireworksOnBoard();
  /// One buzz of a completed region (empty pattern) or a pattern; only where the device can.
  void _vibrate(const std::vector<int>& pattern);
  void _nextColor();
  void _setBackBtnEnabled(bool enabled);
  bool _isFinished() const;

  // --- Banners and cover -----------------------------------------------------------------
  void _addCover();
  void _removeCover();
  platform::ClipPtr _makeBanner(const char* piece, const char* copyId);
  /// Slides a banner up into place (`in`) or down out of sight, then runs `onComplete`.
  void _slideBanner(const platform::ClipPtr& banner, bool in, std::function<void()> onComplete);
  void _showLoadingScreen();
  void _hideLoadingScreen();
  void _showSavingScreen();
  void _hideSavingScreen();

  // --- Leaving ---------------------------------------------------------------------
  void _backBtn_clickHandler(platform::PointerEvent& event);
  void _saveContentAndQuit();
  /// Writes the picture record and the work, once; with the banner, the files are written on
  /// a worker and the save ends with _finishSave, where the saving banner goes when the
  /// layers manager reports the images written. False when nothing was written (already
  /// saved, or the picture never opened).
  bool _saveContent(bool withBanner);
  /// Ends a save begun with the banner: waits for its files when they are still being
  /// written, reports, and writes the record once the files are in place. Nothing when no
  /// save is under way.
  void _finishSave();
  /// Stamps the picture's record as opened now, and as finished or not.
  void _markSaved(ContentVO& content);
  void _layersManager_allImagesSaveCompletedHandler();
  /// The save failed: the board stays open with a message; the next back tries again.
  void _saveFailed(const std::string& reason);
  /// Shows a message over the board for a few seconds, or until back when it `stays`.
  void _showNotice(const std::string& text, bool stays = false);
  void _hideNotice();
  void _quit();

  platform::Context* _context() const;

  // Components.
  BoardModel _boardModel;
  std::shared_ptr<LayersManager> _layersManager;
  ParticlesEmiterPtr _particleEmiter;
  SprayEmiterPtr _sprayEmiter;
  BlinkEmiterPtr _blinkEmiter;
  FireworksEmiterPtr _fireworksEmiter;
  platform::ContainerPtr _viewfinder;
  std::shared_ptr<ColorPalette> _colorPalette;
  platform::ContainerPtr _backBtn;
  platform::ContainerPtr _colorPickerBtn;
  std::shared_ptr<ColorPicker> _colorPicker;
  std::shared_ptr<AutoFill> _autoFillBtn;
  std::shared_ptr<Switch> _layersBtn;
  std::shared_ptr<Switch> _paintingModeTrigger;
  std::shared_ptr<SpeedUpButton> _speedUpBtn;
  platform::ContainerPtr _shareBtn;
  platform::ContainerPtr _undoBtn;
  platform::ContainerPtr _restartBtn;
  UndoHistory _undoHistory;
  /// Stars and fireworks of a finished picture.
  std::unique_ptr<Celebration> _celebration;

  // Containers.
  platform::ContainerPtr _blinksCont;
  platform::ContainerPtr _specialButtonsCont;
  platform::ContainerPtr _toolsLayer;
  platform::ContainerPtr _tutorialLayer;
  platform::ContainerPtr _tutorialTipHolder;

  // Painting state.
  bool _isMouseDown = false;
  platform::Point _fingerPosition;
  double _viewFinderScaledOffset = 0;
  platform::Connection _initiationOfBrocadeSpreadingTimeout;
  platform::Connection _visibleViewFinderSetTimout;
  platform::Connection _calculateFillePointsSetTimeout;
  platform::Connection _enterFrame;

  // Opening, completion and leaving.
  HomePayloadVO _payload;
  bool _isSaving = false;
  bool _contentLoaded = false;
  bool _setUp = false;
  bool _contentSaved = false;
  bool _layersManagerDisposed = false;
  platform::ClipPtr _loading;
  platform::ClipPtr _saving;
  BoardNoticePtr _notice;
  platform::Connection _noticeTimeout;
  int _saveFailures = 0;
  platform::DisplayObjectPtr _cover;
  /// The pending move to the next colour after a completion.
  platform::Connection _nextColorSetTimeout;
  /// The emitters filled so far (particles, spray, fireworks) and the colours they are filled
  /// with.
  static constexpr int kEmitersToFill = 3;
  int _emitersFilled = 0;
  ColorList _emitersColors;
  platform::Connection _fillEmiterNextFrame;
  /// The colours last given to the glitter; none when not known (new or rebuilt particles).
  std::optional<ColorList> _glitterColors;
  /// Draws the board's vector art ahead while it slides in.
  std::unique_ptr<platform::VectorWarmUp> _vectorWarmUp;
  /// One-shot steps of the opening, completion and leaving sequences.
  platform::Connections _timeouts;
};

}  // namespace pimora
