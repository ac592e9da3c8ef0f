#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Connection.h"
#include "platform/display/Bitmap.h"
#include "screens/homeScreen/components/tags/TagButton.h"
#include "utils/view/ui/AbstractList.h"
#include "utils/view/ui/scroller/HorizontalScroller.h"

namespace pimora {

/// The gallery's tag strip: a horizontally scrolling row of tags built from a list of tag
/// names, at most one selected; selecting a tag reports its name through onItemSelected.
class TagsHorizontalList : public AbstractList {
 public:
  /// Background colour of the strip.
  static constexpr std::uint32_t BKGN_COLOR = 0x1E2C31;

  /// `height`: the strip height in pixels.
  explicit TagsHorizontalList(int height);
  ~TagsHorizontalList() override;

  /// Lists these tags. A strip that lists exactly them already, laid out, with none checked
  /// or changing colour and its row at rest at the start, is kept as it is: building it again
  /// would show the same. Otherwise the strip is built anew (setDataProvider).
  void listTags(const std::vector<std::string>& names);
  /// The strip height given at construction.
  int stripHeight() const { return _height; }
  /// Highlights (noNotification) or selects the tag at `position` and scrolls the strip over
  /// `duration` seconds so that it lies S(40) from the left edge; out of range is ignored.
  void setSelectedIndex(int position, bool noNotification = false, bool noSound = false,
                        double duration = 1);
  /// The selected tag's position, -1 when none is selected.
  int selectedIndex() const;
  /// Every tag unchecked, silently; none selected.
  void clearState();
  /// The tags, in order.
  const std::vector<TagButtonPtr>& tags() const { return _tags; }
  /// Position of the tag most recently selected or highlighted by position.
  int index = 0;
  void dispose() override;

 protected:
  /// Background, the scroller's width, window and background offset; then the list set-up.
  void _init() override;
  /// One tag per name; laid out once all of them have been set up.
  void _build() override;

 private:
  void _tag_creationCompleteHandler();
  void _tag_changedHandler(AbstractSwitch& tag, bool checked, int state, bool noSound);
  void _layout();
  /// The strip shows `names` as a fresh build of them would.
  bool _showsFresh(const std::vector<std::string>& names) const;

  int _height;
  int _width;
  int _createdTagsComplete = 0;
  TagButton* _selectedTagBtn = nullptr;
  std::vector<TagButtonPtr> _tags;
  platform::BitmapPtr _bkgnBmp;
  platform::Connections _tagConnections;
};

}  // namespace pimora
