/*
 * Wraps a piece of art as a tappable button with a changeable label. The constructor finds the
 * label field inside the art once and keeps it; a click on the button is then turned into
 * onPressed while enabled.
 */
#include "utils/view/ui/dialogs/DialogButton.h"

#include <utility>

#include "platform/input/PointerEvent.h"

namespace pimora {
namespace {

// Searches depth first and returns the first match. A child with the right name that is not a text
// field is still searched inside.
std::shared_ptr<platform::TextField> findLabel(const platform::Container& root) {
  for (const auto& child : root.children()) {
    if (child->name() == "label_tfd") {
      if (auto field = std::dynamic_pointer_cast<platform::TextField>(child)) return field;
    }
    if (const platform::Container* container = child->asContainer()) {
      if (auto found = findLabel(*container)) return found;
    }
  }
  return nullptr;
}

}  // namespace

DialogButton::DialogButton(platform::ClipPtr art, const std::string& label)
    : _art(art ? std::move(art) : std::make_shared<platform::Clip>()), _label(label) {
  setName("dialogButton");
  _art->setMouseChildren(false);
  _field = findLabel(*_art);
  if (_field) {
    _field->setText(label);
    _field->setMouseEnabled(false);
  }
  addChild(_art);
  setMouseChildren(false);
  _click = onClick().add([this](platform::PointerEvent& event) {
    // Keeps the tap from travelling on to the containers that hold the button.
    event.stopPropagation();
    if (_enabled) _onPressed.dispatch();
  });
}

DialogButton::~DialogButton() = default;

void DialogButton::setEnabled(bool on) {
  _enabled = on;
  setAlpha(on ? 1 : DISABLED_ALPHA);
  setMouseEnabled(on);
}

void DialogButton::setLabel(const std::string& label) {
  _label = label;
  if (_field) _field->setText(label);
}

// Measured from the art's origin, not its left edge: art drawn from 10 to 210 counts as 210 wide,
// so buttons placed by origin do not overlap.
double DialogButton::artWidth() const { return _art->contentBounds().right(); }
double DialogButton::artHeight() const { return _art->contentBounds().bottom(); }

}  // namespace pimora
