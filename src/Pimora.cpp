/*
 * Brings the app up once its root joins the stage, then steers it until exit. Start-up is a chain:
 * services, stage size and background are set up first, then the strings load, their readiness
 * starts the catalogue load, and its readiness shows the home screen and, if one was named, opens
 * a picture on the board. A failed package check or load puts a message on the stage instead.
 * ScaleManager carries the stage size between the steps, and lifecycle handlers react to
 * activation, deactivation and exit.
 */
#include "Pimora.h"

#include <cairo.h>

#include <algorithm>
#include <memory>

#include "model/enum/References.h"
#include "model/vo/HomePayloadVO.h"
#include "model/vo/TransitionVO.h"
#include "platform/app/Context.h"
#include "platform/app/StageSize.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/raster/Surface.h"
#include "platform/text/TextField.h"
#include "screens/boardScreen/BoardScreen.h"
#include "screens/homeScreen/HomeScreen.h"
#include "utils/assets/PackageFileCheck.h"
#include "utils/managers/BlinksManager.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/FilesManager.h"
#include "utils/managers/LanguageManager.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/PaletteGenerator.h"
#include "utils/managers/ScaleManager.h"
#include "utils/managers/SoundsManager.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/view/BackKey.h"
#include "utils/view/ui/dialogs/Dialog.h"
#include "utils/view/ScreensManager.h"
#include "utils/view/TextHelper.h"
#include "utils/view/content/Intent.h"
#include "utils/view/enum/TransitionDirection.h"

