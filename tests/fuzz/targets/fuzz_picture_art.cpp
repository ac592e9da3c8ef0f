// A picture's art file as the board reads it: the document is parsed, its art root found and
// the board's layers built from it (the preview and one raster per colour region) on a small
// stage, then the layers are taken down again. Any file either builds or is refused.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/AppFuzzSupport.h"
#include "model/vo/ContentVO.h"
#include "platform/art/ArtElement.h"
#include "platform/art/SvgDocument.h"
#include "screens/boardScreen/LayersManager.h"
#include "utils/managers/BlinksManager.h"
#include "utils/managers/ScaleManager.h"

namespace {

// A small stage keeps the rasters cheap; the board's layout rules are the same at any size.
constexpr unsigned STAGE_WIDTH = 180;
constexpr unsigned STAGE_HEIGHT = 320;

bool setUp() {
  pimora::fuzz::appContext();
  pimora::ScaleManager::setupScaleManager(STAGE_WIDTH, STAGE_HEIGHT);
  pimora::BlinksManager::generateBlinks(pimora::fuzz::appContext(), {0xFFFFFF});
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pimora;
  static const bool ready = setUp();
  (void)ready;
  auto document = std::make_shared<platform::SvgDocument>();
  if (!document->loadString(fuzz::asText(data, size), "fuzz")) return 0;
  const platform::ArtElement root = platform::ArtElement::firstGroupOf(document);
  if (!root.valid()) return 0;

  auto record = std::make_shared<ContentVO>();
  record->name = "Fuzz01";
  record->className = "ContentFuzz01";
  record->setColorPalette({});
  platform::Context& context = fuzz::appContext();
  auto layers = std::make_shared<LayersManager>(context, STAGE_WIDTH, STAGE_HEIGHT);
  context.stage().addChild(layers);
  layers->buildLayers(record, root);
  context.stage().removeChild(layers.get());
  return 0;
}
