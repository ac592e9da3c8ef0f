/*
 * Turns a press and a release on the art into one dispatch followed by a rest. The art's current
 * frame carries the state between the two handlers: the press sets frame 2, and a release counts
 * only if it finds that frame. A scheduler timeout then gives input and opacity back.
 */
#include "screens/boardScreen/components/buttons/AutoFill.h"

#include <utility>

#include "platform/app/Context.h"
#include "platform/display/Stage.h"
#include "utils/managers/ScaleManager.h"
#include "utils/managers/SoundsManager.h"

namespace pimora {

AutoFill::AutoFill(platform::ClipPtr view) : _view(std::move(view)) {}

AutoFill::~AutoFill() = default;

platform::Signal<>& AutoFill::onChange() {
  if (!_signalOnChange) _signalOnChange = std::make_unique<platform::Signal<>>();
  return *_signalOnChange;
}

void AutoFill::_init() {
  if (_view) {
    addChild(_view);
    _view->setMouseChildren(false);
    // Moving the art left by its own width puts its right edge at x 0; a 120 wide art goes to x
    // -120.
    _view->setX(-_view->width());
  }
  setScale(ScaleManager::contentScaleFactor());
  AbstractSprite::_init();
}

void AutoFill::_addEventListeners() {
  if (_view) {
    _connections += _view->onPointerDown().add(
        [this](platform::PointerEvent& e) { _view_mouseDownHandler(e); });
    _connections +=
        _view->onPointerUp().add([this](platform::PointerEvent& e) { _view_mouseUpHandler(e); });
  }
  AbstractSprite::_addEventListeners();
}

void AutoFill::_view_mouseDownHandler(platform::PointerEvent& event) {
  event.stopPropagation();
  _view->gotoAndStop(2);
}

void AutoFill::_view_mouseUpHandler(platform::PointerEvent&) {
  // A release whose press began elsewhere finds the idle frame and is ignored.
  if (_view->currentFrame() != 2) return;
  SoundsManager::playSound(SoundsManager::CLICK);
  _view->gotoAndStop(1);
  if (_signalOnChange) _signalOnChange->dispatch();
  _view->setMouseEnabled(false);
  _view->setAlpha(COOL_DOWN_ALPHA);
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (!context) return;
  _autoFillSetTimeout = context->scheduler().setTimeout(COOL_DOWN_MS, [this] {
    _view->setMouseEnabled(true);
    _view->setAlpha(1);
  });
}

void AutoFill::dispose() {
  AbstractSprite::dispose();
  // The timeout's callback uses `_view` without a test, so it must be cancelled before the view is
  // dropped.
  _autoFillSetTimeout.disconnect();
  if (_view) {
    removeChild(_view.get());
    _view.reset();
  }
}

}  // namespace pimora
