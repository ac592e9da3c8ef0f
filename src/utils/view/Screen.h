#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Connection.h"
#include "platform/display/Bitmap.h"
#include "utils/view/Activity.h"

namespace pimora {

class Intent;

/// A full-stage activity: clipped to the stage, with the app's background
/// image covering it, and a guarded start of the next screen.
class Screen : public Activity {
 public:
  /// The name of the invisible cover a screen lays over itself once it starts leaving.
  static constexpr const char* LEAVING_COVER = "leavingCover";

  Screen();
  ~Screen() override;

  /// The back action; the base does nothing.
  virtual void back() {}
  /// The Escape key: one step back. The base runs back(); a screen with something open over
  /// it (a panel, a tip) closes that first.
  virtual void escape() { back(); }
  /// Releases the background, disposes the activity, then drops the signals.
  void dispose() override;

 protected:
  /// Clips, draws the background, then runs the base set-up.
  void _init() override;
  /// Clips the screen to (0, 0, stage width, stage height).
  void _addMask();
  /// Draws the art library's "Bkgn" as the bottom child, scaled uniformly to
  /// cover the stage and centred (the overflow split evenly, whole pixels).
  /// The colours are not used by this version.
  void _drawBkgn(std::uint32_t color1 = 0x1E2C31, std::uint32_t color2 = 0x1E2C31);
  /// Starts the hand-over to the intent's screen, once in the life of the screen; from then
  /// on the screen takes no more input.
  virtual void _startActivity(std::shared_ptr<Intent> intent);

  /// Shown before the frame that was to put its background down: it goes down now.
  void _uncovered() override;

  bool _activityStarted = false;
  platform::BitmapPtr _bkgn;

 private:
  /// The background of a screen set up hidden, put down in the next frame.
  platform::Connection _pendingBkgn;
  bool _bkgnPending = false;
};

}  // namespace pimora
