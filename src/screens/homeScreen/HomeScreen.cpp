#include "screens/homeScreen/HomeScreen.h"

namespace pimora {

HomeScreen::HomeScreen() { setName("HomeScreen"); }
HomeScreen::~HomeScreen() = default;

}  // namespace pimora
