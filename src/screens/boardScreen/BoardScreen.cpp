/*
 * Runs the painting board from opening a picture to saving it and going back to the gallery.
 * Opening is a chain of callbacks: slide-in, vector conversion, palette and emitters, loading
 * banner, images, then _setupBoardAfterLoading. A press starts a stroke after a short delay, a
 * frame handler feeds the emitters, and their dead particles land on the layers; the release leads
 * to a recount, and the model's progress event decides whether the colour is complete.
 * _boardModel.canPaint() gates strokes, while _contentLoaded, _isSaving and _contentSaved gate
 * undo, restart and saving. Timers capture the board, so dispose() has to drop them.
 */
#include "screens/boardScreen/BoardScreen.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

#include "model/vo/ColorVO.h"
#include "model/vo/ContentVO.h"
#include "model/vo/TransitionVO.h"
#include "platform/anim/Ease.h"
#include "platform/app/Context.h"
#include "platform/art/VectorWarmUp.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "screens/boardScreen/LayersManager.h"
#include "screens/boardScreen/components/Celebration.h"
#include "screens/boardScreen/SavedWorkRecord.h"
#include "screens/boardScreen/components/ColorPicker.h"
#include "screens/boardScreen/components/buttons/AutoFill.h"
#include "screens/boardScreen/components/buttons/SpeedUpButton.h"
#include "screens/boardScreen/components/palette/ColorPalette.h"
#include "screens/boardScreen/components/palette/ColorPaletteButton.h"
#include "screens/boardScreen/components/tutorial/PaintingModeTip.h"
#include "screens/boardScreen/components/tutorial/SpeedUpTip.h"
#include "screens/boardScreen/model/enum/PaintingModes.h"
#include "utils/managers/AppManager.h"
#include "utils/managers/BlinksManager.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/LanguageManager.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/ScaleManager.h"
#include "utils/managers/SoundsManager.h"
#include "utils/managers/TutorialManager.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/FirebaseManager.h"
#include "utils/managers/anes/ShareManager.h"
#include "utils/view/Layer.h"
#include "utils/view/content/Intent.h"
#include "utils/view/enum/TransitionDirection.h"
#include "utils/view/ui/InputCover.h"
#include "utils/view/ui/Switch.h"
#include "utils/view/ui/dialogs/Dialog.h"
#include "utils/view/ui/dialogs/MessageDialog.h"

