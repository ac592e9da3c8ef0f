#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "utils/view/AbstractSprite.h"
#include "utils/view/ui/ToggleButton.h"

namespace pimora {

/// The home screen's bottom bar: equally wide toggle tabs. Exclusive tabs behave as radio
/// buttons; the others as plain buttons. Presses on the bar go no further on the stage.
class TabBar : public AbstractSprite {
 public:
  /// One tab: its art (a toggle art), what to run when it is checked, its label id (also its
  /// name) and whether it belongs to the exclusive group.
  struct TabEntry {
    platform::ClipPtr icon;
    std::function<void(ToggleButton&, bool)> callBack;
    std::string copy;
    bool switchMode = false;
  };
  static constexpr std::uint32_t BKGN_COLOR = 0x1E2C31;

  /// `designHeight`: the bar height in design units.
  explicit TabBar(int designHeight);
  ~TabBar() override;

  /// Creates one tab per entry, left to right, each in a slot int(W / n) wide.
  void addButtons(std::vector<TabEntry> entries);
  /// The tab at a position, or null.
  std::shared_ptr<ToggleButton> getButtonByIndex(int index) const;
  /// The first tab with that name, or null.
  std::shared_ptr<ToggleButton> getButtonByName(std::string_view name) const;
  /// The name of the exclusive tab last checked with notification; none before.
  std::optional<std::string> selectedButtonName() const;
  /// Unchecks every tab but `keep`, silently.
  void clearStates(const ToggleButton* keep);
  /// The bar height in pixels.
  int barHeight() const { return _height; }
  const std::vector<std::shared_ptr<ToggleButton>>& buttons() const { return _buttons; }
  void dispose() override;

 protected:
  /// Background, then the base set-up.
  void _init() override;
  /// Listens for presses anywhere on the stage, then the base.
  void _addEventListeners() override;

 private:
  void _stage_mouseDownHandler(platform::PointerEvent& event);
  void _tab_changedHandler(AbstractSwitch& tab, bool checked);

  int _height;
  int _width;
  std::vector<std::shared_ptr<ToggleButton>> _buttons;
  ToggleButton* _selected = nullptr;
  platform::BitmapPtr _bkgnBmp;
  platform::Connections _tabConnections;
};

}  // namespace pimora
