#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Tween.h"
#include "platform/core/Signal.h"
#include "platform/display/Clip.h"
#include "platform/display/Container.h"
#include "utils/view/AbstractSprite.h"

namespace pimora {

namespace platform {
class Context;
class TextField;
}  // namespace platform

/// The base of the app's modal dialogs: a cover over the whole stage that takes every touch
/// meant for what lies beneath, and a panel in the app's look ("DialogPanel" art, stretched to
/// the content) centred on the stage. Opening fades the cover in and pops the panel up;
/// closing fades both out, removes the dialog and then reports the result. Everything runs on
/// tweens, so the app keeps animating and nothing waits for the answer.
///
/// Escape and a tap on the cover (outside the panel) close a cancellable dialog with
/// CANCELLED; only the topmost open dialog reacts to Escape. While any dialog is open,
/// `isModalOpen()` is true: screens check it before acting on a key of their own.
///
/// Subclasses build their content in `_buildContent`, in design units, inside a column of
/// CONTENT_WIDTH starting at (0, 0), and return its height.
class Dialog : public AbstractSprite {
 public:
  /// The result of a dialog closed by Escape, a tap outside, or `cancel()`.
  static constexpr int CANCELLED = -1;
  /// Shade of the cover and its opacity once faded in.
  static constexpr std::uint32_t COVER_COLOR = 0x1E2C31;
  static constexpr double COVER_ALPHA = 0.7;
  /// Design width of the panel and of the content column inside it; the column's margin.
  static constexpr double PANEL_WIDTH = 640;
  static constexpr double CONTENT_WIDTH = 540;
  static constexpr double PANEL_PADDING = 56;
  /// Seconds of the opening and closing animations.
  static constexpr double OPEN_SECONDS = 0.3;
  static constexpr double CLOSE_SECONDS = 0.2;
  /// Scale of the panel (times the popup scale) when it starts to open and when it has closed.
  static constexpr double POP_FROM = 0.85;
  static constexpr double POP_TO = 0.92;

  Dialog();
  ~Dialog() override;

  /// Puts the dialog on top of `host` (which then owns it) and animates it in. A dialog opens
  /// once; later calls do nothing.
  void open(platform::Container& host);
  /// Animates the dialog out, removes it from its host and then reports `result` through
  /// onClosed, once; further calls while it closes do nothing.
  void close(int result);
  /// close(CANCELLED).
  void cancel() { close(CANCELLED); }

  /// Reports the result after the dialog has gone; created on first request.
  platform::Signal<int>& onClosed();

  /// Escape and a tap outside the panel close it (default true).
  bool cancellable() const { return _cancellable; }
  void setCancellable(bool on) { _cancellable = on; }
  /// Opened and not yet closing.
  bool isOpen() const { return _opened && !_closing; }
  bool isClosing() const { return _closing; }

  /// The full-stage cover (present once opened).
  const platform::DisplayObjectPtr& cover() const { return _cover; }
  /// The panel: its origin is the stage centre, its children drawn in design units.
  const platform::ContainerPtr& panel() const { return _panel; }
  /// Panel height in design units after the content was laid out.
  double panelHeight() const { return _panelHeight; }

  /// Whether a dialog is open anywhere (from `open` until it has gone after closing): keys
  /// and touches then belong to the dialog, not to the screen beneath.
  static bool isModalOpen();
  /// The dialog that Escape closes: the last one opened that is still there; null when none.
  static Dialog* topmost();
  /// Passes a key press to the topmost dialog; true when it took it (Escape on a cancellable
  /// dialog). Dialogs listen to the platform's keys themselves; this is for callers that
  /// receive keys some other way.
  static bool handleKey(const std::string& key);
  /// Forgets every open dialog (test fixtures).
  static void resetForTests();

  void dispose() override;

 protected:
  void _init() override;
  void _addEventListeners() override;

  /// Adds the content into `column` (design units, CONTENT_WIDTH wide, from its top) and
  /// returns its height in design units.
  virtual double _buildContent(platform::Container& column) = 0;

  /// The platform context while on a stage; null otherwise.
  platform::Context* _context() const;
  /// A piece of the art library, or an empty clip (with a log line) when it is missing.
  platform::ClipPtr _art(const char* piece);
  /// A text field for the content column: `size` in design units, centred, wrapping at the
  /// column's width; bold uses AsapBold.
  static std::shared_ptr<platform::TextField> _makeText(const std::string& text, double size,
                                                        std::uint32_t color, bool bold);

 private:
  void _layout();
  void _animateIn();
  void _finishClose();
  void _unregister();

  bool _cancellable = true;
  bool _opened = false;
  bool _closing = false;
  bool _reported = false;
  int _result = CANCELLED;
  double _panelHeight = 0;
  platform::DisplayObjectPtr _cover;
  platform::ContainerPtr _panel;
  std::unique_ptr<platform::Signal<int>> _onClosed;
};

using DialogPtr = std::shared_ptr<Dialog>;

}  // namespace pimora
