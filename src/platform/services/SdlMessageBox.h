#pragma once

#include "platform/services/MessageBox.h"

namespace pimora::platform {

/// Message boxes through SDL. Nothing is shown (ask gives -1, tell false) when SDL's video
/// is not running or runs a driver without a screen (dummy, offscreen): headless runs and
/// tests never block on a box.
class SdlMessageBox : public MessageBox {
 public:
  int ask(const std::string& title, const std::string& message,
          const std::vector<std::string>& buttons) override;
  bool tell(const std::string& title, const std::string& message) override;

  /// Whether a box can be shown now.
  static bool canShow();
};

}  // namespace pimora::platform
