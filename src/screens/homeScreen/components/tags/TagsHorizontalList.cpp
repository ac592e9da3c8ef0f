/*
 * Turns a list of names into a row of tags inside a horizontal scroller. A build creates the tags
 * and counts their completion signals; once the count matches the number of tags and the strip is
 * on the stage, the row is laid out. Taps and notifying checks arrive through the same change
 * signal, whose handler moves the selection and reports the name. The selected tag is held as a
 * plain pointer into _tags, so it must be reset whenever the tags are replaced.
 */
#include "screens/homeScreen/components/tags/TagsHorizontalList.h"

#include <algorithm>

#include "utils/managers/ScaleManager.h"

namespace pimora {
namespace {

int S(int v) { return ScaleManager::getScaledValue(v); }

}  // namespace

TagsHorizontalList::TagsHorizontalList(int height)
    : _height(height), _width(static_cast<int>(ScaleManager::stageWidth())) {
  _scroller = std::make_shared<HorizontalScroller>();
}

TagsHorizontalList::~TagsHorizontalList() = default;

void TagsHorizontalList::_init() {
  _bkgnBmp = std::make_shared<platform::Bitmap>(
      platform::Surface::filled(_width, _height, 0xFF000000 | BKGN_COLOR));
  _bkgnBmp->setOpaque(true);
  addChildAt(_bkgnBmp, 0);
  _scroller->setScrollerWidth(_width);
  _scroller->addMask(platform::Rect{0, 0, double(_width), double(_height)});
  _scroller->bkgnOffset = platform::Rect{0, 0, double(S(30)), double(S(10))};
  // Tags given before the set-up finish theirs as the scroller joins the stage, and the
  // last of them lays the strip out.
  AbstractList::_init();
}

void TagsHorizontalList::_build() {
  // The old tags are disconnected first, so none of them can reach the handlers while the count
  // starts again from 0.
  _tagConnections.clear();
  _tags.clear();
  _createdTagsComplete = 0;
  _selectedTagBtn = nullptr;
  _tags.reserve(_dataProvider.size());
  for (const auto& value : _dataProvider) {
    // A value that is not a string still gets a tag, with an empty name, which keeps tag positions
    // equal to positions in the data.
    auto tag = std::make_shared<TagButton>(value.is_string() ? value.get<std::string>() : "");
    _tagConnections +=
        tag->onChanged().add([this](AbstractSwitch& t, bool checked, int state, bool noSound) {
          _tag_changedHandler(t, checked, state, noSound);
        });
    _tagConnections +=
        tag->onCreationCompleted().addOnce([this] { _tag_creationCompleteHandler(); });
    // Stored before it joins the scroller, because its completion is compared with _tags.size()
    // and may come as soon as it is added.
    _tags.push_back(tag);
    _scroller->addItem(tag);
  }
}

void TagsHorizontalList::listTags(const std::vector<std::string>& names) {
  if (_showsFresh(names)) return;
  setDataProvider(names);
}

bool TagsHorizontalList::_showsFresh(const std::vector<std::string>& names) const {
  if (!onStage() || _selectedTagBtn || names.size() != _tags.size()) return false;
  if (_createdTagsComplete != static_cast<int>(_tags.size())) return false;
  // The check of each tag is needed besides _selectedTagBtn: a silent setSelectedIndex colours a
  // tag without setting that pointer.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (_tags[i]->tagName() != names[i] || !_tags[i]->unselectedAtRest()) return false;
  }
  const platform::ContainerPtr& row = _scroller->contentContainer();
  return !_scroller->isScrolling() && row->x() == 0 && row->y() == 0;
}

void TagsHorizontalList::_tag_creationCompleteHandler() {
  ++_createdTagsComplete;
  if (_createdTagsComplete == static_cast<int>(_tags.size()) && onStage()) _layout();
}

void TagsHorizontalList::_layout() {
  // The gap after the first tag is double. At scale 1 with a spacer of 40, tags 100 and 80 wide
  // start at 50 and 230 (50 + 100 + 80), and the third at 350 (230 + 80 + 40).
  double x = S(50);
  for (std::size_t i = 0; i < _tags.size(); ++i) {
    TagButton& tag = *_tags[i];
    tag.setPosition(x, _height - tag.height() - S(15));
    x = tag.x() + tag.width() + (i == 0 ? S(2 * _spacer) : S(_spacer));
  }
  _updateDisplay();
}

void TagsHorizontalList::setSelectedIndex(int position, bool noNotification, bool noSound,
                                          double duration) {
  if (position < 0 || position >= static_cast<int>(_tags.size())) return;
  index = position;
  // The change handler ignores tags while the row scrolls, so the flag is cleared first; otherwise
  // a notifying check made during a scroll would be lost.
  _scroller->setIsScrolling(false);
  TagButton& tag = *_tags[position];
  // With noNotification the handler does not run: _selectedTagBtn and the other tags stay as they
  // were, and selectedIndex does not follow.
  tag.setChecked(true, noNotification, noSound);
  // The row moves by the tag's own x: at scale 1 a tag at 350 gives -310, which shows it at 40.
  _scroller->scrollTo(platform::Point{-tag.x() + S(40), 0}, duration);
}

int TagsHorizontalList::selectedIndex() const {
  for (std::size_t i = 0; i < _tags.size(); ++i)
    if (_tags[i].get() == _selectedTagBtn) return static_cast<int>(i);
  return -1;
}

void TagsHorizontalList::clearState() {
  for (const TagButtonPtr& tag : _tags) tag->setChecked(false, true, true);
  _selectedTagBtn = nullptr;
}

void TagsHorizontalList::_tag_changedHandler(AbstractSwitch& sw, bool, int, bool noSound) {
  auto* tag = static_cast<TagButton*>(&sw);
  // Ends here for a tap during a scroll and for the tag already selected, so neither is reported.
  if (_scroller->isScrolling() || tag == _selectedTagBtn) return;
  // A check with notification and sound has played the click already: once is enough.
  const bool clicked = tag->notifyingAfterClick();
  // Unchecks this tag too and empties the pointer, so it has to come before both are set again.
  // The checks here are silent, which keeps them from re-entering this handler.
  clearState();
  _selectedTagBtn = tag;
  tag->setChecked(true, true, noSound || clicked);
  index = selectedIndex();
  // Dispatched last, so that listeners find index and selection already updated.
  if (_signalOnItemSelected) _signalOnItemSelected->dispatch(nlohmann::json(tag->tagName()));
}

void TagsHorizontalList::dispose() {
  _tagConnections.clear();
  _selectedTagBtn = nullptr;
  AbstractList::dispose();
  _tags.clear();
}

}  // namespace pimora
