/*
 * Runs the life of a modal dialog, from open through the closing animation to the report of its
 * result. open registers the dialog and adds it to the host; _init then builds the cover and
 * panel, connects the listeners and starts the opening tweens. close stores the result and
 * animates out, and _finishClose unregisters, removes and disposes the dialog before dispatching
 * onClosed. A shared list of open dialogs, oldest first, decides which one gets Escape.
 */
#include "utils/view/ui/dialogs/Dialog.h"

#include <algorithm>
#include <utility>

#include "platform/anim/Ease.h"
#include "platform/app/Context.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/raster/Surface.h"
#include "platform/text/TextField.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {
namespace {

/// Heights of the panel art's parts in design units: the caps and the band between them.
constexpr double kCapHeight = 64;
// Has to match the height of the art's middle part, since _layout divides by it to find the
// stretch.
constexpr double kBandHeight = 40;

/// The open dialogs, oldest first. Entries are removed when a dialog has gone (or is
/// disposed), so a dialog that is closing still counts as open.
std::vector<Dialog*>& openDialogs() {
  // The pointers do not own their dialogs, so each dialog must take itself off the list before it
  // is destroyed.
  static std::vector<Dialog*> dialogs;
  return dialogs;
}

}  // namespace

Dialog::Dialog() { setName("dialog"); }

Dialog::~Dialog() { _unregister(); }

platform::Signal<int>& Dialog::onClosed() {
  if (!_onClosed) _onClosed = std::make_unique<platform::Signal<int>>();
  return *_onClosed;
}

bool Dialog::isModalOpen() { return !openDialogs().empty(); }

Dialog* Dialog::topmost() { return openDialogs().empty() ? nullptr : openDialogs().back(); }

bool Dialog::handleKey(const std::string& key) {
  Dialog* top = topmost();
  // Other keys are refused even while a dialog is open; callers that must hold them back check
  // isModalOpen.
  if (top == nullptr || key != "escape") return false;
  if (top->_cancellable && top->isOpen()) top->cancel();
  // A closing or non-cancellable dialog still keeps the key from the screen beneath.
  return true;
}

void Dialog::resetForTests() { openDialogs().clear(); }

// Removing a dialog that is not listed changes nothing, so _finishClose, dispose and the
// destructor can all call this.
void Dialog::_unregister() {
  auto& dialogs = openDialogs();
  dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
}

platform::Context* Dialog::_context() const { return stage() ? stage()->context() : nullptr; }

platform::ClipPtr Dialog::_art(const char* piece) {
  platform::Context* context = _context();
  platform::ClipPtr clip = context ? context->art().create(piece) : nullptr;
  // The empty clip spares callers a null check; looking up a part in it finds nothing, and _layout
  // skips parts it did not find.
  if (!clip) clip = std::make_shared<platform::Clip>();
  return clip;
}

std::shared_ptr<platform::TextField> Dialog::_makeText(const std::string& text, double size,
                                                       std::uint32_t color, bool bold) {
  auto field = std::make_shared<platform::TextField>();
  platform::TextFormat format;
  format.font = bold ? "AsapBold" : "AsapRegular";
  format.bold = bold;
  format.size = size;
  format.color = color;
  format.align = platform::TextAlign::Center;
  field->setFormat(format);
  field->setAutoSize(platform::AutoSize::Center);
  field->setWordWrap(true);
  field->setFieldWidth(CONTENT_WIDTH);
  field->setHtmlText(text);
  // Text takes no touches, so it does not get in the way of what lies around it.
  field->setMouseEnabled(false);
  field->setX(CONTENT_WIDTH / 2);
  return field;
}

void Dialog::open(platform::Container& host) {
  if (_opened) return;
  _opened = true;
  // Registered before addChild, so that isModalOpen is already true for code that runs while the
  // dialog is being added.
  openDialogs().push_back(this);
  host.addChild(self());
}

void Dialog::_init() {
  // The order matters: _addEventListeners connects to _cover, which _layout creates, and
  // _animateIn changes both the cover and the panel.
  _layout();
  AbstractSprite::_init();
  _animateIn();
}

void Dialog::_layout() {
  const double w = ScaleManager::stageWidth();
  const double h = ScaleManager::stageHeight();
  auto cover = std::make_shared<platform::Bitmap>(
      platform::Surface::filled(1, 1, 0xFF000000u | COVER_COLOR));
  cover->setName("cover");
  cover->setSmoothing(false);
  // The bitmap is one pixel, so its scale is the stage size; the minimum of 1 keeps the cover from
  // collapsing when the stage has no size.
  cover->setScaleX(std::max(1.0, w));
  cover->setScaleY(std::max(1.0, h));
  cover->setAlpha(0);
  addChild(cover);
  _cover = cover;

  auto column = std::make_shared<platform::Container>();
  column->setName("content");
  // Built before the panel, whose height follows from the content. Content 300 high gives a panel
  // of 300 + 2 * 56 = 412; a negative height counts as 0.
  const double contentHeight = std::max(0.0, _buildContent(*column));
  _panelHeight = contentHeight + 2 * PANEL_PADDING;

  // The panel's origin is its centre, so that it pops about the middle of the stage.
  _panel = std::make_shared<platform::Container>();
  _panel->setName("panel");
  const double left = -PANEL_WIDTH / 2;
  const double top = -_panelHeight / 2;
  const platform::ClipPtr art = _art("DialogPanel");
  const platform::DisplayObjectPtr capTop = art->getChildByName("top");
  const platform::DisplayObjectPtr band = art->getChildByName("middle");
  const platform::DisplayObjectPtr capBottom = art->getChildByName("bottom");
  // For a panel of 412 the band is 412 - 128 = 284 high and is scaled by 286 / 40 = 7.15. With 16
  // units of content or less nothing is left between the caps and the band is hidden.
  const double bandHeight = std::max(0.0, _panelHeight - 2 * kCapHeight);
  if (band) {
    // The band reaches one unit under each cap, so that no seam shows between the parts.
    band->setPosition(left, top + kCapHeight - 1);
    band->setScaleY((bandHeight + 2) / kBandHeight);
    band->setVisible(bandHeight > 0);
    _panel->addChild(band);
  }
  if (capTop) {
    capTop->setPosition(left, top);
    _panel->addChild(capTop);
  }
  if (capBottom) {
    capBottom->setPosition(left, top + kCapHeight + bandHeight);
    _panel->addChild(capBottom);
  }
  // The column begins at -270 and the panel at -320, which leaves 50 units on either side.
  column->setPosition(-CONTENT_WIDTH / 2, top + PANEL_PADDING);
  _panel->addChild(column);
  _panel->setPosition(w / 2, h / 2);
  addChild(_panel);
}

