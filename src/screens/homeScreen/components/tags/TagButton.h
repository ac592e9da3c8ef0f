#pragma once

#include <memory>
#include <string>

#include "platform/anim/Tween.h"
#include "utils/view/ui/AbstractSwitch.h"

namespace pimora {

/// One tag of the gallery's tag strip: the copy of its name as text, aqua when unselected
/// and pink when selected. A tap only reports itself; the strip decides.
class TagButton : public AbstractSwitch {
 public:
  static constexpr double FONT_SIZE = 28;
  static constexpr std::uint32_t SELECTED_COLOR = 0xFB72A9;
  static constexpr std::uint32_t UNSELECTED_COLOR = 0x4DCBD2;
  /// Seconds the colour change takes.
  static constexpr double TINT_TIME = 0.15;

  explicit TagButton(std::string tagName);
  ~TagButton() override;

  /// The base (state, click unless noSound), then the tag turns pink (checked) or aqua over
  /// TINT_TIME; unless noNotification, onChanged dispatches (this, state, 1 or 0, noSound).
  void setChecked(bool value, bool noNotification = false, bool noSound = false) override;
  const std::string& tagName() const { return _tagName; }
  /// True while onChanged is dispatched from a setChecked that has already played the click,
  /// so that a listener checking the tag again does not play it a second time.
  bool notifyingAfterClick() const { return _notifyingAfterClick; }
  /// The colour the tag shows or is turning to.
  std::uint32_t targetColor() const { return _targetColor; }
  /// Unchecked and shown aqua, with no colour change under way: as a tag just made.
  bool unselectedAtRest() const;
  void dispose() override;

 protected:
  /// The text of the tag's copy, then the switch set-up (shown unchecked).
  void _init() override;
  /// Reports (this, current state, 1 or 0, false) without changing the state.
  void _clickHandler(platform::PointerEvent& event) override;

 private:
  void _tintTo(std::uint32_t rgb);

  std::string _tagName;
  std::uint32_t _targetColor = UNSELECTED_COLOR;
  std::uint32_t _fromColor = UNSELECTED_COLOR;
  platform::TweenPtr _tintTween;
  bool _notifyingAfterClick = false;
};

using TagButtonPtr = std::shared_ptr<TagButton>;

}  // namespace pimora
