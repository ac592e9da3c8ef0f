/*
 * Draws a label on its first request, stores the pixels with their offset, and builds a fresh node
 * over the stored pixels for each request that finds them. The store is a single static map
 * without a size limit; entries stay until clear is called.
 */
#include "screens/homeScreen/components/tags/TagLabels.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "platform/display/Bitmap.h"
#include "platform/display/SharedBitmap.h"
#include "platform/text/FontRegistry.h"
#include "utils/managers/ScaleManager.h"
#include "utils/view/TextHelper.h"

namespace pimora {
namespace {

/// The drawn text and where the text field put it.
struct KeptLabel {
  std::shared_ptr<const platform::Surface> pixels;
  platform::Point at;
};

using LabelKey = std::tuple<std::string, double, double, std::string>;

std::map<LabelKey, KeptLabel>& keptLabels() {
  static std::map<LabelKey, KeptLabel> labels;
  return labels;
}

}  // namespace

platform::ContainerPtr TagLabels::label(const std::string& copy, double fontSize) {
  // Scale and font family are part of the key although the caller passes neither: after a change
  // of either, the lookup misses and the text is drawn again instead of showing pixels of the old
  // size or face.
  LabelKey key{copy, fontSize, ScaleManager::contentScaleFactor(),
               platform::FontRegistry::shared().family()};
  auto& labels = keptLabels();
  auto it = labels.find(key);
  if (it == labels.end()) {
    const platform::ContainerPtr field = TextHelper::getTextField(copy, fontSize);
    if (!field) return nullptr;
    const auto text = std::dynamic_pointer_cast<platform::Bitmap>(field->getChildAt(0));
    // A field of another make is shown as it is, not kept.
    if (!text || field->numChildren() != 1) return field;
    KeptLabel kept{std::make_shared<const platform::Surface>(text->takePixels()),
                   platform::Point{text->x(), text->y()}};
    // The key is moved only here, on a miss, after its last use; emplace returns the new entry, so
    // both paths go on with a valid iterator.
    it = labels.emplace(std::move(key), std::move(kept)).first;
  }
  // Each call makes its own nodes, so two tags with the same copy can use the same pixels at
  // different places.
  auto shown = std::make_shared<platform::SharedBitmap>(it->second.pixels);
  shown->setPosition(it->second.at.x, it->second.at.y);
  auto container = std::make_shared<platform::Container>();
  container->addChild(shown);
  return container;
}

void TagLabels::clear() { keptLabels().clear(); }

}  // namespace pimora
