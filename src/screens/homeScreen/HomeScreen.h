#pragma once

#include "utils/view/Screen.h"

namespace pimora {

/// The gallery screen: the first screen shown and the target of every way back.
class HomeScreen : public Screen {
 public:
  HomeScreen();
  ~HomeScreen() override;
};

}  // namespace pimora
