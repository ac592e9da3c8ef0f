#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "utils/view/Screen.h"
#include "utils/view/content/Intent.h"

namespace pimora::testing {

/// A screen that opens its hand-over start to tests and records the payload
/// its set-up could read.
class TestScreen : public Screen {
 public:
  using Screen::_startActivity;
  const platform::BitmapPtr& background() const { return _bkgn; }
  std::optional<nlohmann::json> payloadAtSetUp;
  bool hadIntentAtSetUp = false;

 protected:
  void _init() override {
    hadIntentAtSetUp = intent() != nullptr;
    if (intent()) payloadAtSetUp = intent()->getSerializableExtraData("payload");
    Screen::_init();
  }
};

}  // namespace pimora::testing