namespace pimora {
namespace {

constexpr unsigned PARTICLES_PER_ONE_CLICK = 8;
constexpr unsigned ONE_BLINK_ON_VALUE_PARTICLES = 40;
constexpr unsigned ONE_BLINK_ON_VALUE_PARTICLES_AT_SPRAY_MODE = 30;

/// Grains per frame of the particle emitter, without and with the speed-up.
constexpr double kParticlesFactor = 2.3;
// Multiplied by PARTICLES_PER_ONE_CLICK and truncated: 8 x 2.3 = 18.4 gives 18 grains, 8 x 3.8 =
// 30.4 gives 30.
constexpr double kParticlesSpeedUpFactor = 3.8;
/// Puffs per frame of the spray emitter, without and with the speed-up.
constexpr double kSprayCount = 1.8;
// Handed to the spray emitter as it is, fraction included, unlike the grain counts, which are
// truncated first.
constexpr double kSpraySpeedUpCount = 2.4;
/// Firework particles per burst.
constexpr unsigned kFireworksPerBurst = PARTICLES_PER_ONE_CLICK * 5;
/// Grains and fireworks made when the picture opens; puff size.
constexpr unsigned kParticlesPool = 150;
constexpr double kSprayParticleSize = 42 * 3;

/// Delays in milliseconds.
constexpr double kStrokeStartDelayMs = 250;
// Counted from the start of the stroke, so the ring shows 250 + 100 = 350 ms after the press.
constexpr double kViewFinderDelayMs = 100;
constexpr double kRecountDelayMs = 200;
constexpr double kNextColorDelayMs = 500;
constexpr double kAfterLoadingDelayMs = 1000;
// _showSavingScreen splits this into 100 - 50 = 50 ms of rest and kSaveWritingMs for the worker,
// so it must not be smaller than kSaveWritingMs.
constexpr double kSavingStepDelayMs = 100;
// Of the step before the saving banner goes, the part the files get to be written on a worker
// before the board waits for them.
constexpr double kSaveWritingMs = 50;
constexpr double kQuitDelayMs = 500;

/// The viewfinder ring.
constexpr std::uint32_t kViewFinderColor = 0x4DCBD2;
constexpr double kViewFinderLineWidth = 4;

/// Banners: distance of their resting place from the bottom edge, slide time.
constexpr double kBannerOffset = 220;
constexpr double kBannerTime = 0.5;

/// The shade laid over the board while it loads, saves or explains.
constexpr std::uint32_t kCoverColor = 0x1E2C31;
constexpr double kCoverAlpha = 0.25;

/// Vibrations in milliseconds: one buzz for a region, a pattern for the picture.
constexpr int kRegionVibrationMs = 200;

/// Placement of the controls in base units.
constexpr double kTopLine = 28;
constexpr double kCutoutGap = 5;
constexpr int kBackBtnX = 40;
// The distances of this row are measured from the stage's right edge, 90 units apart. _setupGui
// also takes off each button's width, except for the autofill button, whose origin is put at the
// distance itself.
constexpr int kPickerBtnRight = 40;
constexpr int kAutoFillRight = 130;
constexpr int kLayersBtnRight = 220;
constexpr int kPaintingModeRight = 310;
constexpr int kUndoBtnRight = 400;
constexpr int kRestartBtnRight = 490;
/// Opacity of the undo button while there is nothing to take back.
constexpr double kIdleUndoAlpha = 0.5;
constexpr double kPaletteHiddenOffset = 200;
constexpr int kSpeedUpBottom = 350;
constexpr int kSpeedUpRight = 135;
constexpr int kShareBtnX = 80;
constexpr double kShareBtnY = 56;

constexpr const char* kHomeScreen = "screens.homeScreen.HomeScreen";
// The same key is used to read the payload this screen was opened with and to hand it back in
// _quit.
constexpr const char* kPayload = "payload";

double k() { return ScaleManager::contentScaleFactor(); }
double stageW() { return ScaleManager::stageWidth(); }
double stageH() { return ScaleManager::stageHeight(); }
int scaled(int value) { return ScaleManager::getScaledValue(value); }

// How long a message stays over the board.
constexpr int kNoticeMs = 6000;

// The reason of a failed save, in the user's words.
std::string saveFailureReason(int errorCode) {
  // Takes an errno value. A code not listed, such as EIO, gives the general device message.
  switch (errorCode) {
    case ENOSPC:
    case EDQUOT:
      return LanguageManager::getCopy("save_failed_no_space");
    case EACCES:
    case EPERM:
    case EROFS:
      return LanguageManager::getCopy("save_failed_no_access");
    default:
      return LanguageManager::getCopy("save_failed_device");
  }
}

bool storedFlag(const char* key, bool fallback) {
  // Anything but a JSON boolean, a null or a number included, gives the fallback, so a damaged
  // setting cannot throw here.
  const nlohmann::json value = LocalStorageManager::getInstance().getData(key);
  return value.is_boolean() ? value.get<bool>() : fallback;
}

/// The first node named `name` below `root`, depth first (art pieces nest their named parts).
platform::DisplayObjectPtr findNamed(const platform::Container& root, std::string_view name) {
  // A child is tested before its descendants, and its whole subtree before the next sibling. The
  // root's own name is not tested; null means no match.
  for (const auto& child : root.children()) {
    if (child->name() == name) return child;
    if (const platform::Container* container = child->asContainer()) {
      if (auto found = findNamed(*container, name)) return found;
    }
  }
  return nullptr;
}

/// Sets the localised text of a named text field of an art piece, if it has one.
void setCopy(const platform::Container& art, std::string_view field, const char* id) {
  // The cast gives null both for a missing node and for one that is no text field, so art without
  // the label is left as it is.
  if (auto text = std::dynamic_pointer_cast<platform::TextField>(findNamed(art, field))) {
    text->setHtmlText(LanguageManager::getCopy(id));
    text->setMouseEnabled(false);
  }
}

/// The viewfinder ring drawn once: radius and line in pixels, centred in the surface.
platform::Surface drawRing(double radius, double lineWidth) {
  const int side = static_cast<int>(std::ceil(2 * radius + lineWidth + 2));
  platform::Surface ring(side, side);
  if (ring.empty()) return ring;
  cairo_t* cr = cairo_create(ring.cairo());
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  // Cairo takes each channel from 0 to 1: the red byte of 0x4DCBD2 is 0x4D, so 77 / 255, about
  // 0.3.
  cairo_set_source_rgb(cr, ((kViewFinderColor >> 16) & 0xFF) / 255.0,
                       ((kViewFinderColor >> 8) & 0xFF) / 255.0, (kViewFinderColor & 0xFF) / 255.0);
  cairo_set_line_width(cr, lineWidth);
  cairo_arc(cr, side / 2.0, side / 2.0, radius, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_destroy(cr);
  ring.markDirty();
  return ring;
}

}  // namespace

BoardScreen::BoardScreen() { setName("BoardScreen"); }
BoardScreen::~BoardScreen() = default;

// Null while the screen is on no stage. Timers and callbacks can run at such a moment, which is
// why the handlers below test it before use.
platform::Context* BoardScreen::_context() const { return stage() ? stage()->context() : nullptr; }

// --- Assembly ---------------------------------------------------------------------------

void BoardScreen::_init() {
  // The mode has to be set first: the blink interval, the ring's opacity and the mode switch are
  // all derived from it during the set-up below. A stored value that is no number falls back to
  // SPRAY.
  const nlohmann::json mode = LocalStorageManager::getInstance().getData(AppManager::PAINTING_MODE);
  _boardModel.setPaintingMode(mode.is_number() ? mode.get<unsigned>() : PaintingModes::SPRAY);

  _blinksCont = std::make_shared<platform::Container>();
  _blinksCont->setName("blinksCont");
  _blinksCont->setMouseEnabled(false);
  _blinksCont->setMouseChildren(false);
  addChildAt(_blinksCont, 0);

  // The context is dereferenced untested here and in the set-up steps that follow, so the screen
  // must be on a stage before _init runs.
  _layersManager = std::make_shared<LayersManager>(*_context(), ScaleManager::stageWidth(),
                                                   ScaleManager::stageHeight());
  addChild(_layersManager);
  // The layers get a plain pointer to this member; dispose() takes it back before the history is
  // cleared.
  _layersManager->setChangeRecorder(&_undoHistory);
  _preparePicture();

  _setupEmiters();
  // Shares the fireworks emitter, so it can be made only after _setupEmiters().
  _celebration = std::make_unique<Celebration>(*_context(), _blinksCont, _fireworksEmiter);
  _setupViewfinder();
  _setupGui();

  // Added after the controls so that what opens in it, the colour picker, lies above them.
  _toolsLayer = std::make_shared<platform::Container>();
  _toolsLayer->setName("toolsLayer");
  addChild(_toolsLayer);

  Screen::_init();
  FirebaseManager::currentScreen = SCREEN_NAME;
  // The buttons' art is drawn a node a frame while the board slides in, not in the frames in
  // which each comes into view.
  if (platform::Context* context = _context()) {
    // The palette has no colour buttons yet at this point; they are handed over separately once
    // the picture is converted.
    _vectorWarmUp = std::make_unique<platform::VectorWarmUp>(context->scheduler(), *this);
  }
}

void BoardScreen::_setupEmiters() {
  // Makes the four emitters and adds them above the layers. Only the blink emitter is filled here,
  // as it needs no colours; the other three wait for the picture's palette and are filled by
  // _fillOneEmiter().
  _particleEmiter = std::make_shared<ParticlesEmiter>();
  _particleEmiter->setName("particleEmiter");
  _particleEmiter->setNumberParticlesGeneratedByOnceClick(
      std::trunc(PARTICLES_PER_ONE_CLICK * kParticlesFactor));
  _particleEmiter->setDeadParticleCallback(
      [this](const platform::Surface& image, platform::Point point) {
        _particle_deadHandler(image, point);
      });
  // A starting place only: _enterFrameHandler() moves the emitter to the finger before it emits.
  _particleEmiter->setPosition(200, 200);
  addChild(_particleEmiter);

  _sprayEmiter = std::make_shared<SprayEmiter>();
  _sprayEmiter->setName("sprayEmiter");
  _sprayEmiter->setNumberParticlesGeneratedByOnceClick(kSprayCount);
  _sprayEmiter->setDeadParticleCallback(
      [this](const platform::Surface& image, platform::Point point) {
        _particle_deadHandler(image, point);
      });
  _sprayEmiter->setPosition(200, 200);
  addChild(_sprayEmiter);

  _blinkEmiter = std::make_shared<BlinkEmiter>();
  _blinkEmiter->setName("blinkEmiter");
  _blinkEmiter->setDeadParticleCallback(
      [this](platform::Point point) { _blink_deadHandler(point); });
  _blinkEmiter->generateParticles();
  // Needs _blinkEmiter to exist and the painting mode to be set already.
  _setBlinkInterval();
  addChild(_blinkEmiter);

  _fireworksEmiter = std::make_shared<FireworksEmiter>();
  _fireworksEmiter->setName("fireworksEmiter");
  _fireworksEmiter->setNumberParticlesGeneratedByOnceClick(kFireworksPerBurst);
  addChild(_fireworksEmiter);
}

void BoardScreen::_setupViewfinder() {
  // Scaled once here and then used by the frame handler to shift the ring and, in spray mode, the
  // blinks.
  _viewFinderScaledOffset = VIEW_FINDER_OFFSET * k();
  auto ring = std::make_shared<platform::Bitmap>(
      drawRing(VIEW_FINDER_SIZE * k(), kViewFinderLineWidth * k()));
  // Moves the bitmap back by half its size, so the container's origin is the centre of the ring
  // and can be placed straight from the finger position.
  ring->setPosition(-ring->surface().width() / 2.0, -ring->surface().height() / 2.0);
  _viewfinder = std::make_shared<platform::Container>();
  _viewfinder->setName("viewfinder");
  _viewfinder->setMouseEnabled(false);
  _viewfinder->setMouseChildren(false);
  _viewfinder->addChild(ring);
  _viewfinder->setVisible(false);
  // Visibility and opacity have separate jobs: visible means a stroke is under way, opacity
  // depends on the mode. In spray mode the ring is still switched on and off but stays fully
  // transparent.
  _viewfinder->setAlpha(_boardModel.paintingMode() == PaintingModes::NORMAL ? 1 : 0);
  addChild(_viewfinder);
}

platform::ClipPtr BoardScreen::_art(const char* piece) {
  // Gives an empty clip when there is no context or the piece cannot be made, so callers can name,
  // place and connect it without a null test.
  platform::Context* context = _context();
  platform::ClipPtr clip = context ? context->art().create(piece) : nullptr;
  if (!clip) clip = std::make_shared<platform::Clip>();
  return clip;
}

double BoardScreen::_topLine() const {
  platform::Context* context = _context();
  double inset = 0;
  if (context != nullptr) {
    platform::DeviceApplication& app = context->services().deviceApplication();
    if (app.available()) inset = app.cutoutTopInset();
  }
  // The inset is added as the device reports it; only the gap is scaled. Without a cutout the line
  // is the scaled kTopLine, for example 28 x 1.5 = 42.
  if (inset > 0) return inset + scaled(static_cast<int>(kCutoutGap));
  return std::trunc(kTopLine * k());
}

void BoardScreen::_setupGui() {
  // Builds the controls in stacking order, later ones on top, all placed from the stage's edges.
  // Nothing is connected here; _addEventListeners() relies on the buttons made here.
  const double top = _topLine();
  const double scale = k();

  _backBtn = _art("BackBtn");
  _backBtn->setName("backBtn");
  _backBtn->setMouseChildren(false);
  _backBtn->setScale(scale);
  _backBtn->setPosition(scaled(kBackBtnX), top);
  addChild(_backBtn);

  _colorPickerBtn = _art("PickerBtn");
  _colorPickerBtn->setName("colorPickerBtn");
  _colorPickerBtn->setMouseChildren(false);
  _colorPickerBtn->setScale(scale);
  _colorPickerBtn->setPosition(stageW() - scaled(kPickerBtnRight) - _colorPickerBtn->width(), top);
  addChild(_colorPickerBtn);

  _autoFillBtn = std::make_shared<AutoFill>(_art("AutoFillBtn"));
  _autoFillBtn->setName("autoFillBtn");
  _autoFillBtn->setPosition(stageW() - scaled(kAutoFillRight), top);
  addChild(_autoFillBtn);

  _layersBtn = std::make_shared<Switch>(_art("LayersBtn"),
                                        storedFlag(AppManager::LAYERS_SWITCH_CHECKED, false));
  _layersBtn->setName("layersBtn");
  addChild(_layersBtn);
  _layersBtn->setPosition(stageW() - scaled(kLayersBtnRight) - _layersBtn->width(), top);

  // Checked stands for NORMAL and unchecked for SPRAY; the change handler uses the same mapping.
  _paintingModeTrigger = std::make_shared<Switch>(
      _art("PaintingModeTrigerView"), _boardModel.paintingMode() == PaintingModes::NORMAL);
  _paintingModeTrigger->setName("paintingModeTrigger");
  addChild(_paintingModeTrigger);
  _paintingModeTrigger->setPosition(
      stageW() - scaled(kPaintingModeRight) - _paintingModeTrigger->width(), top);

  _undoBtn = _art("UndoBtn");
  _undoBtn->setName("undoBtn");
  _undoBtn->setMouseChildren(false);
  _undoBtn->setScale(scale);
  _undoBtn->setPosition(stageW() - scaled(kUndoBtnRight) - _undoBtn->width(), top);
  addChild(_undoBtn);
  _undoBtn_update();

  _restartBtn = _art("RestartBtn");
  _restartBtn->setName("restartBtn");
  _restartBtn->setMouseChildren(false);
  _restartBtn->setScale(scale);
  _restartBtn->setPosition(stageW() - scaled(kRestartBtnRight) - _restartBtn->width(), top);
  addChild(_restartBtn);

  _colorPalette = std::make_shared<ColorPalette>();
  _colorPalette->setName("colorPalette");
  // Parked below the bottom edge, out of sight, until showPalette() is called after loading.
  _colorPalette->setY(stageH() + kPaletteHiddenOffset * scale);
  addChild(_colorPalette);

  _specialButtonsCont = std::make_shared<platform::Container>();
  _specialButtonsCont->setName("specialButtonsCont");
  addChild(_specialButtonsCont);

  _speedUpBtn = std::make_shared<SpeedUpButton>(*_context());
  _speedUpBtn->setName("speedUpBtn");
  _speedUpBtn->setPosition(stageW() - scaled(kSpeedUpRight), stageH() - scaled(kSpeedUpBottom));
  _specialButtonsCont->addChild(_speedUpBtn);

  _shareBtn = _art("ShareBtn");
  _shareBtn->setName("shareBtn");
  _shareBtn->setMouseChildren(false);
  _shareBtn->setScale(scale);
  _shareBtn->setPosition(scaled(kShareBtnX), kShareBtnY * scale);
  // Hidden until the picture is finished; after that undo, restart and loading decide again from
  // the state of the colours.
  _shareBtn->setVisible(false);
  _specialButtonsCont->addChild(_shareBtn);

  // A raw pointer: it is valid only as long as the palette keeps its model.
  _boardModel.setPaletteModel(_colorPalette->model().get());
}

void BoardScreen::_addEventListeners() {
  // Ties the controls to the handlers and the handlers to the model. Tools change the model, and
  // the model's events then update the ring, the emitters and the palette, so a change takes the
  // same path whoever made it.
  platform::Stage* st = stage();
  if (st != nullptr) {
    // The release is heard on the stage, not on the layers, so a stroke also ends when the finger
    // has moved onto a button or off the picture.
    _connections +=
        st->onPointerUp().add([this](platform::PointerEvent&) { _stage_mouseUpHandler(); });
  }
  _connections += _colorPalette->addEventListener(
      ColorPalette::CHANGE, [this](const platform::Event&) { _colorPalette_changeHandler(); });
  _connections += _layersManager->onPointerDown().add(
      [this](platform::PointerEvent& event) { _layersManager_mouseDownHandler(event); });
  _connections += _backBtn->onClick().add(
      [this](platform::PointerEvent& event) { _backBtn_clickHandler(event); });
  _connections += _layersBtn->onChanged().add(
      [this](AbstractSwitch&, bool checked, int, bool) { _layersBtn_changeHandler(checked); });
  _connections += _autoFillBtn->onChange().add([this] { _autoFill_changeHandler(); });
  _connections += _colorPickerBtn->onClick().add([this](platform::PointerEvent& event) {
    event.stopPropagation();
    _colorPicker_clickHandler();
  });
  _connections +=
      _paintingModeTrigger->onChanged().add([this](AbstractSwitch&, bool checked, int, bool) {
        _paintingModeTrigger_changeHandler(checked);
      });
  _connections += _speedUpBtn->addEventListener(
      SpeedUpButton::ACTIVATED, [this](const platform::Event&) { _boardModel.setSpeedUp(true); });
  _connections += _speedUpBtn->addEventListener(
      SpeedUpButton::DEACTIVATED,
      [this](const platform::Event&) { _boardModel.setSpeedUp(false); });
  _connections += _boardModel.addEventListener(
      BoardModel::PROGRESS_CHANGED,
      [this](const platform::Event&) { _boardModel_progressChangedHandler(); });
  _connections += _boardModel.addEventListener(
      BoardModel::PAINTING_MODE_CHANGED,
      [this](const platform::Event&) { _boardModel_paintingModeChangedHandler(); });
  _connections += _boardModel.addEventListener(
      BoardModel::SPEED_UP_CHANGED,
      [this](const platform::Event&) { _boardModel_speedChangedHandler(); });
  _connections += _shareBtn->onClick().add([this](platform::PointerEvent& event) {
    event.stopPropagation();
    _shareBtn_clickHandler();
  });
  _connections += _undoBtn->onClick().add([this](platform::PointerEvent& event) {
    event.stopPropagation();
    _undo();
  });
  _connections += _restartBtn->onClick().add([this](platform::PointerEvent& event) {
    event.stopPropagation();
    _restartBtn_clickHandler();
  });
  if (platform::Context* context = _context()) {
    _connections += context->onKey().add([this](const std::string& key) {
      // Tests only for an open dialog; the other conditions, such as a running stroke or save, are
      // tested in _undo() itself, which the button shares.
      if (key == "ctrl+z" && !Dialog::isModalOpen()) _undo();
    });
  }
  Screen::_addEventListeners();
}

void BoardScreen::_removeEventListeners() {
  // The frame connection of a stroke is held apart from _connections, so it has to be cut here by
  // hand.
  _enterFrame.disconnect();
  Screen::_removeEventListeners();
}

void BoardScreen::_setBlinkInterval() {
  // Gives 40 in normal mode, 30 in spray mode and 30 / 2 = 15 in spray mode with the speed-up;
  // normal mode ignores the speed-up. Has to run again whenever the mode or the speed changes.
  unsigned interval = ONE_BLINK_ON_VALUE_PARTICLES;
  if (_boardModel.paintingMode() == PaintingModes::SPRAY) {
    interval = _boardModel.speedUp() ? ONE_BLINK_ON_VALUE_PARTICLES_AT_SPRAY_MODE / 2
                                     : ONE_BLINK_ON_VALUE_PARTICLES_AT_SPRAY_MODE;
  }
  _blinkEmiter->setNumberParticlesGeneratedByOnceClick(interval);
}

// --- Painting ---------------------------------------------------------------------------

void BoardScreen::_layersManager_mouseDownHandler(platform::PointerEvent& event) {
  // Starts nothing without a chosen colour or with ctrl held down.
  if (_colorPalette->colorNo().empty() || event.ctrlKey) return;
  platform::Context* context = _context();
  if (context == nullptr) return;
  // Drops the recount left by the previous stroke, which would otherwise switch painting off in
  // the middle of this one.
  _calculateFillePointsSetTimeout.disconnect();
  _initiationOfBrocadeSpreadingTimeout = context->scheduler().setTimeout(
      kStrokeStartDelayMs, [this] { _initiationOfBrocadeSpreading(); });
}

void BoardScreen::_initiationOfBrocadeSpreading() {
  // Runs kStrokeStartDelayMs after the press. Both conditions are tested now rather than at the
  // press, because a gesture may have begun or painting may have been closed in the meantime.
  if (_layersManager->isGestureRunning || !_boardModel.canPaint()) return;
  platform::Context* context = _context();
  if (context == nullptr) return;
  _visibleViewFinderSetTimout =
      context->scheduler().setTimeout(kViewFinderDelayMs, [this] { _showViewFinder(); });
  _isMouseDown = true;
  // Opened before the first grain is emitted, with the colour and layer that the stroke is about
  // to change.
  _undoHistory.begin(UndoStepKind::Stroke, _colorPalette->selectedColorVO(),
                     _layersManager->activeLayer().get());
  // Read from the switch at the start of each stroke, so toggling it takes effect with the next
  // one. The release shows all layers again.
  if (_layersBtn->checked()) _layersManager->setShowActiveLayerOnlyAndHideOthers(true);
  _enterFrame = context->scheduler().onFrame().add([this] { _enterFrameHandler(); });
  SoundsManager::playSpreadingBrocadeLoop(SoundsManager::SAND);
}

void BoardScreen::_showViewFinder() { _viewfinder->setVisible(true); }

void BoardScreen::_enterFrameHandler() {
  // Painting can be closed while the finger is still down; the stroke then stays open but emits
  // nothing.
  if (!_isMouseDown || !_boardModel.canPaint()) return;
  // A gesture that begins during the stroke, such as a second finger would make, stops emission,
  // ring and sound. The pending ring timer is cut too, or the ring would appear during the
  // gesture.
  if (_layersManager->isGestureRunning) {
    _viewfinder->setVisible(false);
    _visibleViewFinderSetTimout.disconnect();
    SoundsManager::pause(SoundsManager::SAND);
    return;
  }
  platform::Stage* st = stage();
  if (st == nullptr) return;
  // The pointer is read each frame instead of from move events, so a finger held still goes on
  // painting. The emitters are children of the board, hence the local coordinates.
  _fingerPosition = globalToLocal(st->pointerPosition());
  const double fx = _fingerPosition.x;
  const double fy = _fingerPosition.y;
  if (_boardModel.paintingMode() == PaintingModes::NORMAL) {
    _particleEmiter->setPosition(fx, fy);
    _particleEmiter->addParticlesOnBoard();
    _blinkEmiter->setPosition(fx, fy);
    _blinkEmiter->addParticlesOnBoard();
  } else {
    _sprayEmiter->setPosition(fx, fy);
    _sprayEmiter->addParticlesOnBoard();
    // In spray mode the blinks are shifted by the offset, opposite to the shift of the ring below.
    _blinkEmiter->setPosition(fx, fy - _viewFinderScaledOffset);
    _blinkEmiter->addParticlesOnBoard();
  }
  _viewfinder->setPosition(fx, fy + _viewFinderScaledOffset);
}

void BoardScreen::_stage_mouseUpHandler() {
  // Runs on every release on the stage. A press let go before the delay has passed loses its timer
  // here and paints nothing.
  _initiationOfBrocadeSpreadingTimeout.disconnect();
  if (!_isMouseDown) return;
  // From here on it undoes what _initiationOfBrocadeSpreading() switched on: frame handler, ring,
  // sound and hidden layers. A new effect of a stroke needs its counterpart here.
  _isMouseDown = false;
  _layersManager->isGestureRunning = false;
  _layersManager->setShowActiveLayerOnlyAndHideOthers(false);
  _enterFrame.disconnect();
  _visibleViewFinderSetTimout.disconnect();
  _viewfinder->setVisible(false);
  SoundsManager::pause(SoundsManager::SAND);
  _undoBtn_update();
  const ColorVOPtr selected = _colorPalette->selectedColorVO();
  platform::Context* context = _context();
  // A colour already at 100 is not recounted. For the others the short delay lets a quick next
  // press cancel the count, so a row of strokes is not held up by one after each.
  if (selected && selected->progress < 100 && context != nullptr) {
    _calculateFillePointsSetTimeout =
        context->scheduler().setTimeout(kRecountDelayMs, [this] { _calculateFillePoints(); });
  }
}

void BoardScreen::_particle_deadHandler(const platform::Surface& image, platform::Point point) {
  // Shifts the point by half of what the image gains at the layers' scale, which keeps its centre
  // in place. A 20 pixel wide image at scale 1.5 moves left by 20 x 0.5 x 0.5 = 5; at scale 1
  // nothing moves.
  const double s = _layersManager->scale;
  const platform::Point shifted{point.x - image.width() * 0.5 * (s - 1),
                                point.y - image.height() * 0.5 * (s - 1)};
  _layersManager->addParticle(image, shifted);
}

void BoardScreen::_blink_deadHandler(platform::Point point) {
  // The manager may have no blink to give; the point is then left without one.
  BlinkPtr blink = BlinksManager::blink();
  if (blink) _layersManager->addBlink(blink, point, _colorPalette->colorNo());
}

// --- Tools ------------------------------------------------------------------------------

void BoardScreen::_colorPalette_changeHandler() {
  // A colour chosen while the move-on after a completion waits is the user's: it wins.
  _nextColorSetTimeout.disconnect();
  // Closed while the colour changes over. Setting the progress further down leads to the progress
  // handler, which opens painting again.
  _boardModel.setCanPaint(false);
  const ColorVOPtr selected = _colorPalette->selectedColorVO();
  if (_colorPicker && selected) _colorPicker->setColorVO(selected);
  _recolorGlitter(_colorPalette->colorPalette());
  _layersManager->setActiveLayer(_colorPalette->colorNo(), true);
  // A filled colour keeps the progress stored with it; for the others the layer is asked, and with
  // no active layer the progress is 0.
  if (selected && selected->filled) {
    _boardModel.setProgress(selected->progress);
  } else {
    auto layer = _layersManager->activeLayer();
    _boardModel.setProgress(layer ? layer->getFilledPointsByPercent(false) : 0);
  }
}

void BoardScreen::_colorPicker_clickHandler() {
  SoundsManager::playSound(SoundsManager::CLICK);
  // The picker is made on first use and kept, so its listener is connected once.
  // _colorPalette_changeHandler() keeps it on the chosen colour afterwards.
  if (_colorPicker) {
    _colorPicker->show();
    return;
  }
  const ColorVOPtr selected = _colorPalette->selectedColorVO();
  if (!selected) return;
  _colorPicker = std::make_shared<ColorPicker>(selected);
  _colorPicker->setName("colorPicker");
  _colorPicker->setScale(0.75 * k());
  _colorPicker->setPosition(stageW() / 2, stageH() / 2);
  _connections += _colorPicker->onColorChange().add(
      [this](const ColorList& colors) { _colorPicker_colorChangeHandler(colors); });
  _toolsLayer->addChild(_colorPicker);
  _colorPicker->show();
}

void BoardScreen::_colorPicker_colorChangeHandler(const std::vector<std::uint32_t>& colors) {
  // The picker's colours go to the palette and to the emitters alike; glitter already on the
  // layers is not touched here.
  _colorPalette->setColorPalette(colors);
  _recolorGlitter(colors);
}

void BoardScreen::_recolorGlitter(const ColorList& colors) {
  // The colour chosen again (the first one, once the board is set up) recolours nothing.
  if (_glitterColors && *_glitterColors == colors) return;
  _sprayEmiter->updateColor(colors);
  _particleEmiter->updateColor(colors);
  // Remembers what both emitters were last coloured with, so the test above can skip equal work.
  // Code that colours or fills an emitter by another way must reset it, or a later choice could be
  // skipped wrongly.
  _glitterColors = colors;
}

void BoardScreen::_layersBtn_changeHandler(bool checked) {
  // Only stores the choice for next time; the stroke reads the switch itself.
  LocalStorageManager::getInstance().setData(AppManager::LAYERS_SWITCH_CHECKED, checked);
}

void BoardScreen::_paintingModeTrigger_changeHandler(bool checked) {
  _boardModel.setPaintingMode(checked ? PaintingModes::NORMAL : PaintingModes::SPRAY);
}

void BoardScreen::_boardModel_paintingModeChangedHandler() {
  // Runs for a change from any source, so ring and blinks follow the model and not the switch.
  _viewfinder->setAlpha(_boardModel.paintingMode() == PaintingModes::NORMAL ? 1 : 0);
  _setBlinkInterval();
}

void BoardScreen::_boardModel_speedChangedHandler() {
  const bool speedUp = _boardModel.speedUp();
  _particleEmiter->setNumberParticlesGeneratedByOnceClick(
      std::trunc(PARTICLES_PER_ONE_CLICK * (speedUp ? kParticlesSpeedUpFactor : kParticlesFactor)));
  _sprayEmiter->setNumberParticlesGeneratedByOnceClick(speedUp ? kSpraySpeedUpCount : kSprayCount);
  // The selected colours as they are kept (a copy would be the renewal's one allocation).
  const ColorVOPtr selected = _colorPalette->selectedColorVO();
  if (selected && !_colorPalette->colorNo().empty()) _sprayEmiter->updateColor(selected->colors);
  // The spray emitter was just coloured past _recolorGlitter(), so the remembered colours are
  // forgotten and the next choice colours both emitters again.
  _glitterColors.reset();
  _setBlinkInterval();
}

void BoardScreen::_shareBtn_clickHandler() {
  if (!_layersManager || _layersManagerDisposed) return;
  // The whole picture, large enough to print or show; the gallery's stamp stays as it is.
  const platform::Surface picture = _layersManager->makeSharePicture();
  const std::optional<std::string> saved = ShareManager::shareImage(picture);
  // Three outcomes: no value means there is nothing to tell, an empty string shows the failure
  // text, and any other string is put into the success text. No notice is opened over another
  // dialog.
  if (!saved || Dialog::isModalOpen()) return;
  auto notice =
      MessageDialog::notice(LanguageManager::getCopy("share_title"),
                            saved->empty() ? LanguageManager::getCopy("share_failed")
                                           : LanguageManager::getCopy("share_saved", {*saved}),
                            LanguageManager::getCopy("ok"));
  notice->setName("shareNotice");
  notice->open(*this);
}

// --- Undo and starting again ------------------------------------------------------------

void BoardScreen::_undo() {
  // Only while the board waits for a stroke: not during one, a recount or a completion.
  if (!_contentLoaded || _isSaving || _isMouseDown || !_boardModel.canPaint()) return;
  const std::optional<UndoHistory::Undone> undone = _undoHistory.undo();
  if (!undone) return;
  SoundsManager::playSound(SoundsManager::CLICK);
  // A recount still waiting would close painting and run the progress handler over the marks
  // restored below.
  _calculateFillePointsSetTimeout.disconnect();
  // The count is renewed on the layer but its result is not used here: the button's progress comes
  // from the undone step.
  if (undone->layer) undone->layer->getFilledPointsByPercent(true);
  // The colour's button shows its mark and ring as they were before the step.
  for (const ColorPaletteButtonPtr& button : _colorPalette->buttons()) {
    // The button is found by the very colour object the step was begun with, which need not be the
    // colour chosen now.
    if (button->colorVO() != undone->color) continue;
    button->setFilled(undone->filledBefore);
    button->setProgress(undone->progressBefore);
  }
  // Taking back a completion can make a finished picture unfinished, and sharing is offered only
  // for finished ones.
  _shareBtn->setVisible(_isFinished());
  _undoBtn_update();
}

void BoardScreen::_undoBtn_update() {
  // Only the look changes. The button still takes clicks, and _undo() returns quietly when there
  // is nothing to take back.
  if (_undoBtn) _undoBtn->setAlpha(_undoHistory.canUndo() ? 1 : kIdleUndoAlpha);
}

void BoardScreen::_restartBtn_clickHandler() {
  if (!_contentLoaded || _isSaving || Dialog::isModalOpen()) return;
  SoundsManager::playSound(SoundsManager::CLICK);
  auto confirm = MessageDialog::confirm(LanguageManager::getCopy("start_again_title"),
                                        LanguageManager::getCopy("start_again_message"),
                                        LanguageManager::getCopy("start_again_confirm"),
                                        LanguageManager::getCopy("cancel"));
  confirm->setName("startAgainDialog");
  // Result 0 is the confirming button; any other way of closing the dialog changes nothing.
  _connections += confirm->onClosed().addOnce([this](int result) {
    if (result == 0) _startAgain();
  });
  confirm->open(*this);
}

void BoardScreen::_startAgain() {
  // Tested again because the dialog may have been open for a while, and the board may be saving or
  // disposed by now.
  if (!_contentLoaded || _isSaving || _layersManagerDisposed) return;
  _calculateFillePointsSetTimeout.disconnect();
  _celebration->stop();
  // The end of a picture disables back until the stars are in. The celebration was just stopped,
  // so its callback can no longer be counted on to enable it.
  _setBackBtnEnabled(true);
  // The steps describe content that is about to go, so none of them may be applied afterwards.
  _undoHistory.clear();
  _layersManager->clearContent();
  for (const ColorPaletteButtonPtr& button : _colorPalette->buttons()) {
    button->setFilled(false);
    button->setProgress(0);
  }
  _shareBtn->setVisible(false);
  _undoBtn_update();
  // Back to the first colour, which recounts an empty region and allows painting.
  _colorPalette->resetPalette();
}

// --- Opening ------------------------------------------------------------------------------

void BoardScreen::_preparePicture() {
  // The picture's rasters are drawn on a worker while the screen slides in.
  if (!_intent) return;
  // Only a head start: any missing piece ends it quietly. _transitionInCompleteHandler() reads the
  // payload again and deals with a missing picture.
  const auto object = _intent->getSerializableExtraData(kPayload);
  if (!object) return;
  const HomePayloadVO payload = HomePayloadVO::fromObject(*object);
  if (!payload.contentClassName) return;
  _layersManager->prepareVectorContent(
      ContentManager::getContentByClassName(*payload.contentClassName));
}

void BoardScreen::_transitionInCompleteHandler() {
  Screen::_transitionInCompleteHandler();
  platform::Context* context = _context();
  if (context == nullptr) return;
  if (_intent) {
    if (auto object = _intent->getSerializableExtraData(kPayload)) {
      _payload = HomePayloadVO::fromObject(*object);
    }
  }
  ContentVOPtr content = _payload.contentClassName
                             ? ContentManager::getContentByClassName(*_payload.contentClassName)
                             : nullptr;
  // The board stays empty with _contentLoaded false, so leaving it skips the save.
  if (!content) {
    platform::log::warn("BoardScreen: no picture to open; back goes to the gallery");
    return;
  }
  _boardModel.setContentVO(content);
  BlinksManager::generateBlinks(*context, content->colorBlinksPalette);
  // Both outcomes are subscribed to before addVectorContent() is called, so neither can be missed
  // however soon it comes. The failure notice stays, as there is nothing else to do on the board.
  _connections += _layersManager->onVectorContentConvertionCompleted().addOnce(
      [this] { _layersManager_vectorContentConvertionCompletedHandler(); });
  _connections += _layersManager->onVectorContentFailed().addOnce(
      [this] { _showNotice(LanguageManager::getCopy("picture_cannot_open"), true); });
  _layersManager->addVectorContent(content);
}

void BoardScreen::_layersManager_vectorContentConvertionCompletedHandler() {
  const ContentVOPtr& content = _boardModel.contentVO();
  _colorPalette->setupPalette(content->colorPalette());
  // The palette's buttons are drawn ahead too, while the picture loads.
  if (_vectorWarmUp) _vectorWarmUp->add(*_colorPalette);
  // A copy, because the emitters are filled over several frames and should all get the same
  // colours.
  _emitersColors = _colorPalette->colorPalette();
  _emitersFilled = 0;
  _fillNextEmiter();
  _showLoadingScreen();
}

void BoardScreen::_fillNextEmiter() {
  // One emitter a frame while the loading banner slides in: the fireworks' pool alone takes
  // milliseconds to draw.
  if (!_fillOneEmiter()) return;
  if (platform::Context* context = _context()) {
    // Each frame books the next one until _fillOneEmiter() reports that nothing is left.
    _fillEmiterNextFrame = context->scheduler().nextFrame([this] { _fillNextEmiter(); });
  }
}

bool BoardScreen::_fillOneEmiter() {
  const ContentVOPtr& content = _boardModel.contentVO();
  // Returns true while more emitters are waiting, false when the last was filled or there is no
  // content. The counter is shared with _fillEveryEmiter(), so no emitter is filled twice.
  if (!content || _emitersFilled >= kEmitersToFill) return false;
  // Filling gives the emitters their colours directly, so what _recolorGlitter() remembers no
  // longer holds.
  _glitterColors.reset();
  switch (_emitersFilled++) {
    case 0:
      _particleEmiter->generateParticles(_emitersColors, content->particleSize, kParticlesPool);
      break;
    case 1:
      _sprayEmiter->generateParticles(_emitersColors, kSprayParticleSize);
      break;
    default:
      _fireworksEmiter->generateParticles(_emitersColors, content->particleSize, kParticlesPool);
      break;
  }
  return _emitersFilled < kEmitersToFill;
}

void BoardScreen::_fillEveryEmiter() {
  // Cuts the frame-by-frame chain and fills whatever it has not reached yet in one go.
  _fillEmiterNextFrame.disconnect();
  while (_fillOneEmiter()) {
  }
}

void BoardScreen::_layersManager_allImagesLoadCompletedHandler() {
  // From here on saving, undo and restart are allowed; before this a save would have no loaded
  // regions to write.
  _contentLoaded = true;
  // When the stored record and the loaded regions had to be brought into line, the buttons are set
  // again from the colours, as they were made earlier from the unadjusted values.
  if (SavedWorkRecord::reconcile(*_boardModel.contentVO(), _layersManager->regions(),
                                 _layersManager->loadedManifest())) {
    for (const ColorPaletteButtonPtr& button : _colorPalette->buttons()) {
      button->setFilled(button->colorVO()->filled);
      // Progress is set only on buttons that are not filled, so the filled mark is left alone.
      if (!button->filled()) button->setProgress(button->colorVO()->progress);
    }
  }
  _hideLoadingScreen();
  _layersManager->showContent();
  AppAneManager::hideNavigation();
  platform::Context* context = _context();
  if (context == nullptr) return;
  _timeouts +=
      context->scheduler().setTimeout(kAfterLoadingDelayMs, [this] { _setupBoardAfterLoading(); });
  // The stamp's preview is drawn in a frame of its own, not in the save's.
  _timeouts += context->scheduler().nextFrame([this] {
    // The frame may come after the layers were disposed of, hence the test.
    if (_layersManager && !_layersManagerDisposed) _layersManager->preparePreviewStamp();
  });
}

void BoardScreen::_setupBoardAfterLoading() {
  // Painting opens at the end of this step, so emitters the frame chain has not reached are filled
  // first.
  _fillEveryEmiter();
  _colorPalette->resetPalette();
  _colorPalette->showPalette();
  _layersBtn->setChecked(storedFlag(AppManager::LAYERS_SWITCH_CHECKED, false), false, true);
  _layersManager->light(true);
  // Selecting a colour runs the palette's change handler, which closes painting; that is why
  // setCanPaint(true) comes after it.
  _colorPalette->selectFirstNotFilledColorButton();
  _boardModel.setCanPaint(true);
  // A speed-up tapped since the cover went keeps running, glitter and ring alike.
  _boardModel.setSpeedUp(_speedUpBtn->running());
  _shareBtn->setVisible(_isFinished());
  _setUp = true;
}

bool BoardScreen::_isFinished() const {
  const ContentVOPtr& content = _boardModel.contentVO();
  // False as long as no picture is set, so it may be asked at any time.
  return content && content->isFinished();
}

// --- Tutorial -----------------------------------------------------------------------------

void BoardScreen::_startTutorial() {
  if (TutorialManager::isTutorialCompleted()) return;
  // The step carries closures over this board, so the tutorial must not outlive it;
  // _saveContentAndQuit() cancels it before leaving.
  TutorialStepVO step;
  step.stepNo = 0;
  step.name = TutorialManager::PAINTING_MODE;
  step.showTutorialFunc = [this] { _showTutorial(); };
  step.hideTutorialFunc = [this] { _hideTutorial(); };
  TutorialManager::registerTutorial(step);
  // Has to exist before showTutorial(), because _showTutorial() puts the cover and the tips into
  // place around it.
  _tutorialLayer = std::make_shared<platform::Container>();
  _tutorialLayer->setName("tutorialLayer");
  addChild(_tutorialLayer);
  TutorialManager::showTutorial(TutorialManager::PAINTING_MODE);
}

void BoardScreen::_showTutorial() {
  if (_context() == nullptr) return;
  _addCover();
  _tutorialTipHolder = std::make_shared<platform::Container>();
  _tutorialTipHolder->setName("tipHolder");
  _tutorialLayer->addChild(_tutorialTipHolder);
  addChild(_tutorialLayer);  // to the top, above the cover

  const double popups = ScaleManager::popupsScaleFactor();

  // The painting-mode tip hangs from the switch; it rises into place under it.
  auto modeTip = std::make_shared<PaintingModeTip>(
      [] { TutorialManager::hideTutorial(TutorialManager::PAINTING_MODE); });
  modeTip->setScale(popups);
  _tutorialTipHolder->addChild(modeTip);
  modeTip->appear(_paintingModeTrigger->x() + _paintingModeTrigger->width() / 2,
                  _paintingModeTrigger->y() + _paintingModeTrigger->height(), scaled(50));

  // The speed-up tip slides in beside its button, among the special buttons.
  auto speedTip = std::make_shared<SpeedUpTip>();
  speedTip->setScale(popups);
  _specialButtonsCont->addChild(speedTip);
  speedTip->appear(_speedUpBtn->x(), _speedUpBtn->y(), scaled(50));
}

void BoardScreen::_hideTutorial() {
  if (_tutorialTipHolder) {
    // Clearing the holder also tells escape() that the tutorial is no longer open.
    _tutorialTipHolder->removeFromParent();
    _tutorialTipHolder.reset();
  }
  // The tip sits beside the speed-up button in the same container and is found by its own name;
  // the button's is "speedUpBtn".
  if (auto tip = _specialButtonsCont->getChildByName("speedUp"))
    _specialButtonsCont->removeChild(tip.get());
  _removeCover();
}

// --- Progress and completion ------------------------------------------------------------------

void BoardScreen::_calculateFillePoints() {
  // Closed during the count; the progress handler opens it again, at once or after the move to the
  // next colour.
  _boardModel.setCanPaint(false);
  auto layer = _layersManager->activeLayer();
  _boardModel.setProgress(layer ? layer->getFilledPointsByPercent(true) : 0);
}

void BoardScreen::_boardModel_progressChangedHandler() {
  const ColorVOPtr selected = _colorPalette->selectedColorVO();
  if (!selected) return;
  const double p = _boardModel.progress();
  // The user's setting picks the limit: the colour's own percentage, or the high one shared by all
  // colours.
  const double threshold = storedFlag(AppManager::AUTOFILL_THRESHOLD, true)
                               ? selected->autoFillPercentage
                               : AppManager::AUTOFILL_HIGH_THRESHOLD_PERCENTAGE;
  // With a limit of 80, an unfilled colour at 80 is completed, while one at 79.6 shows 79 and
  // painting goes on. A filled colour that falls below the limit loses its mark, and one still
  // above it just gets painting back.
  if (!selected->filled && p >= threshold) {
    // end() is called only when begin() returned true here. Reached from
    // _autoFill_changeHandler(), this code runs inside the step that handler began and ends
    // itself.
    const bool ownStep =
        _undoHistory.begin(UndoStepKind::Completion, selected, _layersManager->activeLayer().get());
    _layersManager->fillLayerByColor(_colorPalette->colorPalette(), false);
    _colorPalette->setFilled(true);
    if (ownStep) _undoHistory.end();
    _undoBtn_update();
    // Comes after setFilled(true), as it asks whether the whole picture is finished and this
    // colour has to count.
    _addFireworksOnBoard();
    platform::Context* context = _context();
    if (context != nullptr) {
      // Painting stays closed until _nextColor() runs. If the user picks a colour first, the
      // palette's handler drops this timer.
      _nextColorSetTimeout =
          context->scheduler().setTimeout(kNextColorDelayMs, [this] { _nextColor(); });
    }
  } else if (p < threshold) {
    _colorPalette->setFilled(false);
    _colorPalette->setProgress(static_cast<int>(std::trunc(p)));
    _boardModel.setCanPaint(true);
  } else {
    _boardModel.setCanPaint(true);
  }
}

void BoardScreen::_autoFill_changeHandler() {
  if (_colorPalette->colorNo().empty()) return;
  _boardModel.setCanPaint(false);
  // Begun before the fill, so that the fill and the marks set below are taken back as one step.
  _undoHistory.begin(UndoStepKind::Autofill, _colorPalette->selectedColorVO(),
                     _layersManager->activeLayer().get());
  _layersManager->fillLayerByColor(_colorPalette->colorPalette(), true);
  auto layer = _layersManager->activeLayer();
  _boardModel.setProgress(layer ? layer->getFilledPointsByPercent(true) : 0);
  // Set after the progress on purpose: a count below the limit makes the progress handler clear
  // the mark, and an autofilled colour is to be marked whatever the count says.
  _colorPalette->setFilled(true);
  _undoHistory.end();
  _undoBtn_update();
}

void BoardScreen::_addFireworksOnBoard() {
  const bool vibrations = storedFlag("vibrations", true);
  // Runs for every completed colour, but only the last one gets past this test; the others are
  // answered with a single buzz.
  if (!_isFinished()) {
    if (vibrations) _vibrate({});
    return;
  }
  if (vibrations) _vibrate({0, 200, 500, 200, 500});
  // Keeps the back button from cutting the celebration short; its callback enables the button
  // again.
  _setBackBtnEnabled(false);
  _shareBtn->setVisible(true);

  LocalStorageManager& store = LocalStorageManager::getInstance();
  const nlohmann::json stored = store.getData(AppManager::FINISHED_COLORING_BOOKS);
  // A missing or non-numeric count starts from 0, so the first finished picture stores 1.
  const long long finished = (stored.is_number() ? stored.get<long long>() : 0) + 1;
  store.setData(AppManager::FINISHED_COLORING_BOOKS, finished);
  const std::string& className = _boardModel.contentVO()->className;
  // Threes are tested first, so a count of 6 is reported as a third and not as a second. 4 is
  // reported as a second, 5 and 7 as neither.
  if (finished % 3 == 0) {
    FirebaseManager::every3rdColoringBookFinished = className;
  } else if (finished % 2 == 0) {
    FirebaseManager::every2ndColoringBookFinished = className;
  }

  // Stars around the picture and fireworks; back comes again once the stars are in.
  _celebration->start(*_boardModel.contentVO(), [this] { _setBackBtnEnabled(true); });
}

void BoardScreen::_vibrate(const std::vector<int>& pattern) {
  platform::Context* context = _context();
  if (context == nullptr) return;
  platform::Vibration& vibration = context->services().vibration();
  if (!vibration.available()) return;
  // An empty pattern asks for the single region buzz.
  if (pattern.empty()) {
    vibration.vibrate(kRegionVibrationMs);
  } else {
    vibration.vibratePattern(pattern);
  }
}

void BoardScreen::_nextColor() {
  // Moving on is the user's setting; painting opens again either way, with the filled colour still
  // chosen when it is off.
  if (storedFlag(AppManager::AUTOSWITCH_PALLETE_COLOR, true)) _colorPalette->clickNextButton();
  _boardModel.setCanPaint(true);
}

void BoardScreen::_setBackBtnEnabled(bool enabled) {
  _backBtn->setAlpha(enabled ? 1 : 0.5);
  _backBtn->setMouseEnabled(enabled);
}

// --- Banners and cover ------------------------------------------------------------------------

void BoardScreen::_addCover() {
  // Removes a cover still in place first, so there is never more than one and _removeCover()
  // always clears it all.
  _removeCover();
  // It keeps every touch from what lies under it, the stage's own listeners included.
  auto cover = std::make_shared<InputCover>(stageW(), stageH(), kCoverColor, kCoverAlpha);
  cover->setName("cover");
  addChild(cover);
  _cover = cover;
}

void BoardScreen::_removeCover() {
  // May be called with no cover up. escape() reads _cover to tell that the board is busy.
  if (!_cover) return;
  _cover->removeFromParent();
  _cover.reset();
}

platform::ClipPtr BoardScreen::_makeBanner(const char* piece, const char* copyId) {
  platform::ClipPtr banner = _art(piece);
  banner->setName(piece);
  banner->setMouseEnabled(false);
  banner->setMouseChildren(false);
  setCopy(*banner, "label_tfd", copyId);
  banner->setScale(k());
  const platform::Rect bounds = banner->contentBounds();
  // The art's left edge need not be at its origin, so its offset is taken off again. On a stage
  // 1000 wide at scale 1, bounds from -150 with a width of 300 give (1000 - 300) / 2 + 150 = 500.
  banner->setX((stageW() - bounds.width * k()) / 2 - bounds.x * k());
  // Starts below the bottom edge, at the same height a slide out ends at.
  banner->setY(stageH() + kBannerOffset * k());
  addChild(banner);
  return banner;
}

void BoardScreen::_slideBanner(const platform::ClipPtr& banner, bool in,
                               std::function<void()> onComplete) {
  platform::Context* context = _context();
  // Without a context or a banner nothing slides and onComplete is not run, so whatever was to
  // follow does not happen.
  if (context == nullptr || !banner) return;
  platform::TweenOptions options;
  // In, it overshoots a little and settles; out, it backs up a little before it drops.
  options.ease = in ? platform::eases::backOut : platform::eases::backIn;
  options.onComplete = std::move(onComplete);
  // At scale 1 on a stage 1000 high, in goes to 780 and out to 1220.
  const double y = in ? stageH() - kBannerOffset * k() : stageH() + kBannerOffset * k();
  context->tweens().to(banner, kBannerTime, {{platform::TweenProperty::Y, y}}, std::move(options));
}

void BoardScreen::_showLoadingScreen() {
  if (_context() == nullptr) return;
  _addCover();
  _loading = _makeBanner("Loading", "loading");
  // Loading begins only once the banner rests, which keeps the slide clear of the load. The
  // listener is added before loadContent() so the end cannot be missed.
  _slideBanner(_loading, true, [this] {
    _connections += _layersManager->onAllImagesLoadCompleted().addOnce(
        [this] { _layersManager_allImagesLoadCompletedHandler(); });
    _layersManager->loadContent();
  });
}

void BoardScreen::_hideLoadingScreen() {
  // The tutorial starts after the loading cover is gone, because it puts up a cover of its own in
  // the same member.
  _slideBanner(_loading, false, [this] {
    if (_loading) {
      _loading->removeFromParent();
      _loading.reset();
    }
    _removeCover();
    _startTutorial();
  });
}

void BoardScreen::_showSavingScreen() {
  if (_context() == nullptr) return;
  _addCover();
  _saving = _makeBanner("Saving", "saving");
  _slideBanner(_saving, true, [this] {
    platform::Context* ctx = _context();
    if (ctx == nullptr) return;
    _timeouts += ctx->scheduler().setTimeout(kSavingStepDelayMs - kSaveWritingMs, [this] {
      platform::Context* context = _context();
      if (context == nullptr) return;
      // The files are written on a worker while the banner rests, and taken in after it.
      const bool saving = _saveContent(true);
      // Whether a save was started is carried along by value: true takes the files in, false goes
      // straight on to leaving.
      _timeouts += context->scheduler().setTimeout(kSaveWritingMs, [this, saving] {
        if (saving) {
          _finishSave();
          return;
        }
        _quit();  // already written (on exit) or nothing to write: leave all the same
      });
    });
  });
}

void BoardScreen::_hideSavingScreen() {
  // Leaves only after the banner is out of sight and one more short pause.
  _slideBanner(_saving, false, [this] {
    platform::Context* ctx = _context();
    if (ctx == nullptr) return;
    _timeouts += ctx->scheduler().setTimeout(kSavingStepDelayMs, [this] { _quit(); });
  });
}

// --- Leaving ----------------------------------------------------------------------------------

void BoardScreen::_backBtn_clickHandler(platform::PointerEvent& event) {
  event.stopPropagation();
  SoundsManager::playSound(SoundsManager::CLICK);
  back();
}

void BoardScreen::back() {
  // Ignored while the screen is still sliding in, when the picture has not been asked for yet.
  if (!_transitionInCompleted) return;
  _saveContentAndQuit();
}

void BoardScreen::escape() {
  // Closes one thing at a time, topmost first. The tutorial has to be tested before _cover,
  // because its own cover would make the last test return without closing it.
  if (_tutorialTipHolder) {
    TutorialManager::hideTutorial(TutorialManager::PAINTING_MODE);
    return;
  }
  if (_colorPicker && _colorPicker->isShown()) {
    SoundsManager::playSound(SoundsManager::CLICK);
    _colorPicker->hide();
    return;
  }
  // Loading or saving (a covered back button) or still sliding in: nothing to go back from.
  if (_cover || _isSaving || !_transitionInCompleted) return;
  SoundsManager::playSound(SoundsManager::CLICK);
  back();
}

void BoardScreen::_saveContentAndQuit() {
  // Keeps a second request from starting a second save. The flag is cleared only by _saveFailed(),
  // so after a good save the board can do nothing but leave.
  if (_isSaving) return;
  _isSaving = true;
  _hideNotice();
  TutorialManager::cancelTutorial();
  // The first failed save lets the user stay and try again; after the second the next request
  // leaves without saving.
  if (_saveFailures >= 2) {
    // Tried and failed again: leave, writing nothing more over what was saved before.
    _quit();
    return;
  }
  if (!_contentLoaded) {
    // The picture never opened (its art is missing or still loading): there is no work to
    // save, and saving now would write empty regions over the stored ones.
    _quit();
    return;
  }
  _showSavingScreen();
}

bool BoardScreen::_saveContent(bool withBanner) {
  // Returns whether a save was started or done. False means already saved, never loaded, or
  // disposed of.
  if (_contentSaved || !_contentLoaded || _layersManagerDisposed) return false;
  const ContentVOPtr& content = _boardModel.contentVO();
  if (!content) return false;
  // Set before the files are written, so no other path starts a second save meanwhile.
  // _saveFailed() clears it again.
  _contentSaved = true;
  BlinksManager::stop();
  // With the banner the content is marked later, in _finishSave(), close to the moment its record
  // is written.
  if (!withBanner) _markSaved(*content);
  _layersManager->removeFlash();
  if (withBanner) {
    // Two ways to save: with the banner the files go to a worker and _finishSave() takes them in;
    // without it, on exit, everything is written before this returns.
    _connections += _layersManager->onAllImagesSaveCompleted().addOnce(
        [this] { _layersManager_allImagesSaveCompletedHandler(); });
    _layersManager->startSavingContent();
    return true;
  }
  // The record goes last, marked with the save it belongs to, once the files are in place.
  const FilesManager::PictureSaveResult saved = _layersManager->saveContent();
  if (saved.written) SavedWorkRecord::write(*content, saved.generation);
  return true;
}

void BoardScreen::_markSaved(ContentVO& content) {
  platform::Context* context = _context();
  // Wall-clock milliseconds, or 0 when the board is on no stage.
  content.lastOpen = static_cast<double>(context ? context->scheduler().wallClockMs() : 0);
  ContentManager::addTagToContent(content, ContentManager::TAG_LAST_OPEN);
  // The tag is set or removed on each save, so a picture that was finished and then started again
  // loses it.
  if (content.isFinished()) {
    ContentManager::addTagToContent(content, ContentManager::TAG_FINISHED);
  } else {
    ContentManager::removeTagFromContent(content, ContentManager::TAG_FINISHED);
  }
}

void BoardScreen::_finishSave() {
  // Does nothing unless a save is under way, so the banner's timer, the exit and dispose() can all
  // call it, in any order.
  if (!_layersManager || _layersManagerDisposed || !_layersManager->savingContent()) return;
  const ContentVOPtr content = _boardModel.contentVO();
  if (content) _markSaved(*content);
  const FilesManager::PictureSaveResult saved = _layersManager->finishSavingContent();
  // The record carries the generation of the files and is written only when they were; after a
  // failed save the earlier record stays as it was.
  if (saved.written && content) SavedWorkRecord::write(*content, saved.generation);
}

void BoardScreen::saveOnExit() {
  // A save already on the worker is completed first. The second call then returns at once, unless
  // that save failed and cleared _contentSaved, in which case it is tried again here.
  _finishSave();
  _saveContent(false);
}

void BoardScreen::_layersManager_allImagesSaveCompletedHandler() {
  // The completion event comes for failed saves too; the error code tells them apart, with 0 for
  // success.
  if (FilesManager::lastSaveErrorCode() != 0) {
    _saveFailed(saveFailureReason(FilesManager::lastSaveErrorCode()));
    return;
  }
  _hideSavingScreen();
}

void BoardScreen::_saveFailed(const std::string& reason) {
  ++_saveFailures;
  // Puts the board back to work: saving is possible again, blinks run again and the layers are
  // lit.
  _contentSaved = false;
  BlinksManager::start();
  _layersManager->light(true);
  _slideBanner(_saving, false, [this] {
    if (_saving) {
      _saving->removeFromParent();
      _saving.reset();
    }
    _removeCover();
    // Cleared only when the banner is out, so no new save can start while the old banner is still
    // sliding.
    _isSaving = false;
  });
  _showNotice(LanguageManager::getCopy("save_failed") + "\n" + reason);
}

void BoardScreen::_showNotice(const std::string& text, bool stays) {
  // One notice at a time: a new one takes the place of the old.
  _hideNotice();
  _notice = std::make_shared<BoardNotice>(text, stageW(), stageH(), k());
  addChild(_notice);
  if (platform::Context* context = _context(); context != nullptr && !stays) {
    _noticeTimeout = context->scheduler().setTimeout(kNoticeMs, [this] { _hideNotice(); });
  }
}

void BoardScreen::_hideNotice() {
  // The timer goes first; left running, it would take down a later notice too early.
  _noticeTimeout.disconnect();
  if (!_notice) return;
  _notice->removeFromParent();
  _notice.reset();
}

void BoardScreen::_quit() {
  platform::Context* context = _context();
  // The gallery is opened without an entry transition, while the board slides out from left to
  // right over one second.
  auto intent = std::make_shared<Intent>(
      this, kHomeScreen, TransitionVO(TransitionDirection::NONE, platform::eases::linear, 0, 0, 0),
      TransitionVO(TransitionDirection::LEFT_TO_RIGHT, platform::eases::quintInOut, 1, 0.1));
  intent->addExtraData(kPayload, _payload);
  if (context == nullptr) {
    _startActivity(intent);
    return;
  }
  // The closure shares the intent, which keeps it alive over the delay. Without a scheduler the
  // gallery is opened at once.
  _timeouts +=
      context->scheduler().setTimeout(kQuitDelayMs, [this, intent] { _startActivity(intent); });
}

void BoardScreen::_startActivity(std::shared_ptr<Intent> intent) {
  Screen::_startActivity(std::move(intent));
}

// --- Disposal -----------------------------------------------------------------------------------

void BoardScreen::dispose() {
  // A save under way is not lost with the board: its files and record are written first.
  _finishSave();
  // Banner slides end without running their continuations on a board that is gone.
  if (platform::Context* context = _context()) {
    // Killed while the context can still be reached, before Screen::dispose().
    if (_loading) context->tweens().killTweensOf(_loading.get());
    if (_saving) context->tweens().killTweensOf(_saving.get());
  }
  _noticeTimeout.disconnect();
  Screen::dispose();
  // The timers held in members of their own are cut one by one; each captures the board, so a new
  // one has to be added here or it could run after disposal.
  _initiationOfBrocadeSpreadingTimeout.disconnect();
  _visibleViewFinderSetTimout.disconnect();
  _calculateFillePointsSetTimeout.disconnect();
  _nextColorSetTimeout.disconnect();
  _enterFrame.disconnect();
  _fillEmiterNextFrame.disconnect();
  _vectorWarmUp.reset();
  _timeouts.clear();
  if (_celebration) _celebration->stop();
  // The layers must let go of the recorder before the history is cleared and they are disposed of
  // themselves.
  if (_layersManager) _layersManager->setChangeRecorder(nullptr);
  _undoHistory.clear();
  BlinksManager::dispose();
  if (_layersManager && !_layersManagerDisposed) {
    // Set before the call, so a second dispose() skips it and handlers that test the flag leave
    // the layers alone.
    _layersManagerDisposed = true;
    _layersManager->dispose();
  }
  // Tested for null because the screen may be disposed of before _init() has made its parts.
  if (_fireworksEmiter) _fireworksEmiter->dispose();
  if (_autoFillBtn) _autoFillBtn->dispose();
}

}  // namespace pimora
