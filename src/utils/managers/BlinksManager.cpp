/*
 * Keeps a fixed set of blinks that move between a pool and an active list, and updates the active
 * ones on a timer. generateBlinks fills the pool and starts the timer; blink hands one out and
 * backBlinkToArr takes it back. All of it works on one shared State, and dispose returns that to
 * its empty condition. Until generateBlinks has run, start does nothing and blink returns null.
 */
#include "utils/managers/BlinksManager.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Context.h"
#include "platform/core/Connection.h"
#include "platform/core/Scheduler.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {
namespace {

constexpr double kStarChance = 0.85;  // a blink is a star when r is above this

/// The star artwork rendered once at the side of a star blink; empty when the piece is missing.
platform::Surface renderStar(platform::ArtLibrary& art, unsigned side) {
  if (side == 0 || !art.has(BlinksManager::STAR_PIECE)) return {};
  const platform::Size size = art.size(BlinksManager::STAR_PIECE);
  const double longest = std::max(size.width, size.height);
  // Written as a negation so that a NaN size is turned away along with zero.
  if (!(longest > 0)) return {};
  // The ratio brings the longer side to the wanted length: artwork of 200 x 100 with side 50 gives
  // 0.25.
  return art.render(BlinksManager::STAR_PIECE, side / longest);
}

}  // namespace

struct BlinksManager::State {
  std::vector<BlinkPtr> blinksVec;     // the pool; taken from and returned to its end
  std::vector<BlinkPtr> activeBlinks;  // handed out, oldest first
  // Borrowed, not owned; null before generateBlinks and after dispose, which start() takes as the
  // sign to do nothing.
  platform::Scheduler* scheduler = nullptr;
  std::unique_ptr<platform::Timer> timer;
  platform::Connection timerConnection;
};

BlinksManager::State& BlinksManager::state() {
  static State instance;
  return instance;
}

void BlinksManager::generateBlinks(platform::Context& context,
                                   const std::vector<std::uint32_t>& colorBlinksPalette) {
  // Must come first: it clears the previous set and also resets the scheduler that is assigned
  // below.
  dispose();
  State& s = state();
  s.scheduler = &context.scheduler();
  s.blinksVec.reserve(BLINKS_NO);
  s.activeBlinks.reserve(BLINKS_NO);

  const double k = ScaleManager::contentScaleFactor();
  const double starSize = BLINK_STAR_SIZE * k;
  const double dotSize = BLINK_SIZE * k;
  const platform::Surface starArt =
      renderStar(context.art(), static_cast<unsigned>(std::max(0.0, std::floor(starSize))));
  platform::Random& random = context.random();
  for (unsigned i = 0; i < BLINKS_NO; ++i) {
    const bool isItStar = random.next() > kStarChance;
    // Colours repeat in palette order: with three colours, blink 4 takes index 1. An empty palette
    // falls back to the default, which also avoids a modulo by zero.
    const std::uint32_t color = colorBlinksPalette.empty()
                                    ? DEFAULT_BLINK_COLOR
                                    : colorBlinksPalette[i % colorBlinksPalette.size()];
    s.blinksVec.push_back(
        std::make_shared<Blink>(isItStar ? starSize : dotSize, color, isItStar, &starArt));
  }
  start();
}

BlinkPtr BlinksManager::blink() {
  State& s = state();
  if (!s.blinksVec.empty()) {
    BlinkPtr blink = std::move(s.blinksVec.back());
    s.blinksVec.pop_back();
    s.activeBlinks.push_back(blink);
    return blink;
  }
  // With the pool empty, the blink handed out longest ago is detached and pooled, yet this call
  // still returns null. The next call can hand it out, so callers must cope with a null result.
  if (s.activeBlinks.empty()) return nullptr;
  BlinkPtr oldest = std::move(s.activeBlinks.front());
  s.activeBlinks.erase(s.activeBlinks.begin());
  oldest->removeFromParent();
  oldest->setLayerName({});
  s.blinksVec.push_back(std::move(oldest));
  return nullptr;
}

void BlinksManager::backBlinkToArr(const Blink* blink) {
  if (blink == nullptr) return;
  State& s = state();
  const auto it = std::find_if(s.activeBlinks.begin(), s.activeBlinks.end(),
                               [blink](const BlinkPtr& b) { return b.get() == blink; });
  // A blink that is not active, such as one already returned, is ignored, so it cannot enter the
  // pool twice.
  if (it == s.activeBlinks.end()) return;
  BlinkPtr back = std::move(*it);
  s.activeBlinks.erase(it);
  back->removeFromParent();
  back->setLayerName({});
  s.blinksVec.push_back(std::move(back));
}

std::vector<BlinkVO> BlinksManager::activeBlinks() {
  std::vector<BlinkVO> records;
  for (const BlinkPtr& blink : state().activeBlinks) {
    // A blink without a layer name is left out of the records; going back to the pool clears that
    // name.
    if (!blink->layerName().empty()) records.push_back(blink->serialize());
  }
  return records;
}

void BlinksManager::stop() {
  State& s = state();
  // The timer is kept, so start() can resume it.
  if (s.timer) s.timer->stop();
}

void BlinksManager::start() {
  State& s = state();
  if (s.scheduler == nullptr) return;
  // Timer and handler are set up once and reused after a stop, so a restart does not connect the
  // handler a second time and update blinks twice per tick.
  if (!s.timer) {
    s.timer = std::make_unique<platform::Timer>(*s.scheduler, TWINKLE_INTERVAL_MS);
    s.timerConnection = s.timer->onTimer().add([] { _timer_timerHandler(); });
  }
  if (!s.timer->running()) s.timer->start();
}

void BlinksManager::dispose() {
  State& s = state();
  // The handler is disconnected before the timer is stopped and destroyed, so no tick reaches the
  // lists during the teardown.
  s.timerConnection.disconnect();
  if (s.timer) s.timer->stop();
  s.timer.reset();
  s.scheduler = nullptr;
  // Take the lists first: detaching runs display hooks that must see a consistent manager.
  std::vector<BlinkPtr> pool = std::move(s.blinksVec);
  std::vector<BlinkPtr> inUse = std::move(s.activeBlinks);
  // A moved-from vector has no guaranteed content, so both lists are explicitly set to empty
  // before the display hooks can run.
  s.blinksVec = {};
  s.activeBlinks = {};
  for (std::vector<BlinkPtr>* list : {&inUse, &pool}) {
    for (const BlinkPtr& blink : *list) {
      blink->dispose();
      blink->removeFromParent();
    }
  }
}

std::size_t BlinksManager::pooledCount() { return state().blinksVec.size(); }

std::size_t BlinksManager::inUseCount() { return state().activeBlinks.size(); }

BlinkPtr BlinksManager::inUseAt(std::size_t index) {
  const State& s = state();
  // An index past the end gives null instead of reading outside the list.
  return index < s.activeBlinks.size() ? s.activeBlinks[index] : nullptr;
}

bool BlinksManager::running() {
  const State& s = state();
  return s.timer && s.timer->running();
}

void BlinksManager::resetForTests() { dispose(); }

void BlinksManager::_timer_timerHandler() {
  // update() never touches the lists, so walking them by index is safe and allocates nothing.
  const std::vector<BlinkPtr>& inUse = state().activeBlinks;
  for (std::size_t i = 0; i < inUse.size(); ++i) inUse[i]->update();
}

}  // namespace pimora
