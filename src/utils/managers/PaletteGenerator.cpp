#include "utils/managers/PaletteGenerator.h"

#include <memory>

#include "platform/app/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/display/Clip.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/raster/Surface.h"

namespace pimora {
namespace {

/// The swatch art piece and the child that takes the colour.
constexpr const char* kMixerPiece = "ColorsMixer";
constexpr const char* kBaseChild = "base";
/// The mixer surface's size in pixels.
constexpr int kMixerWidth = 2;
constexpr int kMixerHeight = 10;
/// Rows of the mixer's first column that hold the five shades.
constexpr int kShadeRows[] = {0, 2, 4, 6, 8};

}  // namespace

struct PaletteGenerator::State {
  platform::Context* context = nullptr;
  /// The context's stage: once it is gone, so is the context, and picks fall back.
  std::weak_ptr<platform::Stage> stage;
  /// Used before setup, so picks stay repeatable.
  platform::Random fallbackRandom;
  platform::ClipPtr mixer;
  platform::DisplayObjectPtr base;
  std::unique_ptr<platform::Renderer> renderer;
  /// Starts opaque white and is never cleared: each colour is drawn over the last.
  platform::Surface surface = platform::Surface::filled(kMixerWidth, kMixerHeight, 0xFFFFFFFF);
};

PaletteGenerator::State& PaletteGenerator::state() {
  static State instance;
  return instance;
}

void PaletteGenerator::setup(platform::Context& context) {
  State& s = state();
  s.context = &context;
  s.stage = context.stagePtr();
  setupArt(context.art());
}

void PaletteGenerator::setupArt(platform::ArtLibrary& art) {
  State& s = state();
  s.mixer = art.create(kMixerPiece);
  s.base = s.mixer ? s.mixer->getChildByName(kBaseChild) : nullptr;
  if (s.mixer && !s.base) platform::log::error("PaletteGenerator: the mixer has no 'base' child");
  if (!s.renderer) s.renderer = std::make_unique<platform::Renderer>();
}

ColorsArray PaletteGenerator::generate(std::uint32_t color) {
  State& s = state();
  std::uint32_t p[5] = {color, color, color, color, color};
  if (s.mixer && s.base) {
    s.base->setTint(platform::Tint{color & 0xFFFFFFu, 1});
    s.renderer->renderNode(*s.mixer, s.surface, s.mixer->localMatrix());
    for (int i = 0; i < 5; ++i) p[i] = s.surface.getPixel(0, kShadeRows[i]);
  }
  const std::uint32_t p0 = p[0], p2 = p[1], p4 = p[2], p6 = p[3], p8 = p[4];
  return {color, color, color, color, p2, p0, p4, p6, p8, p0, p4,
          p6,    p8,    p0,    p4,    p6, p8, p0, p4, p6, p8};
}

unsigned PaletteGenerator::getRandomColor(const ColorsArray& colors) {
  State& s = state();
  const bool live = s.context != nullptr && !s.stage.expired();
  return getRandomColor(colors, live ? s.context->random() : s.fallbackRandom);
}

unsigned PaletteGenerator::getRandomColor(const ColorsArray& colors, platform::Random& random) {
  if (colors.empty()) return 0;
  const auto index = static_cast<unsigned>(random.next() * static_cast<double>(colors.size()));
  // next() is below 1, so the index is below the length; keep it so against rounding.
  return index < colors.size() ? index : static_cast<unsigned>(colors.size() - 1);
}

void PaletteGenerator::resetForTests() {
  State& s = state();
  s.context = nullptr;
  s.stage.reset();
  s.fallbackRandom.seed(1);
  s.mixer.reset();
  s.base.reset();
  s.renderer.reset();
  s.surface = platform::Surface::filled(kMixerWidth, kMixerHeight, 0xFFFFFFFF);
}

}  // namespace pimora
