/*
 * Keeps the stage size, the iPad flag and the main scale factor in one process-wide State. The
 * operating system's description sets the flag, setup combines flag and width into the factor, and
 * components read the result. The flag is only read during setup for that factor, so setting it
 * later leaves the stored value as it was, while popupsScaleFactor reads the flag afresh.
 */
#include "utils/managers/ScaleManager.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace pimora {

struct ScaleManager::State {
  unsigned stageWidth = BASE_WIDTH;
  unsigned stageHeight = BASE_HEIGHT;
  double contentScaleFactor = 1;
  bool ipad = false;
};

ScaleManager::State& ScaleManager::state() {
  static State instance;
  return instance;
}

void ScaleManager::setupScaleManager(unsigned width, unsigned height) {
  State& s = state();
  s.stageWidth = width;
  s.stageHeight = height;
  // A 1080-wide stage gives 1080 / 720 = 1.5; a 1536-wide iPad gives 2.133 / 1.5, about 1.42. The
  // cast avoids integer division, which would drop the fraction.
  s.contentScaleFactor = static_cast<double>(width) / BASE_WIDTH;
  if (s.ipad) s.contentScaleFactor /= 1.5;
}

void ScaleManager::setOsDescription(std::string_view description) {
  std::string lower(description);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  state().ipad = lower.find("ipad") != std::string::npos;
}

bool ScaleManager::isItIpad() { return state().ipad; }

double ScaleManager::contentScaleFactor() { return state().contentScaleFactor; }

double ScaleManager::popupsScaleFactor() {
  const State& s = state();
  // width / height <= 720 / 1280, compared exactly in integers.
  const unsigned long long lhs = static_cast<unsigned long long>(s.stageWidth) * BASE_HEIGHT;
  const unsigned long long rhs = static_cast<unsigned long long>(s.stageHeight) * BASE_WIDTH;
  // At 1080 x 1920 both products are 1382400, so the width factor applies. A 1536 x 2048 iPad
  // gives 1966080 > 1474560 and falls through to 2048 / 1280 / 1.5, about 1.07.
  if (lhs <= rhs) return s.contentScaleFactor;
  double factor = static_cast<double>(s.stageHeight) / BASE_HEIGHT;
  if (s.ipad) factor /= 1.5;
  return factor;
}

int ScaleManager::getScaledValue(int value) {
  return static_cast<int>(value * state().contentScaleFactor);
}

unsigned ScaleManager::stageWidth() { return state().stageWidth; }
void ScaleManager::setStageWidth(unsigned width) { state().stageWidth = width; }
unsigned ScaleManager::stageHeight() { return state().stageHeight; }
void ScaleManager::setStageHeight(unsigned height) { state().stageHeight = height; }

void ScaleManager::resetForTests() { state() = State{}; }

}  // namespace pimora
