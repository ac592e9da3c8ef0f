#pragma once

#include "platform/display/Clip.h"
#include "utils/view/ui/AbstractSwitch.h"

namespace pimora {

/// A switch drawn by art with frames labelled "on" and "off".
class Switch : public AbstractSwitch {
 public:
  explicit Switch(platform::ClipPtr view, bool checked = true);
  ~Switch() override;

  /// The base behaviour, then the art shows "on" or "off"; unless noNotification, onChanged
  /// dispatches (this, the state, the art's frame, noSound).
  void setChecked(bool value, bool noNotification = false, bool noSound = false) override;
  const platform::ClipPtr& view() const { return _view; }
  /// The clip holding the "on" and "off" frames: the art itself, or else its first child
  /// with frames (art whose other parts must stay outside the frames).
  platform::Clip* frames() const;

 protected:
  /// The base set-up, then the art is added, the switch scaled by the content scale factor
  /// and the state shown again, silently.
  void _init() override;

  platform::ClipPtr _view;
};

}  // namespace pimora
