/*
 * Builds the gallery grid from a list of picture records and passes on taps on its thumbnails.
 * setupContent first applies the release rules and shortens the list, then throws the old grid
 * away and fills the scroller with new ThumbButtons, or with a text when nothing is left. Each
 * thumbnail's click and delete signals are led to the two signals of this class, and taps that
 * arrive while the scroller moves are dropped. _init has to run before setupContent can build a
 * grid.
 */
#include "screens/homeScreen/components/thumbs/ThumbsManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/vo/enum/AlignTextMode.h"
#include "platform/app/Context.h"
#include "platform/display/Stage.h"
#include "utils/managers/AppManager.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/FilesManager.h"
#include "utils/managers/LanguageManager.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/ScaleManager.h"
#include "utils/view/TextHelper.h"

namespace pimora {
namespace {

constexpr double kNoContentFontSize = 30;
constexpr std::uint32_t kNoContentColor = 0x4CCBD2;
constexpr int kFillerSide = 20;

int S(int v) { return ScaleManager::getScaledValue(v); }

}  // namespace

ThumbsManager::ThumbsManager(int height) : _height(height) {}
ThumbsManager::~ThumbsManager() = default;

void ThumbsManager::_init() {
  _verticalScroller = std::make_shared<VerticalScroller>();
  _verticalScroller->setPosition(0, 0);
  _verticalScroller->setScrollerHeight(_height);
  _verticalScroller->addMask(
      platform::Rect{0, 0, static_cast<double>(ScaleManager::stageWidth()), double(_height)});
  addChild(_verticalScroller);
  AbstractSprite::_init();
}

void ThumbsManager::_removeEventListeners() {
  AbstractSprite::_removeEventListeners();
  // The listeners hold raw pointers to the thumbnails, so they must not outlast them.
  _thumbConnections.clear();
}

void ThumbsManager::dispose() {
  AbstractSprite::dispose();
  _thumbConnections.clear();
  _imageThumbs_vec.clear();
  _noContent.reset();
  _filler.reset();
  if (_thumbClickSignal) _thumbClickSignal->removeAll();
}

platform::Signal<ThumbButton&>& ThumbsManager::onThumbClickSignal() {
  if (!_thumbClickSignal) _thumbClickSignal = std::make_unique<platform::Signal<ThumbButton&>>();
  return *_thumbClickSignal;
}

// Gives the value that setScrollPosition takes, so a caller can read it before a rebuild and put
// it back afterwards. Without a scroller it is 0.
int ThumbsManager::scrollPosition() const {
  if (!_verticalScroller) return 0;
  return static_cast<int>(std::trunc(_verticalScroller->contentContainer()->y()));
}

void ThumbsManager::setScrollPosition(int y) {
  if (_verticalScroller) _verticalScroller->scrollTo(platform::Point{0, double(y)}, 0);
}

std::int64_t ThumbsManager::_elapsedSinceFirstRun() const {
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (!context) return 0;
  const nlohmann::json first =
      LocalStorageManager::getInstance().getData(AppManager::TIME_FIRST_RUN_TIME);
  // With no stored number the count starts at 0, so the result is the whole wall clock value and
  // not zero.
  const std::int64_t firstMs = first.is_number() ? first.get<std::int64_t>() : 0;
  return context->scheduler().wallClockMs() - firstMs;
}

double ThumbsManager::_topOffset() const {
  double top = S(40);
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (context) {
    const double inset = context->services().deviceApplication().cutoutTopInset();
    // The inset is added as it comes, without scaling: S(40) = 40 and an inset of 60 give 100.
    if (inset > 0) top += inset;
  }
  return top;
}

void ThumbsManager::setupContent(std::vector<ContentVOPtr>& list) {
  // Release rules, on the shared records, from the last record to the first.
  const std::int64_t elapsed = _elapsedSinceFirstRun();
  int count = 0;
  for (auto it = list.rbegin(); it != list.rend();) {
    ContentVO* vo = it->get();
    if (vo && vo->isNew) {
      // With showShift 2 a picture is released at 172800000 ms (two days) and loses its badge once
      // 259200000 ms (three days) have passed. Both tests run in one pass, so a picture first met
      // on day five is released without a badge.
      if (elapsed >= vo->showShift * SHOW_SHIFT_TIME) vo->visible = true;
      if (vo->visible && elapsed > (vo->showShift + 1) * SHOW_SHIFT_TIME) vo->isNew = false;
    }
    if (vo && vo->visible) {
      ++count;
      ++it;
    } else {
      // next(it).base() points at the record under it, and erase returns the one after. Reversed,
      // that stands on the record before: erasing C from A, B, C, D goes on with B.
      it = std::make_reverse_iterator(list.erase(std::next(it).base()));
    }
  }
  _contentLength = count;

  // The list is already shortened and counted here, even when there is no scroller to fill.
  if (!_verticalScroller) return;
  // Listeners go before the thumbnails they point to.
  _thumbConnections.clear();
  _verticalScroller->clear();
  _imageThumbs_vec.clear();
  _imageThumbs_vec.reserve(list.size());
  _noContent.reset();
  _filler.reset();

  const double W = ScaleManager::stageWidth();
  const int rows = (count + 1) / 2;
  const double top = _topOffset();
  const unsigned width =
      static_cast<unsigned>(std::trunc(ICON_WIDTH * ScaleManager::iconWidthMultipler));
  std::size_t next = 0;
  int lastColumn = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 2 && next < list.size(); ++c) {
      auto thumb = std::make_shared<ThumbButton>(list[next++], width, FilesManager::ICON_STAMP);
      // The listener gets a raw pointer because a shared one, stored in the thumbnail's own
      // signal, would keep the thumbnail alive for good.
      ThumbButton* raw = thumb.get();
      _thumbConnections += thumb->onClick().add(
          [this, raw](platform::PointerEvent& event) { _thumb_clickHandler(*raw, event); });
      _thumbConnections += thumb->onDeleteClick().add([this](ThumbButton& tapped) {
        if (_verticalScroller && _verticalScroller->isScrolling()) return;
        if (_thumbDeleteSignal) _thumbDeleteSignal->dispatch(tapped);
      });
      // The columns stand 180 design units left and right of the middle. At a scale of 1 the rows
      // are at top + 210, top + 530 and so on.
      thumb->setPosition(W / 2 + S(c * COLUMN_PITCH - 180), top + S(r * ROW_PITCH + 160) + S(50));
      _imageThumbs_vec.push_back(thumb);
      _verticalScroller->addItem(thumb);
      lastColumn = c;
    }
  }

  if (count == 0) {
    const double H = ScaleManager::stageHeight();
    auto text = TextHelper::getTextField(LanguageManager::getCopy("no_content"), kNoContentFontSize,
                                         kNoContentColor, AlignTextMode::CENTER, "center", 0.75 * W,
                                         -1, true, false, true);
    if (text) {
      const int h = static_cast<int>(text->height());
      text->setPosition(W / 2, H / 2 + S(-h));
      _verticalScroller->addItem(text);
      _noContent = text;
    }
  } else {
    // The filler stands one row below the last, which makes the content longer. Five pictures fill
    // three rows and end in column 0, so it goes to column 1 of the row with index 3.
    const int c = lastColumn == 1 ? 2 : 1;
    const double k = ScaleManager::contentScaleFactor();
    _filler = std::make_shared<platform::Bitmap>(
        platform::Surface(kFillerSide, static_cast<int>(kFillerSide * k)));
    _filler->setPosition(W / 2 + S(c * COLUMN_PITCH - 180),
                         top + S(rows * ROW_PITCH + 160) + S(50));
    _verticalScroller->addItem(_filler);
  }
  // Each rebuild ends at the top, so a saved position has to be set after this call.
  _verticalScroller->scrollTo(platform::Point{0, 0}, 0);
}

platform::Signal<ThumbButton&>& ThumbsManager::onThumbDeleteSignal() {
  if (!_thumbDeleteSignal) _thumbDeleteSignal = std::make_unique<platform::Signal<ThumbButton&>>();
  return *_thumbDeleteSignal;
}

void ThumbsManager::_thumb_clickHandler(ThumbButton& thumb, platform::PointerEvent& event) {
  event.stopPropagation();
  // The release that ends a drag also arrives as a click, and must not open a picture.
  if (_verticalScroller && _verticalScroller->isScrolling()) return;
  const ContentVOPtr& vo = thumb.contentVO();
  if (vo && std::find(vo->tag.begin(), vo->tag.end(), ContentManager::COMING_NEXT) != vo->tag.end())
    return;
  if (_thumbClickSignal) _thumbClickSignal->dispatch(thumb);
}

}  // namespace pimora