namespace pimora {
namespace {

constexpr double kForegroundFrameRate = 60;
constexpr double kBackgroundFrameRate = 5;
/// The program's exit status after start-up could not finish.
constexpr int kStartUpFailureStatus = 1;
/// The start-up failure message: design size, colour, share of the stage width it wraps in.
constexpr double kFailureFontSize = 30;
constexpr std::uint32_t kFailureColor = 0x4CCBD2;
constexpr double kFailureWidthShare = 0.8;

// cairo takes channels as fractions from 0 to 1: 0x1E2C31 gives 30 / 255, 44 / 255 and 49 / 255,
// about 0.118, 0.173 and 0.192.
void setSourceRgb(cairo_pattern_t* pattern, double offset, std::uint32_t rgb) {
  cairo_pattern_add_color_stop_rgb(pattern, offset, ((rgb >> 16) & 0xFF) / 255.0,
                                   ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

}  // namespace

Pimora::Pimora(std::optional<std::string> openPicture) : _openPictureName(std::move(openPicture)) {
  setName("Pimora");
}
Pimora::~Pimora() = default;

// Being added again does nothing, as _started is set before the work begins. Without a context the
// flag stays false, so a later add can still start the app.
void Pimora::addedToStage() {
  if (_started) return;
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (context == nullptr) {
    platform::log::error("Pimora: the stage has no platform context");
    return;
  }
  _started = true;
  _ctx = context;
  _start(*context);
}

// The size set-up must come before the clip and the background, since both read the stage size
// back from ScaleManager. The strings come last because a failure there lays out its message with
// the same sizes.
void Pimora::_start(platform::Context& context) {
  _buildReferences();
  _keepAwake(context);
  // The store opens before the first reader of a setting: on the first run this writes the
  // defaults and records the first-run time.
  LocalStorageManager::getInstance().open(context.paths().data, context.scheduler().wallClockMs());
  // Saved work lives in the storage directory and picture art in the package.
  FilesManager::init(context);
  // The device services' first stage; their second stage may run later and blocks nothing.
  AppAneManager::init(context);
  // The music starts now (when its setting is on), so it plays during loading.
  SoundsManager::init(context.paths().assets / "sounds");
  // Keeping awake is asked for once more with the lifecycle handlers.
  _registerLifecycleHandlers(context);
  _keepAwake(context);
  _goFullScreen(context);
  _setupStageSize(context);
  // Shades are generated from the art and picks drawn from the app's random source.
  PaletteGenerator::setup(context);
  _clipRoot();
  _paintBackground(BACKGROUND_COLOR_1, BACKGROUND_COLOR_2);
  _loadStrings(context);
}

void Pimora::_buildReferences() { References::build(); }

void Pimora::_keepAwake(platform::Context& context) { context.device().keepAwake(true); }

// The handlers hold this object and the context as plain pointers, so both must be alive whenever
// a signal fires.
void Pimora::_registerLifecycleHandlers(platform::Context& context) {
  platform::Context* ctx = &context;
  _connections += context.onActivate().add([this, ctx] { _activateHandler(*ctx); });
  _connections += context.onDeactivate().add([this, ctx] { _deactivateHandler(*ctx); });
  _connections += context.onExiting().add([this, ctx] { _exitingHandler(*ctx); });
  // Escape closes an open dialog (the dialog hears it itself) before it goes back a step.
  BackKey::setModalDialogOpenQuery(&Dialog::isModalOpen);
  _connections += context.onKey().add([](const std::string& key) { BackKey::handle(key); });
}

void Pimora::_goFullScreen(platform::Context& context) {
  platform::Device& device = context.device();
  if (!device.fullScreen()) device.setFullScreen(true);
}

void Pimora::_setupStageSize(platform::Context& context) {
  const platform::Device& device = context.device();
  const platform::Size size = platform::portraitStageSize(device);
  ScaleManager::setOsDescription(device.osDescription());
  // The clamp turns a negative size into 0, as converting a negative double to unsigned is
  // undefined. Fractions are cut off: 720.9 becomes 720.
  ScaleManager::setupScaleManager(static_cast<unsigned>(std::max(0.0, size.width)),
                                  static_cast<unsigned>(std::max(0.0, size.height)));
}

void Pimora::_clipRoot() {
  setClipRect(platform::Rect{0, 0, static_cast<double>(ScaleManager::stageWidth()),
                             static_cast<double>(ScaleManager::stageHeight())});
}

void Pimora::_paintBackground(std::uint32_t color1, std::uint32_t color2) {
  const int width = static_cast<int>(ScaleManager::stageWidth());
  const int height = static_cast<int>(ScaleManager::stageHeight());
  // The fill gives each pixel full alpha, 0x1E2C31 becoming 0xFF1E2C31, which is what lets the
  // bitmap be declared opaque below.
  platform::Surface surface = platform::Surface::filled(width, height, 0xFF000000u | color1);
  if (!surface.empty()) {
    cairo_t* cr = cairo_create(surface.cairo());
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
    setSourceRgb(gradient, 0, color1);
    setSourceRgb(gradient, 1, color2);
    cairo_pattern_set_extend(gradient, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(gradient, CAIRO_FILTER_BEST);
    // cairo takes its own reference to the pattern here, so the destroy below releases just the
    // one made by this method.
    cairo_set_source(cr, gradient);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    cairo_destroy(cr);
    // Finishes cairo's pending drawing before the surface is handed to the bitmap.
    surface.flush();
  }
  auto background = std::make_shared<platform::Bitmap>(std::move(surface));
  background->setName("background");
  background->setOpaque(true);
  addChildAt(background, 0);
}

void Pimora::_loadStrings(platform::Context& context) {
  // A broken package ends start-up here, before the handlers are attached or a load begins, so no
  // screen follows the message.
  if (const auto broken = PackageFileCheck::firstNonFile(context.paths().assets)) {
    _startUpFailed(context, "the package file " + *broken);
    return;
  }
  TextHelper::configureFonts(context.paths().assets);
  platform::Context* ctx = &context;
  _connections +=
      LanguageManager::onReady().addOnce([this, ctx] { _languageManager_readyHandler(*ctx); });
  _connections += LanguageManager::onError().addOnce([this, ctx](const std::string&) {
    _startUpFailed(*ctx, "the language file (" + LanguageManager::fileName() + ")");
  });
  // Called after both handlers are attached, so a result reported from inside this call would
  // still reach them.
  LanguageManager::loadData(context);
}

void Pimora::_languageManager_readyHandler(platform::Context& context) {
  platform::Context* ctx = &context;
  // The handler is attached for one signal, as a second run would add another home screen.
  _connections += ContentManager::onReady().addOnce([this] { _contentManager_readyHandler(); });
  _connections += ContentManager::onError().addOnce([this, ctx](const std::string&) {
    _startUpFailed(*ctx,
                   std::string("the picture catalogue (") + ContentManager::CONTENT_PATH + ")");
  });
  ContentManager::loadData(context);
  _attachScreens();
}

void Pimora::_contentManager_readyHandler() { _showFirstScreen(); }

void Pimora::_startUpFailed(platform::Context& context, const std::string& file) {
  // The first failure wins: a later one neither replaces the message nor gets logged.
  if (_failureMessage) return;
  const std::string message = "Pimora could not start: " + file + " is missing or damaged.";
  platform::log::error(message);
  context.setExitStatus(kStartUpFailureStatus);

  const double stageWidth = ScaleManager::stageWidth();
  const double k = ScaleManager::contentScaleFactor();
  auto field = std::make_shared<platform::TextField>();
  field->setName("startUpFailure");
  platform::TextFormat format;
  // The design size is scaled to the stage: with k = 1.5 the 30 units become 45.
  format.size = kFailureFontSize * k;
  format.color = kFailureColor;
  format.align = platform::TextAlign::Center;
  field->setFormat(format);
  field->setAutoSize(platform::AutoSize::Center);
  field->setWordWrap(true);
  field->setFieldWidth(stageWidth * kFailureWidthShare);
  field->setText(message);
  field->setX(stageWidth / 2);
  // The height is read after the format, width and text are set, because wrapping decides the
  // number of lines. On a 1280-high stage a 120-high box gets y = 580.
  field->setY((ScaleManager::stageHeight() - field->box().height) / 2);
  addChild(field);
  _failureMessage = field;
}

void Pimora::_attachScreens() { ScreensManager::getInstance().init(this); }

void Pimora::_showFirstScreen() {
  auto home = std::make_shared<HomeScreen>();
  ScreensManager::getInstance().addActivity(home);
  // Home must be added first, as the hand-over in _openPicture takes the active screen as its
  // owner.
  if (_openPictureName) _openPicture(*_openPictureName);
}

void Pimora::_openPicture(const std::string& picture) {
  // The class name is tried first, then the plain name, where the first match in catalogue order
  // wins. An unknown picture sets a failure exit status but leaves the home screen up and the app
  // running.
  ContentVOPtr content = ContentManager::getContentByClassName(picture);
  if (!content) {
    for (const ContentVOPtr& candidate : ContentManager::getContent()) {
      if (candidate && candidate->name == picture) {
        content = candidate;
        break;
      }
    }
  }
  if (!content) {
    platform::log::error("Pimora: no picture named \"" + picture + "\" in the catalogue");
    if (_ctx) _ctx->setExitStatus(kStartUpFailureStatus);
    return;
  }
  auto home = ScreensManager::getInstance().activeActivity();
  HomePayloadVO payload;
  // Even a picture found by its plain name is passed on by class name.
  payload.contentClassName = content->className;
  // The gallery's own hand-over to the board.
  auto intent = std::make_shared<Intent>(
      home.get(), "screens.boardScreen.BoardScreen",
      TransitionVO(TransitionDirection::RIGHT_TO_LEFT, platform::eases::quintInOut, 1, 0, 1),
      TransitionVO(TransitionDirection::NONE, platform::eases::quintInOut, 1, 0));
  intent->addExtraData("payload", payload);
  ScreensManager::getInstance().startActivity(intent);
}

void Pimora::_activateHandler(platform::Context& context) {
  context.scheduler().setFrameRate(kForegroundFrameRate);
  SoundsManager::resumeMusic();
  AppAneManager::hideNavigation();
}

// At 5 frames a second a frame is due each 200 ms instead of about 16.7, which cuts the work done
// in the background until _activateHandler restores the rate.
void Pimora::_deactivateHandler(platform::Context& context) {
  SoundsManager::pauseMusic();
  context.scheduler().setFrameRate(kBackgroundFrameRate);
}

void Pimora::_exitingHandler(platform::Context& context) {
  // Closing the window must not lose the work on an open picture: it is written now, before
  // the blinks it saves are released.
  for (const auto& child : ScreensManager::getInstance().screensContainer()->children()) {
    // The container's children are all searched, not just the active screen, so a board still in
    // there during a hand-over is saved as well.
    if (auto board = std::dynamic_pointer_cast<BoardScreen>(child)) board->saveOnExit();
  }
  AppAneManager::dispose();
  BlinksManager::dispose();
  context.tweens().completeAll();
}

}  // namespace pimora
