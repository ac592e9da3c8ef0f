/*
 * Builds the gallery screen, with a tag strip on top, a tab bar at the bottom and thumbnails
 * between, and answers clicks, swipes and dropped files. The selected tab decides what the strip
 * lists, and the chosen tag decides which records reach _thumbsManager. Leaving for another screen
 * packs the current state into a payload carried by the intent, and a screen built with such a
 * payload restores it after a short delay. _isScreenLocked and _activityStarted keep further
 * actions from starting once a picture is being opened. A successful import or deletion ends in
 * _relist.
 */
#include "screens/homeScreen/HomeScreen.h"

#include <cmath>
#include <utility>

#include "model/vo/WholeNumber.h"
#include "platform/anim/Ease.h"
#include "platform/app/Context.h"
#include "platform/display/Stage.h"
#include "utils/import/LineArtImporter.h"
#include "utils/import/UserPictureDeleter.h"
#include "utils/managers/AppManager.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/LanguageManager.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/ScaleManager.h"
#include "utils/managers/SoundsManager.h"
#include "utils/managers/anes/FirebaseManager.h"
#include "utils/managers/anes/RaterManager.h"
#include "utils/view/content/Intent.h"
#include "utils/view/enum/TransitionDirection.h"
#include "utils/view/ui/dialogs/MessageDialog.h"