void Dialog::_addEventListeners() {
  // The cover takes the touches meant for what lies beneath; a tap on it is a tap outside.
  _connections += _cover->onClick().add([this](platform::PointerEvent& event) {
    event.stopPropagation();
    if (_cancellable && isOpen()) cancel();
  });
  // Presses and gestures stop here: the screen's own stage-level listeners (a pan of the
  // picture, a swipe between tabs) never see them.
  _connections +=
      onPointerDown().add([](platform::PointerEvent& event) { event.stopPropagation(); });
  _connections += onPan().add([](platform::GestureEvent& event) { event.stopPropagation(); });
  _connections += onZoom().add([](platform::GestureEvent& event) { event.stopPropagation(); });
  _connections += onSwipe().add([](platform::GestureEvent& event) { event.stopPropagation(); });
  if (platform::Context* context = _context()) {
    _connections += context->onKey().add([this](const std::string& key) {
      // Every open dialog hears the key, but handleKey acts on the topmost one; without this test
      // it would run once per dialog for a single press.
      if (topmost() == this) handleKey(key);
    });
  }
  AbstractSprite::_addEventListeners();
}

void Dialog::_animateIn() {
  const double scale = ScaleManager::popupsScaleFactor();
  platform::Context* context = _context();
  // With no tween engine to reach, the dialog takes its final look at once.
  if (context == nullptr) {
    _cover->setAlpha(COVER_ALPHA);
    _panel->setScale(scale);
    return;
  }
  // At a popup scale of 2 the panel grows from 1.7 to 2, going slightly past it on the way because
  // of backOut.
  _panel->setScale(scale * POP_FROM);
  _panel->setAlpha(0);
  context->tweens().to(_cover, OPEN_SECONDS, {{platform::TweenProperty::Alpha, COVER_ALPHA}});
  platform::TweenOptions pop;
  pop.ease = platform::eases::backOut;
  context->tweens().to(_panel, OPEN_SECONDS,
                       {{platform::TweenProperty::ScaleX, scale},
                        {platform::TweenProperty::ScaleY, scale},
                        {platform::TweenProperty::Alpha, 1}},
                       std::move(pop));
}

void Dialog::close(int result) {
  // The first result wins: a later call cannot replace it while the dialog fades out.
  if (!_opened || _closing) return;
  _closing = true;
  _result = result;
  platform::Context* context = _context();
  // Nothing to animate, so the dialog finishes inside this call and onClosed is dispatched before
  // close returns.
  if (context == nullptr || !_panel) {
    _finishClose();
    return;
  }
  // Closing may begin during the opening animation, whose tweens would work against the ones
  // started below.
  context->tweens().killTweensOf(_cover.get());
  context->tweens().killTweensOf(_panel.get());
  const double scale = ScaleManager::popupsScaleFactor() * POP_TO;
  context->tweens().to(_cover, CLOSE_SECONDS, {{platform::TweenProperty::Alpha, 0}});
  platform::TweenOptions fade;
  fade.ease = platform::eases::quadIn;
  // The tween must not keep the dialog alive; if the dialog has gone by the end of the fade, the
  // callback does nothing.
  std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
  fade.onComplete = [weak] {
    if (auto dialog = std::static_pointer_cast<Dialog>(weak.lock())) dialog->_finishClose();
  };
  context->tweens().to(_panel, CLOSE_SECONDS,
                       {{platform::TweenProperty::ScaleX, scale},
                        {platform::TweenProperty::ScaleY, scale},
                        {platform::TweenProperty::Alpha, 0}},
                       std::move(fade));
}

void Dialog::_finishClose() {
  if (_reported) return;
  _reported = true;
  // Removal from the host may drop the last other reference, and members are still used after it.
  const DialogPtr keep = std::static_pointer_cast<Dialog>(self());
  _unregister();
  removeFromParent();
  dispose();
  // Dispatched last, so a listener finds this dialog off the list and can open another one
  // straight away.
  if (_onClosed) _onClosed->dispatch(_result);
}

void Dialog::dispose() {
  _unregister();
  // The context comes from the stage, so the tweens are stopped before the base class is disposed.
  if (platform::Context* context = _context()) {
    if (_cover) context->tweens().killTweensOf(_cover.get());
    if (_panel) context->tweens().killTweensOf(_panel.get());
  }
  AbstractSprite::dispose();
}

}  // namespace pimora
