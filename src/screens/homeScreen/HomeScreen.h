#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/vo/HomePayloadVO.h"
#include "platform/art/VectorWarmUp.h"
#include "platform/display/Clip.h"
#include "screens/homeScreen/components/tabBar/TabBar.h"
#include "screens/homeScreen/components/tags/TagsHorizontalList.h"
#include "screens/homeScreen/components/thumbs/ThumbsManager.h"
#include "utils/view/Screen.h"

namespace pimora {

/// The gallery screen: the first screen shown and the target of every way back. A tag strip
/// at the top, the thumbnail grid, and the tab bar at the bottom; a thumbnail opens its
/// picture on the board, the settings tab opens the settings. The tab, tag and scroll
/// position travel to the next screen in a HomePayloadVO and come back with it.
class HomeScreen : public Screen {
 public:
  /// Design height of the tab bar.
  static constexpr int TAB_BAR_HEIGHT = 145;
  /// Design height of the tag strip, above the top inset.
  static constexpr int TAG_STRIP_HEIGHT = 70;
  static constexpr int TAG_SPACER = 40;
  /// Delay of the restore from a payload, in ms, and of the rating prompt.
  static constexpr double RESTORE_DELAY_MS = 10;
  static constexpr double RATE_DELAY_MS = 1000;
  /// Pieces of art drawn ahead per frame while the screen is kept hidden.
  static constexpr int WARM_UP_PIECES_PER_FRAME = 4;
  static constexpr const char* BOARD_SCREEN = "screens.boardScreen.BoardScreen";
  static constexpr const char* SETTINGS_SCREEN = "screens.settingsScreen.SettingsScreen";
  static constexpr const char* PAYLOAD = "payload";

  HomeScreen();
  ~HomeScreen() override;

  const std::shared_ptr<ThumbsManager>& thumbsManager() const { return _thumbsManager; }
  const std::shared_ptr<TagsHorizontalList>& tagList() const { return _tagList; }
  const std::shared_ptr<TabBar>& tabBar() const { return _tabBar; }
  bool isScreenLocked() const { return _isScreenLocked; }
  /// The state to hand over: scroll position, tag, tab (and the picture, when given).
  HomePayloadVO makePayload(const std::string* contentClassName = nullptr) const;
  void dispose() override;

 protected:
  /// Strip, separators, tab bar and gallery; the first selection or the restore; then the
  /// screen's base set-up and the screen view report.
  void _init() override;
  void _addEventListeners() override;
  void _removeEventListeners() override;
  /// After the slide-in: the rating prompt when the finished count is 3 or 6.
  void _transitionInCompleteHandler() override;

 private:
  /// The catalogue's tags less the second and third (the lists of two tabs).
  static std::vector<std::string> _stripTags();
  void _tab_selectedHandler(ToggleButton& tab);
  void _settings_selectedHandler();
  void _listTag(const std::string& tag);
  void _tagList_itemSelectedHandler(const nlohmann::json& name);
  void _thumbsManager_thumbClickHandler(ThumbButton& thumb);
  /// Asks to confirm, then deletes the user's picture and lists the gallery again.
  void _thumbsManager_thumbDeleteHandler(ThumbButton& thumb);
  /// Imports a line drawing dropped on the window and shows it under "my pictures", or says
  /// why it cannot be coloured.
  void _fileDroppedHandler(const std::filesystem::path& file);
  /// Lists the tag strip again (the user's tag comes and goes) and shows `tag`'s pictures.
  void _relist(const std::string& tag);
  void _swipeHandler(platform::GestureEvent& event);
  void _restore(const HomePayloadVO& payload);
  std::shared_ptr<Intent> _makeIntent(const char* target, const HomePayloadVO& payload);
  /// While the screen is kept hidden under the one leaving, its art (bars, tab icons, the
  /// thumbnails' badges) is drawn ahead a few pieces a frame, so that the frames in which it
  /// comes into view only put it down.
  void _warmUpWhileHidden();

  std::shared_ptr<ThumbsManager> _thumbsManager;
  std::shared_ptr<TagsHorizontalList> _tagList;
  std::shared_ptr<TabBar> _tabBar;
  platform::ClipPtr _upperBar;
  platform::ClipPtr _lowerBar;
  std::unique_ptr<platform::VectorWarmUp> _vectorWarmUp;
  ThumbButton* _lastClickedThumb = nullptr;
  bool _isScreenLocked = false;
};

}  // namespace pimora
