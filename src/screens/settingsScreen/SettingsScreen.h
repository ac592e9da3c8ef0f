#pragma once

#include <memory>
#include <string>

#include "platform/display/Clip.h"
#include "platform/display/Container.h"
#include "platform/input/GestureEvent.h"
#include "screens/settingsScreen/SettingsLinks.h"
#include "utils/view/Screen.h"

namespace pimora {

class Switch;
class VerticalScroller;

/// The settings: a scrolling list of seven switches, each stored in the local store as soon
/// as it changes, then the privacy-policy, consent (where the device has a consent form) and
/// terms-of-use buttons; below the list the contact button. The back button, or a swipe to the
/// right, returns to a new home screen with the payload this screen was given, once its own
/// slide-in has ended.
class SettingsScreen : public Screen {
 public:
  /// The qualified names of this screen and of the screen it returns to.
  static constexpr const char* CLASS_NAME = "screens.settingsScreen.SettingsScreen";
  static constexpr const char* HOME_SCREEN = "screens.homeScreen.HomeScreen";
  /// The name under which the home screen's state travels.
  static constexpr const char* PAYLOAD = "payload";
  /// Its name in analytics.
  static constexpr const char* SCREEN_NAME = "SettingsScreen";
  /// Row pitch of the list, in design pixels.
  static constexpr int ROW_PITCH = 80;
  /// Label colour of the smaller texts and the dividers' colour and opacity.
  static constexpr std::uint32_t LABEL_COLOR = 0x4CCBD2;
  static constexpr std::uint32_t DIVIDER_COLOR = 0x4EC0CC;
  static constexpr double DIVIDER_ALPHA = 0.5;

  SettingsScreen();
  ~SettingsScreen() override;

  /// Back to the home screen (click, then the hand-over), once the slide-in has ended.
  void back() override;
  void dispose() override;

  // Read access for tests and tools.
  const platform::ClipPtr& backBtn() const { return _backBtn; }
  const std::shared_ptr<Switch>& soundsSwitch() const { return _soundsSwitch; }
  const std::shared_ptr<Switch>& musicSwitch() const { return _musicSwitch; }
  const std::shared_ptr<Switch>& vibrationsSwitch() const { return _vibrationsSwitch; }
  const std::shared_ptr<Switch>& autoSwitchPalleteColorSwitch() const {
    return _autoSwitchPalleteColorSwitch;
  }
  const std::shared_ptr<Switch>& autoFillingSwitch() const { return _autoFillingSwitch; }
  const std::shared_ptr<Switch>& hideFinishedSwitch() const { return _hideFinishedSwitch; }
  const std::shared_ptr<Switch>& turnOffTheBacklightSwitch() const {
    return _turnOffTheBacklightSwitch;
  }
  const platform::ClipPtr& privacyPolicyBtn() const { return _privacyPolicyBtn; }
  const platform::ClipPtr& rodoPolicyBtn() const { return _rodoPolicyBtn; }
  const platform::ClipPtr& eulaBtn() const { return _eulaBtn; }
  const platform::ClipPtr& contactBtn() const { return _contactBtn; }
  const std::shared_ptr<VerticalScroller>& verticalScroller() const { return _verticalScroller; }
  /// The container of every row, inside the scroller.
  const platform::ContainerPtr& list() const { return _list; }
  const SettingsLinks& links() const { return _links; }

 protected:
  /// Builds the screen, runs the base set-up, then reports the screen view.
  void _init() override;
  /// The buttons' taps, the switches' changes and the stage's swipes.
  void _addEventListeners() override;
  void _removeEventListeners() override;

 private:
  /// One switch row: its label (and subtitle) in the list at the cursor, the switch at the
  /// right edge showing the stored state; moves the cursor past the row.
  std::shared_ptr<Switch> _addSwitchRow(double& y, const char* labelId, double labelSize,
                                        const char* subtitleId, const char* key, bool last);
  /// A link button at (S(60), y), its label set from the id.
  platform::ClipPtr _addLinkButton(double y, const char* labelId, bool rich);
  /// A divider line across the list at y.
  void _addDivider(double y);
  /// Whether the device has a privacy-consent form to show again (not on a desktop).
  bool _consentFormExists() const;
  /// The top of the back button: S(28), or the cutout inset + S(5) under a cutout.
  double _top() const;

  void _switch_changedHandler(const char* key, bool checked);
  void _backBtn_clickHandler();
  void _privacyPolicyBtn_clickHandler();
  void _rodoPolicyBtn_clickHandler();
  void _eulaBtn_clickHandler();
  void _contactBtn_clickHandler();
  void _stage_swipeHandler(platform::GestureEvent& event);
  /// Whether a link tap may act: not while the list is scrolling.
  bool _linkTapAllowed() const;
  /// Hands `url` to the system's opener.
  void _open(const std::string& url);

  platform::ClipPtr _backBtn;
  std::shared_ptr<Switch> _soundsSwitch;
  std::shared_ptr<Switch> _musicSwitch;
  std::shared_ptr<Switch> _vibrationsSwitch;
  std::shared_ptr<Switch> _autoSwitchPalleteColorSwitch;
  std::shared_ptr<Switch> _autoFillingSwitch;
  std::shared_ptr<Switch> _hideFinishedSwitch;
  std::shared_ptr<Switch> _turnOffTheBacklightSwitch;
  platform::ClipPtr _privacyPolicyBtn;
  platform::ClipPtr _rodoPolicyBtn;
  platform::ClipPtr _eulaBtn;
  platform::ClipPtr _contactBtn;
  std::shared_ptr<VerticalScroller> _verticalScroller;
  platform::ContainerPtr _list;
  SettingsLinks _links;
};

}  // namespace pimora
