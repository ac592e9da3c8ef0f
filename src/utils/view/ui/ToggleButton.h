#pragma once

#include <functional>
#include <string>

#include "utils/view/ui/Switch.h"

namespace pimora {

/// A switch of an exclusive group: a tap can only check it; the group unchecks the others.
/// Its art also has a text child `label_tfd` and a hit area `hitStage`.
class ToggleButton : public Switch {
 public:
  /// Run every time the toggle is checked, with (this toggle, true).
  std::function<void(ToggleButton&, bool)> callBack;
  /// In an exclusive group the label shows only while checked.
  bool switchMode = false;

  ToggleButton(platform::ClipPtr view, std::string copy, bool checked = true);
  ~ToggleButton() override;

  /// Acts only on a request to check: what Switch does with true, the label shown in
  /// switchMode, then callBack whatever noNotification says. Unchecking is ignored.
  void setChecked(bool value, bool noNotification = false, bool noSound = false) override;
  /// What Switch does with false, then the label hidden at once; callBack is not run.
  void uncheck(bool noNotification = false, bool noSound = false);
  /// Sizes the art's hit area.
  void updateHitAreaSize(double width, double height);
  /// The label id.
  const std::string& copy() const { return _copy; }
  /// Stops the label's fade, then the base.
  void dispose() override;

  /// Time the label takes to fade, in seconds.
  static constexpr double LABEL_FADE = 0.5;

 protected:
  /// Switch's set-up, then the label text, shown if checked; created unchecked it is
  /// unchecked silently.
  void _init() override;

  std::string _copy;

 private:
  void _showLabel();
  void _hideLabel();
  platform::DisplayObjectPtr _label() const;
};

}  // namespace pimora
