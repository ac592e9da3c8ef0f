#pragma once

#include <memory>
#include <string>

#include "platform/core/Connection.h"
#include "platform/core/Signal.h"
#include "platform/display/Clip.h"
#include "platform/display/Container.h"
#include "platform/text/TextField.h"

namespace pimora {

/// A button of a dialog: an art piece ("DialogBtn", "DialogAccentBtn", "NumberBtn", ...) with
/// its text field label_tfd set to the label. A tap signals onPressed while it is enabled; a
/// disabled button shows at half opacity and takes no touch.
class DialogButton : public platform::Container {
 public:
  /// Half the opacity of a disabled button.
  static constexpr double DISABLED_ALPHA = 0.5;

  /// `art` is the button's look (null gives an empty one); its label_tfd shows `label`.
  DialogButton(platform::ClipPtr art, const std::string& label);
  ~DialogButton() override;

  /// Signalled on a tap while enabled.
  platform::Signal<>& onPressed() { return _onPressed; }
  bool enabled() const { return _enabled; }
  void setEnabled(bool on);
  /// The label as set.
  const std::string& label() const { return _label; }
  /// Shows another label.
  void setLabel(const std::string& label);
  /// The art's width and height in its own units (its drawn bounds).
  double artWidth() const;
  double artHeight() const;

 private:
  platform::ClipPtr _art;
  std::shared_ptr<platform::TextField> _field;
  std::string _label;
  bool _enabled = true;
  platform::Signal<> _onPressed;
  platform::Connection _click;
};

using DialogButtonPtr = std::shared_ptr<DialogButton>;

}  // namespace pimora
