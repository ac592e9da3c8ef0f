/*
 * Lays out the settings screen and carries out its taps. _init builds the back button, a scrolling
 * list of switches and link buttons, and the contact button, while a running y passes from row to
 * row to place the list. _addEventListeners then ties each control that exists to its handler.
 * Switches write straight to local storage, links leave through _open, and the back button and a
 * swipe to the right both end in back(). Without a stage context no control is made.
 */
#include "screens/settingsScreen/SettingsScreen.h"

#include <cmath>
#include <utility>

#include "model/vo/HomePayloadVO.h"
#include "platform/app/Context.h"
#include "platform/display/RectShape.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "utils/managers/AppManager.h"
#include "utils/managers/LanguageManager.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/ScaleManager.h"
#include "utils/managers/SoundsManager.h"
#include "utils/managers/anes/ConsentManager.h"
#include "utils/managers/anes/FirebaseManager.h"
#include "utils/managers/anes/ServiceCall.h"
#include "utils/view/TextHelper.h"
#include "utils/view/content/Intent.h"
#include "utils/view/enum/TransitionDirection.h"
#include "utils/view/ui/Switch.h"
#include "utils/view/ui/dialogs/GrownUpGate.h"
#include "utils/view/ui/scroller/VerticalScroller.h"

namespace pimora {
namespace {

constexpr const char* kVibrations = "vibrations";
constexpr const char* kLabelChild = "labelTfd";

int S(int value) { return ScaleManager::getScaledValue(value); }

/// A stored flag; absent or not a flag reads as off.
bool storedFlag(const char* key) {
  const nlohmann::json value = LocalStorageManager::getInstance().getData(key);
  return value.is_boolean() && value.get<bool>();
}

// Does nothing when the button has no text field under that name, as with the empty clip that
// stands in for missing art.
void setLabel(const platform::ClipPtr& button, const std::string& text, bool rich) {
  if (!button) return;
  auto* field = dynamic_cast<platform::TextField*>(button->getChildByName(kLabelChild).get());
  if (!field) return;
  if (rich) {
    field->setHtmlText(text);
  } else {
    field->setText(text);
  }
}

}  // namespace

SettingsScreen::SettingsScreen() { setName(SCREEN_NAME); }
SettingsScreen::~SettingsScreen() = default;

void SettingsScreen::_init() {
  platform::Context* context = stage() ? stage()->context() : nullptr;
  if (context) {
    platform::ArtLibrary& art = context->art();
    _links = SettingsLinks::load(context->paths().assets);
    const double k = ScaleManager::contentScaleFactor();
    const double W = ScaleManager::stageWidth();
    const double H = ScaleManager::stageHeight();
    const double top = _top();

    _backBtn = art.create("BackBtn");
    // An empty clip takes the place of missing art, so the code below and the listeners need no
    // null checks for it.
    if (!_backBtn) _backBtn = std::make_shared<platform::Clip>();
    _backBtn->setName("backBtn");
    _backBtn->setPosition(S(40), top);
    _backBtn->setScale(k);
    _backBtn->setCacheAsBitmap(true);
    _backBtn->setMouseChildren(false);
    addChild(_backBtn);

    auto title = TextHelper::getTextField(LanguageManager::getCopy("settings"));
    title->setName("title");
    title->setPosition(W / 2 - title->width() / 2, top + 16 * k);
    addChild(title);

    // The window begins S(20) under the back button and ends S(80) above the bottom of the stage,
    // which leaves room for the contact button.
    const double y0 = _backBtn->y() + _backBtn->height() + S(20);
    const double h = H - y0 - S(80);
    _verticalScroller = std::make_shared<VerticalScroller>();
    _verticalScroller->setPosition(0, y0);
    addChild(_verticalScroller);
    _list = std::make_shared<platform::Container>();
    _list->setName("list");
    // The list is attached before it gets any rows, because a switch is set up when it is attached
    // and _addSwitchRow reads its width right after.
    _verticalScroller->addItem(_list);

    const double P = S(ROW_PITCH);
    // _addSwitchRow takes y by reference and moves it on to the next row. _addLinkButton takes a
    // copy, so the link rows below move y themselves.
    double y = 0;
    _soundsSwitch = _addSwitchRow(y, "sounds", 36, nullptr, SoundsManager::SOUNDS_SETTING, false);
    _musicSwitch = _addSwitchRow(y, "music", 36, nullptr, SoundsManager::MUSIC_SETTING, false);
    _vibrationsSwitch = _addSwitchRow(y, "vibrations", 36, nullptr, kVibrations, false);
    _autoSwitchPalleteColorSwitch = _addSwitchRow(y, "autoswitch_change_color", 30, nullptr,
                                                  AppManager::AUTOSWITCH_PALLETE_COLOR, false);
    _autoFillingSwitch = _addSwitchRow(y, "autofill_threshold", 30, "autofill_threshold_subtext",
                                       AppManager::AUTOFILL_THRESHOLD, false);
    _hideFinishedSwitch =
        _addSwitchRow(y, "hide_finished", 30, nullptr, AppManager::HIDE_FINISHED, false);
    _turnOffTheBacklightSwitch =
        _addSwitchRow(y, "turn_off_backlight", 30, "turn_off_backlight_subtitle",
                      AppManager::TURN_OFF_THE_BACKLIGHT, true);

    // With P = 100 half is 60: each divider lies 60 below its link and the next link 60 below the
    // divider, so a row takes 120.
    const double half = std::trunc(0.6 * P);
    _privacyPolicyBtn = _addLinkButton(y, "privacy_policy", true);
    y += half;
    _addDivider(y);
    y += half;
    // Where no consent form exists (a desktop) the row would do nothing: it is left out, and
    // the list is placed as with it, so that every other row keeps its place.
    double leftOut = 0;
    if (!_consentFormExists()) {
      leftOut = 2 * half;
    } else {
      _rodoPolicyBtn = _addLinkButton(y, "rodo_policy", false);
      y += half;
      _addDivider(y);
      y += half;
    }
    _eulaBtn = _addLinkButton(y, "eula", false);

    _verticalScroller->setScrollerHeight(h);
    _verticalScroller->setScrollerWidth(W);
    _verticalScroller->addMask(platform::Rect{0, 0, W, h});
    // leftOut counts as height, so the list is placed as if the consent row were there. A list of
    // 700 with 120 left out and a window of 1000 gives (1000 - 820) / 1.7, cut to 105, a little
    // below an even split of 90.
    const double listHeight = _list->height() + leftOut;
    if (listHeight < h) {
      _list->setY(std::trunc((h - listHeight) / 1.7));
    } else {
      // A margin of S(20) above and below: the scroll range covers the whole list, so the
      // last row can be brought fully into the window.
      _list->setY(S(20));
      // Measured after setY, so the bottom already includes the upper margin; only the lower one
      // is added.
      const platform::Rect drawn = _list->getBounds(_verticalScroller->contentContainer().get());
      _verticalScroller->addBkgn(W, std::trunc(drawn.bottom()) + S(20));
    }

    _contactBtn = art.create("ContactBtn");
    if (!_contactBtn) _contactBtn = std::make_shared<platform::Clip>();
    _contactBtn->setName("contactBtn");
    _contactBtn->setMouseChildren(false);
    _contactBtn->setScale(k);
    // Set as plain text, so that no character of the address is read as markup. It comes before
    // the placing below, which uses the button's width and height.
    setLabel(_contactBtn, LanguageManager::getCopy("contact", {_links.contactEmail}), false);
    addChild(_contactBtn);
    // The button's middle ends up S(50) above the bottom of the stage.
    _contactBtn->setPosition(std::trunc(W / 2 - _contactBtn->width() / 2),
                             std::trunc(H - S(50) - _contactBtn->height() / 2));
  }
  Screen::_init();
  FirebaseManager::currentScreen = SCREEN_NAME;
}

// Adds one row to the list: label, optional subtitle, switch and divider. key is both the storage
// key that gives the switch its first state and the name of the switch. The stage and its context
// are used unchecked, so call it only where _init has found them.
std::shared_ptr<Switch> SettingsScreen::_addSwitchRow(double& y, const char* labelId,
                                                      double labelSize, const char* subtitleId,
                                                      const char* key, bool last) {
  platform::ArtLibrary& art = stage()->context()->art();
  const double W = ScaleManager::stageWidth();
  const double P = S(ROW_PITCH);

  const std::string text = LanguageManager::getCopy(labelId);
  auto label =
      labelSize == TextHelper::DEFAULT_FONT_SIZE
          ? TextHelper::getTextField(text)
          : TextHelper::getTextField(text, labelSize, LABEL_COLOR, "left", "left", -1, -1, true);
  label->setName(std::string(labelId) + "Label");
  // A label without a subtitle sits S(12) lower; with one it starts at y and the subtitle follows
  // S(40) below.
  label->setPosition(S(60), subtitleId ? y : y + S(12));
  _list->addChild(label);
  if (subtitleId) {
    auto subtitle = TextHelper::getTextField(LanguageManager::getCopy(subtitleId), 18, LABEL_COLOR,
                                             "left", "left", -1, -1, true);
    subtitle->setName(std::string(subtitleId) + "Label");
    subtitle->setPosition(S(60), y + S(40));
    _list->addChild(subtitle);
  }

  auto view = art.create("SwitchView");
  if (!view) view = std::make_shared<platform::Clip>();
  auto sw = std::make_shared<Switch>(std::move(view), storedFlag(key));
  sw->setName(key);
  _list->addChild(sw);  // set up (and scaled) on attachment
  // Placed from the right: the switch's right edge keeps S(60) from the edge of the stage, so its
  // width must be known by now.
  sw->setPosition(std::trunc(W - S(60) - sw->width()), y);

  y += P;
  _addDivider(y);
  // With P = 100 the divider is at y + 100 and the next row at y + 130, or y + 160 after the last
  // switch, where the links begin.
  y += std::trunc((last ? 0.6 : 0.3) * P);
  return sw;
}

// Needs the stage and its context, like _addSwitchRow. rich tells setLabel to read the text as
// HTML.
platform::ClipPtr SettingsScreen::_addLinkButton(double y, const char* labelId, bool rich) {
  platform::ClipPtr button = stage()->context()->art().create("PrivacyPolicyBtn");
  if (!button) button = std::make_shared<platform::Clip>();
  button->setName(labelId);
  button->setMouseChildren(false);
  button->setScale(ScaleManager::contentScaleFactor());
  button->setPosition(S(60), y);
  setLabel(button, LanguageManager::getCopy(labelId), rich);
  _list->addChild(button);
  return button;
}

void SettingsScreen::_addDivider(double y) {
  const double W = ScaleManager::stageWidth();
  auto line = std::make_shared<platform::RectShape>(
      platform::Rect{static_cast<double>(S(50)), y, W - 2 * S(50), 1}, DIVIDER_COLOR,
      DIVIDER_ALPHA);
  line->setName("divider");
  // The line takes no taps of its own.
  line->setMouseEnabled(false);
  _list->addChild(line);
}

bool SettingsScreen::_consentFormExists() const {
  // The answer stays false without a context or when the query fails before giving one, and the
  // consent row is then left out.
  bool supported = false;
  if (platform::Context* context = stage() ? stage()->context() : nullptr) {
    swallowServiceErrors("consent", [&] { supported = context->services().consent().supported(); });
  }
  return supported;
}

double SettingsScreen::_top() const {
  double inset = 0;
  if (platform::Context* context = stage() ? stage()->context() : nullptr) {
    swallowServiceErrors("device application",
                         [&] { inset = context->services().deviceApplication().cutoutTopInset(); });
  }
  // An inset of 60.7 gives 60 + S(5), while a screen without one gets S(28).
  return inset > 0 ? std::trunc(inset) + S(5) : S(28);
}

// The tables hold the addresses of the members, so one loop serves them all and skips what _init
// did not make, such as the consent button where no form exists. A new switch or button needs its
// line here too, or it will not react.
void SettingsScreen::_addEventListeners() {
  const std::pair<std::shared_ptr<Switch>*, const char*> switches[] = {
      {&_soundsSwitch, SoundsManager::SOUNDS_SETTING},
      {&_musicSwitch, SoundsManager::MUSIC_SETTING},
      {&_vibrationsSwitch, kVibrations},
      {&_autoSwitchPalleteColorSwitch, AppManager::AUTOSWITCH_PALLETE_COLOR},
      {&_autoFillingSwitch, AppManager::AUTOFILL_THRESHOLD},
      {&_hideFinishedSwitch, AppManager::HIDE_FINISHED},
      {&_turnOffTheBacklightSwitch, AppManager::TURN_OFF_THE_BACKLIGHT},
  };
  for (const auto& [sw, key] : switches) {
    if (!*sw) continue;
    // A plain copy, because a structured binding cannot be captured by a lambda before C++20. The
    // pointer stays valid since the keys are constants, not texts owned by the table.
    const char* k = key;
    _connections += (*sw)->onChanged().add([this, k](AbstractSwitch&, bool checked, int, bool) {
      _switch_changedHandler(k, checked);
    });
  }
  const std::pair<platform::ClipPtr*, void (SettingsScreen::*)()> buttons[] = {
      {&_backBtn, &SettingsScreen::_backBtn_clickHandler},
      {&_privacyPolicyBtn, &SettingsScreen::_privacyPolicyBtn_clickHandler},
      {&_rodoPolicyBtn, &SettingsScreen::_rodoPolicyBtn_clickHandler},
      {&_eulaBtn, &SettingsScreen::_eulaBtn_clickHandler},
      {&_contactBtn, &SettingsScreen::_contactBtn_clickHandler},
  };
  for (const auto& [button, handler] : buttons) {
    if (!*button) continue;
    auto h = handler;
    _connections += (*button)->onClick().add([this, h](platform::PointerEvent&) { (this->*h)(); });
  }
  // This listener sits on the stage and not on a child of this screen, so it must be cut when the
  // screen goes.
  if (stage()) {
    _connections +=
        stage()->onSwipe().add([this](platform::GestureEvent& e) { _stage_swipeHandler(e); });
  }
  Screen::_addEventListeners();
}

void SettingsScreen::_removeEventListeners() { Screen::_removeEventListeners(); }

void SettingsScreen::_switch_changedHandler(const char* key, bool checked) {
  // The value is stored for every switch. Music is the one setting that also acts at once here;
  // the others are only saved.
  LocalStorageManager::getInstance().setData(key, checked);
  if (std::string_view(key) == SoundsManager::MUSIC_SETTING) {
    if (checked) {
      SoundsManager::playMusic();
    } else {
      SoundsManager::pauseMusic();
    }
  }
}

void SettingsScreen::_backBtn_clickHandler() { back(); }

// A touch that moves the list may end on a button. While the scroller is moving, such a tap must
// not open a link. The contact button lies outside the list but follows the same rule.
bool SettingsScreen::_linkTapAllowed() const {
  return !(_verticalScroller && _verticalScroller->isScrolling());
}

void SettingsScreen::_privacyPolicyBtn_clickHandler() {
  if (!_linkTapAllowed()) return;
  SoundsManager::playSound(SoundsManager::CLICK);
  _open(_links.privacyPolicyUrl);
}

void SettingsScreen::_rodoPolicyBtn_clickHandler() {
  if (!_linkTapAllowed()) return;
  SoundsManager::playSound(SoundsManager::CLICK);
  // Opens the consent form directly, unlike the other link handlers, which go through _open and
  // its check.
  ConsentManager::showConsent(true);
}

void SettingsScreen::_eulaBtn_clickHandler() {
  if (!_linkTapAllowed()) return;
  SoundsManager::playSound(SoundsManager::CLICK);
  _open(_links.termsOfUseUrl);
}

void SettingsScreen::_contactBtn_clickHandler() {
  if (!_linkTapAllowed()) return;
  SoundsManager::playSound(SoundsManager::CLICK);
  _open(_links.contactMailto());
}

void SettingsScreen::_open(const std::string& url) {
  // Pages and mail leave the app: only after a grown-up has answered the check.
  GrownUpGate::openUrl(*this, url);
}

void SettingsScreen::_stage_swipeHandler(platform::GestureEvent& event) {
  if (event.direction != platform::SwipeDirection::Right) return;
  // Stops other swipe listeners on the stage from acting on the same gesture, even when back()
  // turns it down.
  event.stopImmediatePropagation();
  back();
}

void SettingsScreen::back() {
  // Refused until the screen has finished coming in, and again once a change of screen has begun,
  // so a double tap or a tap with a swipe starts just one.
  if (!_transitionInCompleted || _activityStarted) return;
  SoundsManager::playSound(SoundsManager::CLICK);
  // Home gets back the payload this screen was started with, or a default one when the intent
  // brought none.
  HomePayloadVO payload;
  if (_intent) {
    if (const auto received = _intent->getSerializableExtraData(PAYLOAD)) {
      payload = HomePayloadVO::fromObject(*received);
    }
  }
  auto intent = std::make_shared<Intent>(
      this, HOME_SCREEN, TransitionVO{TransitionDirection::NONE, platform::eases::linear, 0, 0, 0},
      TransitionVO{TransitionDirection::LEFT_TO_RIGHT, platform::eases::quintInOut, 1, 0.1});
  intent->addExtraData(PAYLOAD, payload);
  _startActivity(intent);
}

void SettingsScreen::dispose() {
  // The listeners capture this, so they are removed before the base takes the screen apart.
  _removeEventListeners();
  Screen::dispose();
}

}  // namespace pimora
