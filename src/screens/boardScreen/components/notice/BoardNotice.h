#pragma once

#include <memory>
#include <string>

#include "platform/display/Container.h"

namespace pimora {

/// A short message laid over the board in the app's own look: a dark teal pill with an aqua
/// rim and centred aqua text, across the middle of the stage. It takes no presses, so the
/// board's back button stays usable under it.
class BoardNotice : public platform::Container {
 public:
  /// The pill's colours and its size in design pixels.
  static constexpr std::uint32_t BACKGROUND_COLOR = 0x1E2C31;
  static constexpr std::uint32_t TEXT_COLOR = 0x4CCBD2;
  static constexpr double WIDTH = 620;
  static constexpr double PADDING = 36;
  static constexpr double FONT_SIZE = 30;
  static constexpr double RIM = 4;

  /// A notice with `text` (app markup, lines broken with "\n") for a stage of stageWidth x
  /// stageHeight pixels at content scale k, centred across it.
  BoardNotice(const std::string& text, double stageWidth, double stageHeight, double k);

  const std::string& text() const { return _text; }

 private:
  std::string _text;
};

using BoardNoticePtr = std::shared_ptr<BoardNotice>;

}  // namespace pimora