namespace pimora {
namespace {

int S(int v) { return ScaleManager::getScaledValue(v); }

// A value that is missing or not a number counts as 0, so a first run needs no stored counters.
int storedInt(const char* key) {
  const nlohmann::json value = LocalStorageManager::getInstance().getData(key);
  return value.is_number() ? wholeNumber(value.get<double>()) : 0;
}

}  // namespace

HomeScreen::HomeScreen() { setName("HomeScreen"); }
HomeScreen::~HomeScreen() = default;

// Erases the third entry before the second, because the other order would shift the third into
// second place and remove the fourth instead. Of A, B, C, D this leaves A, D; a list of one entry
// is returned as it is.
std::vector<std::string> HomeScreen::_stripTags() {
  std::vector<std::string> tags = ContentManager::getTags();
  // The second and third entries are what the "last_open" and "finished" tabs list.
  if (tags.size() > 2) tags.erase(tags.begin() + 2);
  if (tags.size() > 1) tags.erase(tags.begin() + 1);
  return tags;
}

void HomeScreen::_init() {
  platform::Context* context = stage() ? stage()->context() : nullptr;
  const double W = ScaleManager::stageWidth();
  const double H = ScaleManager::stageHeight();
  const double k = ScaleManager::contentScaleFactor();
  double inset = 0;
  if (context) inset = context->services().deviceApplication().cutoutTopInset();
  // Without a cutout the strip still gets a margin of 30 scaled units, which is added to its
  // height below.
  const int top = inset > 0 ? static_cast<int>(inset) : static_cast<int>(30 * k);

  _tagList = std::make_shared<TagsHorizontalList>(S(TAG_STRIP_HEIGHT) + top);
  _tagList->setSpacer(TAG_SPACER);
  _tagList->setDataProvider(_stripTags());
  addChild(_tagList);

  auto makeBar = [&](double y, bool turned) -> platform::ClipPtr {
    platform::ClipPtr bar = context ? context->art().create("Bar") : nullptr;
    if (!bar) return nullptr;
    bar->setScale(k);
    // Set after setScale, which would otherwise replace the width of 90 % of the stage.
    bar->setWidth(0.9 * W);
    bar->setMouseEnabled(false);
    if (turned) {
      bar->setRotation(180);
      // After a half turn the bar reaches leftwards from its position, so x is its right edge.
      // With W 1000 and a bar 900 wide, x is 950 and the bar covers 50 to 950, the same span as
      // the upper bar placed at 50.
      bar->setPosition(std::trunc((W + bar->width()) / 2), y);
    } else {
      bar->setPosition(std::trunc((W - bar->width()) / 2), y);
    }
    addChild(bar);
    return bar;
  };
  _upperBar = makeBar(_tagList->stripHeight(), false);
  _lowerBar = makeBar(H - S(TAB_BAR_HEIGHT), true);

  _tabBar = std::make_shared<TabBar>(TAB_BAR_HEIGHT);
  _tabBar->setY(H - S(TAB_BAR_HEIGHT));
  addChild(_tabBar);
  std::vector<TabBar::TabEntry> entries;
  auto icon = [context](const char* piece) {
    return context ? context->art().create(piece) : nullptr;
  };
  auto onTab = [this](ToggleButton& tab, bool) { _tab_selectedHandler(tab); };
  entries.push_back({icon("TabBarAllIcon"), onTab, ContentManager::TAG_ALL, true});
  entries.push_back({icon("TabBarStartedIcon"), onTab, ContentManager::TAG_LAST_OPEN, true});
  entries.push_back({icon("TabBarFinishedIcon"), onTab, ContentManager::TAG_FINISHED, true});
  entries.push_back({icon("TabBarSettingsIcon"),
                     [this](ToggleButton&, bool) { _settings_selectedHandler(); }, "settings",
                     false});
  _tabBar->addButtons(std::move(entries));

  _thumbsManager = std::make_shared<ThumbsManager>(static_cast<int>(H) - S(TAB_BAR_HEIGHT));
  // Child 0 puts the thumbnails behind the strip, the bars and the tab bar, though they are
  // created last. They must exist before a tab is selected below, because selecting one lists
  // records into them.
  addChildAt(_thumbsManager, 0);

  std::optional<nlohmann::json> saved;
  if (intent()) saved = intent()->getSerializableExtraData(PAYLOAD);
  // Without a payload the screen opens on the whole gallery at once; with one, no tab is selected
  // until _restore runs.
  if (!saved) {
    if (auto all = _tabBar->getButtonByName(ContentManager::TAG_ALL))
      all->setChecked(true, false, true);
  } else if (context) {
    const HomePayloadVO payload = HomePayloadVO::fromObject(*saved);
    // The payload is captured by value because it must outlive this method. The screen may be
    // disposed during the delay, hence the test when the timer fires.
    _connections += context->scheduler().setTimeout(RESTORE_DELAY_MS, [this, payload] {
      if (!disposed()) _restore(payload);
    });
  }

  // Covers what has been built so far; a delayed restore calls it again for the thumbnails it
  // adds.
  _warmUpWhileHidden();
  Screen::_init();
  FirebaseManager::currentScreen = FirebaseManager::HOME_SCREEN;
}

void HomeScreen::_addEventListeners() {
  _connections += _thumbsManager->onThumbClickSignal().add(
      [this](ThumbButton& thumb) { _thumbsManager_thumbClickHandler(thumb); });
  _connections += onSwipe().add([this](platform::GestureEvent& e) { _swipeHandler(e); });
  _connections += _thumbsManager->onThumbDeleteSignal().add(
      [this](ThumbButton& thumb) { _thumbsManager_thumbDeleteHandler(thumb); });
  // Dropped files are reported by the context, so without one the screen works but takes no drops.
  if (stage() && stage()->context()) {
    _connections += stage()->context()->onFileDropped().add(
        [this](const std::filesystem::path& file) { _fileDroppedHandler(file); });
  }
  _connections += _tagList->onItemSelected().add(
      [this](const nlohmann::json& name) { _tagList_itemSelectedHandler(name); });
  Screen::_addEventListeners();
}

void HomeScreen::_removeEventListeners() { Screen::_removeEventListeners(); }

void HomeScreen::_restore(const HomePayloadVO& payload) {
  // -1 means that no strip tag was selected, so the saved tab decides. Otherwise the gallery tab
  // is checked first, because its handler fills the strip and selects entry 0; the saved index
  // then has to come after it.
  if (payload.tagIndex != -1) {
    if (auto all = _tabBar->getButtonByName(ContentManager::TAG_ALL))
      all->setChecked(true, false, true);
    _tagList->setSelectedIndex(payload.tagIndex, false, true, 0);
  } else {
    std::shared_ptr<ToggleButton> tab;
    if (payload.tabBarSelectedButtonName)
      tab = _tabBar->getButtonByName(*payload.tabBarSelectedButtonName);
    // A payload naming no known exclusive tab falls back to the whole gallery.
    if (!tab || !tab->switchMode) tab = _tabBar->getButtonByName(ContentManager::TAG_ALL);
    if (tab) tab->setChecked(true, false, true);
  }
  // Follows the selection, which lists new content, so that the saved position applies to the
  // restored list.
  _thumbsManager->verticalScroller()->scrollTo(
      platform::Point{0, std::trunc(payload.thumbsScrollerYPos)}, 0);
  _warmUpWhileHidden();
}

void HomeScreen::_warmUpWhileHidden() {
  platform::Context* context = stage() ? stage()->context() : nullptr;
  // Only a hidden screen is warmed up; one that is already visible has to draw its pieces anyway.
  if (!context || visible()) return;
  if (_vectorWarmUp) {
    // The restore added thumbnails and showed the tab's other frame: looked for again
    // (what is drawn already is passed over).
    _vectorWarmUp->add(*this);
  } else {
    _vectorWarmUp = std::make_unique<platform::VectorWarmUp>(context->scheduler(), *this,
                                                             WARM_UP_PIECES_PER_FRAME, true);
  }
}

void HomeScreen::_tab_selectedHandler(ToggleButton& tab) {
  const std::string& name = tab.name();
  // The strip built with the screen is kept when it lists these tags already untouched (a
  // restore selects the tab it was built for).
  if (name == ContentManager::TAG_ALL) {
    _tagList->listTags(_stripTags());
  } else {
    _tagList->listTags(std::vector<std::string>{name});
  }
  // The strip must list its new tags before entry 0 is selected, and _listTag comes last because
  // it may clear that selection again.
  _tagList->setSelectedIndex(0, true, true, 0);
  _listTag(name);
}

void HomeScreen::_listTag(const std::string& tag) {
  // Outside the gallery tab the strip holds just the tab's own name, so it is left without a
  // selection. makePayload reads the strip's index later, and _restore goes by the tab name when
  // that index is -1.
  if (_tabBar->selectedButtonName() != std::optional<std::string>(ContentManager::TAG_ALL))
    _tagList->clearState();
  std::vector<ContentVOPtr> records = ContentManager::getContentByTag(tag);
  _thumbsManager->setupContent(records);
  FirebaseManager::currentTag = tag;
}

void HomeScreen::_tagList_itemSelectedHandler(const nlohmann::json& name) {
  if (!name.is_string()) return;
  const std::string tag = name.get<std::string>();
  std::vector<ContentVOPtr> records = ContentManager::getContentByTag(tag);
  _thumbsManager->setupContent(records);
  FirebaseManager::currentTag = tag;
}

void HomeScreen::_swipeHandler(platform::GestureEvent& event) {
  if (event.kind != platform::GestureKind::Swipe) return;
  if (_tabBar->selectedButtonName() != std::optional<std::string>(ContentManager::TAG_ALL)) return;
  // Only over the gallery: below the strip and above the tab bar.
  const platform::Point local = globalToLocal(event.stagePoint());
  // The strip's lower edge belongs to the gallery and the tab bar's upper edge does not. The point
  // is converted first because both limits are in this screen's coordinates.
  if (local.y < _tagList->stripHeight() || local.y >= _tabBar->y()) return;
  if (event.direction == platform::SwipeDirection::Left) {
    // The strip follows the finger: a swipe to the left at index 2 asks for 3, one to the right
    // asks for 1.
    _tagList->setSelectedIndex(_tagList->index + 1, false, false, 1);
  } else if (event.direction == platform::SwipeDirection::Right) {
    _tagList->setSelectedIndex(_tagList->index - 1, false, false, 1);
  }
}

// Works before _init too: parts not built yet give scroll position 0, tag index -1 and no tab
// name. The class name is set only when a picture is being opened, so settings leaves it at its
// default.
HomePayloadVO HomeScreen::makePayload(const std::string* contentClassName) const {
  HomePayloadVO payload;
  if (contentClassName) payload.contentClassName = *contentClassName;
  payload.thumbsScrollerYPos = _thumbsManager ? _thumbsManager->scrollPosition() : 0;
  payload.tagIndex = _tagList ? _tagList->selectedIndex() : -1;
  payload.tabBarSelectedButtonName = _tabBar ? _tabBar->selectedButtonName() : std::nullopt;
  payload.tagScrollerXPos =
      _tagList && _tagList->scroller()
          ? static_cast<int>(std::trunc(_tagList->scroller()->contentContainer()->x()))
          : 0;
  return payload;
}

std::shared_ptr<Intent> HomeScreen::_makeIntent(const char* target, const HomePayloadVO& payload) {
  auto intent = std::make_shared<Intent>(
      this, target,
      TransitionVO(TransitionDirection::RIGHT_TO_LEFT, platform::eases::quintInOut, 1, 0, 1),
      TransitionVO(TransitionDirection::NONE, platform::eases::quintInOut, 1, 0));
  intent->addExtraData(PAYLOAD, payload);
  return intent;
}

void HomeScreen::_thumbsManager_thumbClickHandler(ThumbButton& thumb) {
  // A second click during the way out would start another activity and count the picture twice.
  if (_isScreenLocked || _activityStarted) return;
  const ContentVOPtr vo = thumb.contentVO();
  if (!vo) return;
  _lastClickedThumb = &thumb;
  SoundsManager::playSound(SoundsManager::CLICK);
  // Taken before anything changes, so the intent carries the scroll position and selection as they
  // were at the click.
  const HomePayloadVO payload = makePayload(&vo->className);
  auto intent = _makeIntent(BOARD_SCREEN, payload);
  _isScreenLocked = true;
  vo->isNew = false;
  vo->visible = true;
  FirebaseManager::selectedColoringBook = vo->className;
  const int opened = storedInt(AppManager::OPEN_COLORING_BOOKS_NO);
  // The count is of earlier openings. With 3 stored, this click notes the class name and then
  // stores 4; with 0 stored, the first test keeps 0 % 3 from matching.
  if (opened > 0 && opened % 3 == 0) FirebaseManager::every3rdColoringBookOpen = vo->className;
  LocalStorageManager::getInstance().setData(AppManager::OPEN_COLORING_BOOKS_NO, opened + 1);
  _startActivity(intent);
}

void HomeScreen::_relist(const std::string& tag) {
  if (auto all = _tabBar->getButtonByName(ContentManager::TAG_ALL))
    all->setChecked(true, false, true);
  const std::vector<std::string> tags = _stripTags();
  // Set afresh after the gallery tab is checked, since an import or a deletion may have changed
  // the list of tags.
  _tagList->setDataProvider(tags);
  // A tag that the strip does not list falls back to entry 0. In a strip A, B, C, the tag C gives
  // index 2.
  const auto it = std::find(tags.begin(), tags.end(), tag);
  _tagList->setSelectedIndex(it == tags.end() ? 0 : static_cast<int>(it - tags.begin()), false,
                             true, 0);
}

void HomeScreen::_thumbsManager_thumbDeleteHandler(ThumbButton& thumb) {
  if (_isScreenLocked || _activityStarted || Dialog::isModalOpen()) return;
  const ContentVOPtr vo = thumb.contentVO();
  platform::Context* context = stage() ? stage()->context() : nullptr;
  // Only the user's own pictures can be deleted; a request on any other thumbnail ends here
  // without a dialog.
  if (!vo || !context || !ContentManager::isUserContent(*vo)) return;
  SoundsManager::playSound(SoundsManager::CLICK);
  auto dialog = MessageDialog::confirm(LanguageManager::getCopy("delete_picture_title"),
                                       LanguageManager::getCopy("delete_picture_message"),
                                       LanguageManager::getCopy("delete_picture_confirm"),
                                       LanguageManager::getCopy("cancel"));
  const std::filesystem::path dataDir = context->paths().data;
  // The dialog closes later, so the record and the folder are captured by value, and the
  // thumbnail, which may be gone by then, is not. Only result 0 deletes; any other answer leaves
  // the picture alone.
  _connections += dialog->onClosed().addOnce([this, vo, dataDir](int result) {
    if (result != 0 || disposed()) return;
    if (!UserPictureDeleter::remove(dataDir, *vo)) return;
    // Asked after the removal, so deleting the last own picture leads to the whole gallery instead
    // of an empty list.
    const bool left = !ContentManager::getContentByTag(ContentManager::TAG_MY_PICTURES).empty();
    _relist(left ? ContentManager::TAG_MY_PICTURES : ContentManager::TAG_ALL);
  });
  dialog->open(*this);
}

void HomeScreen::_fileDroppedHandler(const std::filesystem::path& file) {
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (!context || _isScreenLocked || _activityStarted || Dialog::isModalOpen()) return;
  LineArtImporter::Request request;
  request.file = file;
  request.dataDir = context->paths().data;
  request.assetsDir = context->paths().assets;
  // Runs within this handler, so the outcome is known before anything is relisted. A failure shows
  // its message and leaves the gallery as it was.
  const LineArtImporter::Outcome outcome = LineArtImporter::importFile(request);
  if (!outcome.ok()) {
    MessageDialog::notice(LanguageManager::getCopy("import_failed_title"), outcome.message,
                          LanguageManager::getCopy("ok"))
        ->open(*this);
    return;
  }
  SoundsManager::playSound(SoundsManager::CLICK);
  // Must come before _relist, which reads the tags and records from ContentManager and would
  // otherwise miss the new picture.
  ContentManager::reloadUserContent();
  _relist(ContentManager::TAG_MY_PICTURES);
}

void HomeScreen::_settings_selectedHandler() {
  if (_activityStarted) return;
  SoundsManager::playSound(SoundsManager::CLICK);
  _startActivity(_makeIntent(SETTINGS_SCREEN, makePayload()));
}

void HomeScreen::_transitionInCompleteHandler() {
  Screen::_transitionInCompleteHandler();
  const int finished = storedInt(AppManager::FINISHED_COLORING_BOOKS);
  // Only the exact totals 3 and 6 lead to the question; 4 or 5 finished pictures schedule nothing.
  if (finished != 3 && finished != 6) return;
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (!context) return;
  _connections += context->scheduler().setTimeout(RATE_DELAY_MS, [this, finished] {
    // Not over a picture or the settings on their way in.
    if (!disposed() && !_activityStarted) RaterManager::askAfterFinishing(*this, finished);
  });
}

void HomeScreen::dispose() {
  _lastClickedThumb = nullptr;
  // The warm-up was given this screen to walk through, so it is dropped before the base class
  // disposes of the screen.
  _vectorWarmUp.reset();
  Screen::dispose();
}

}  // namespace pimora
