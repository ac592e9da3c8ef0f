/*
 * Runs two independent strands: a field of stars built at once and faded in by a tween, and timed
 * bursts that move one shared emitter before each release. `start` goes through `stop` first, so
 * two celebrations never overlap. The timeouts are held in `_bursts` and the fade in
 * `_starsTween`; `stop` cancels through them, and the destructor calls it because the timeouts
 * capture `this`.
 */
#include "screens/boardScreen/components/Celebration.h"

#include <cmath>
#include <utility>

#include "model/vo/ColorVO.h"
#include "platform/anim/Ease.h"
#include "platform/app/Context.h"
#include "screens/boardScreen/emiters/particles/ParticleBlink.h"
#include "screens/boardScreen/emiters/particles/ParticleFirework.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {

Celebration::Celebration(platform::Context& context, platform::ContainerPtr starsCont,
                         FireworksEmiterPtr fireworks)
    : _context(context), _starsCont(std::move(starsCont)), _fireworks(std::move(fireworks)) {}

Celebration::~Celebration() { stop(); }

void Celebration::start(ContentVO& content, std::function<void()> onStarsIn) {
  stop();
  _addStars(content, std::move(onStarsIn));

  // Null records and records without colours are skipped, so the emitter may be handed fewer
  // colours than the palette has entries, or none.
  _colors.clear();
  for (const ColorVOPtr& color : content.colorPalette()) {
    if (color && !color->colors.empty()) _colors.push_back(color->colors.front());
  }
  if (_fireworks) {
    _fireworks->setNumberParticlesGeneratedByOnceClick(FIREWORKS_PER_BURST);
    _fireworks->generateParticles(_colors, content.particleSize, FIREWORKS_POOL);
  }
  platform::Random& random = _context.random();
  for (int i = 0; i < FIREWORK_BURSTS; ++i) {
    // The random step is drawn anew for each burst and multiplied by its index. Burst 0 comes at
    // exactly 1000 ms, burst 1 between 1200 and 1700 ms and burst 2 between 1400 and 2400 ms, so
    // the bursts need not fire in index order.
    const double delay = i * (random.next() * 500 + 200) + 1000;
    _bursts += _context.scheduler().setTimeout(delay, [this] { _burst(); });
  }
}

void Celebration::_burst() {
  if (!_fireworks) return;
  platform::Random& random = _context.random();
  const double w = ScaleManager::stageWidth();
  const double h = ScaleManager::stageHeight();
  const double x = random.next() * w / 2 + w / 4;
  const double y = random.next() * h / 2 + h / 4;
  _fireworks->setPosition(x, y);
  _fireworks->addParticlesOnBoard();
}

void Celebration::_addStars(ContentVO& content, std::function<void()> onStarsIn) {
  // Without a container there is no fade to complete, so `onStarsIn` is not called; the bursts are
  // still scheduled by `start`.
  if (!_starsCont) return;
  platform::Random& random = _context.random();
  auto u = [&random] { return random.next(); };
  _starsCont->setAlpha(0);
  const double w = ScaleManager::stageWidth();
  const double h = ScaleManager::stageHeight();
  const double k = ScaleManager::contentScaleFactor();
  const auto& palette = content.colorPalette();
  for (int i = 0; i < STARS_NO; ++i) {
    const double dx = u() * 2 - 1;
    const double dy = u() * 2 - 1;
    // The star is pushed out from the stage centre by at least a third of the width, which leaves
    // the middle free for the picture. On a 1200 x 900 stage the distance runs from 400 to 700. A
    // zero-length direction is kept at 0 instead of being divided by zero.
    const double d = w / 3 + u() * h / 3;
    const double length = std::hypot(dx, dy);
    const double ux = length > 0 ? dx / length : 0;
    const double uy = length > 0 ? dy / length : 0;
    ParticleAnimAbstractPtr star;
    if (u() * 10 < 9) {
      star = std::make_shared<ParticleFirework>(_context, 3);
    } else {
      star = std::make_shared<ParticleBlink>(_context, u() * 7.5 + 22.5 * k);
    }
    star->setPosition(w / 2 + ux * d, h / 2 + uy * d);
    star->setAlpha(0.5 + u() * 0.5);
    star->setRotation(u() * 180);
    // An empty palette has to be left out, because `size() - 1` would wrap round to a huge
    // unsigned number. With a single entry the factor is 0 and that entry is used.
    if (!palette.empty()) {
      // The last entry is never picked.
      const auto entry = static_cast<std::size_t>(u() * (palette.size() - 1));
      const ColorList& colors = palette[entry]->colors;
      if (!colors.empty()) star->setColor(colors[static_cast<std::size_t>(u() * colors.size())]);
    }
    _starsCont->addChild(star);
  }
  platform::TweenOptions options;
  options.delay = STARS_FADE_DELAY;
  options.ease = platform::eases::linear;
  options.onComplete = std::move(onStarsIn);
  _starsTween =
      _context.tweens().to(_starsCont, STARS_FADE_TIME,
                           {{platform::TweenProperty::Alpha, STARS_ALPHA}}, std::move(options));
}

void Celebration::stop() {
  _bursts.clear();
  if (_starsTween) {
    _starsTween->kill();
    _starsTween.reset();
  }
  if (!_starsCont) return;
  // Particles are disposed while they are still children, since `removeChildren` empties the list
  // they are reached through.
  for (const auto& child : _starsCont->children()) {
    if (auto particle = std::dynamic_pointer_cast<ParticleAnimAbstract>(child)) particle->dispose();
  }
  _starsCont->removeChildren();
}

}  // namespace pimora
