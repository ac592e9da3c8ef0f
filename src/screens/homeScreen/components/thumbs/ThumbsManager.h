#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/vo/ContentVO.h"
#include "platform/core/Connection.h"
#include "platform/core/Signal.h"
#include "platform/display/Bitmap.h"
#include "screens/homeScreen/components/thumbs/ThumbButton.h"
#include "utils/view/AbstractSprite.h"
#include "utils/view/ui/scroller/VerticalScroller.h"

namespace pimora {

/// The gallery grid: two columns of circular thumbnails in a vertical scroller. It decides
/// which pictures are released yet and which carry the "new" badge, and reports taps that do
/// not end a drag of the grid.
class ThumbsManager : public AbstractSprite {
 public:
  /// Base thumbnail width in design units (times iconWidthMultipler: 255).
  static constexpr unsigned ICON_WIDTH = 300;
  /// One day in milliseconds, the unit of a picture's showShift.
  static constexpr std::int64_t SHOW_SHIFT_TIME = 86400000;
  /// Grid pitch in design units: columns 360 apart about the centre, rows 320 apart.
  static constexpr int COLUMN_PITCH = 360;
  static constexpr int ROW_PITCH = 320;

  /// `height`: the visible window's height in pixels.
  explicit ThumbsManager(int height);
  ~ThumbsManager() override;

  /// Rebuilds the grid for the records, in order. Releases hidden new pictures whose day has
  /// come and clears the badge of those past it (on the shared records); the list is
  /// shortened in place to the visible pictures.
  void setupContent(std::vector<ContentVOPtr>& list);
  /// The tapped thumbnail; created on first access.
  platform::Signal<ThumbButton&>& onThumbClickSignal();
  /// A tap on the delete button of a picture the user imported; created on first access.
  platform::Signal<ThumbButton&>& onThumbDeleteSignal();
  /// The grid content's vertical offset, truncated (0 at the top, negative below).
  int scrollPosition() const;
  /// Scrolls the grid there at once.
  void setScrollPosition(int y);
  const std::shared_ptr<VerticalScroller>& verticalScroller() const { return _verticalScroller; }
  /// The thumbnails in display order.
  const std::vector<ThumbButtonPtr>& thumbs() const { return _imageThumbs_vec; }
  /// The "no_content" text while the listing is empty, else null.
  const platform::DisplayObjectPtr& noContentText() const { return _noContent; }
  int contentLength() const { return _contentLength; }
  void dispose() override;

 protected:
  /// The scroller at (0, 0) with the window (0, 0, W, height); then the base set-up.
  void _init() override;
  /// The base, then the thumbnails' tap listeners are cut.
  void _removeEventListeners() override;

 private:
  void _thumb_clickHandler(ThumbButton& thumb, platform::PointerEvent& event);
  std::int64_t _elapsedSinceFirstRun() const;
  double _topOffset() const;

  int _height;
  int _contentLength = 0;
  std::shared_ptr<VerticalScroller> _verticalScroller;
  std::vector<ThumbButtonPtr> _imageThumbs_vec;
  platform::DisplayObjectPtr _noContent;
  platform::BitmapPtr _filler;
  platform::Connections _thumbConnections;
  std::unique_ptr<platform::Signal<ThumbButton&>> _thumbClickSignal;
  std::unique_ptr<platform::Signal<ThumbButton&>> _thumbDeleteSignal;
};

}  // namespace pimora
