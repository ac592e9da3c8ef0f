// Stored records: any JSON the store hands back for a picture is merged into that picture's
// record (its last-open time, tags and colours' progress) or ignored, and every record kind
// reads any JSON value without failing and writes an object back.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/AppFuzzSupport.h"
#include "model/vo/ColorVO.h"
#include "model/vo/ContentVO.h"
#include "model/vo/HomePayloadVO.h"
#include "screens/boardScreen/model/vo/BlinkVO.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/LocalStorageManager.h"

namespace {

// A catalogue of one picture with three colours, read once.
constexpr const char* CATALOGUE = R"(<contents><tags><tag name="all"/><tag name="animals"/></tags>
<content name="Fuzz01" className="ContentFuzz01" visible="true" tag="all,animals"><palette>
<color><![CDATA[0xf9d648]]></color><color><![CDATA[0xf59b2b, 0xf7b14f]]></color>
<color><![CDATA[0x9fd9f0]]></color></palette></content></contents>)";

pimora::ContentVOPtr catalogueRecord() {
  using namespace pimora;
  static const bool loaded = [] {
    platform::Context& context = fuzz::appContext();
    const std::string text(CATALOGUE);
    fuzz::writeInput("package/data/content.xml", reinterpret_cast<const std::uint8_t*>(text.data()),
                     text.size());
    ContentManager::loadData(context);
    context.scheduler().advanceTime(0);
    return ContentManager::isReady();
  }();
  if (!loaded) std::abort();
  return ContentManager::getContentByClassName("ContentFuzz01");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pimora;
  using nlohmann::json;
  const pimora::ContentVOPtr original = catalogueRecord();
  const json value = json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return 0;

  LocalStorageManager::getInstance().setData("ContentFuzz01", value);
  ContentVOPtr record = original->clone();
  record->setColorPalette(original->colorPaletteClone());
  ContentManager::storagedData(*record);
  ContentManager::storagedColors(*record);
  for (const ColorVOPtr& color : record->colorPalette()) {
    if (color->progress < 0 || color->progress > 100) std::abort();
  }
  if (!record->toObject().is_object()) std::abort();

  if (!ContentVO::fromObject(value)->toObject().is_object()) std::abort();
  if (!ColorVO::fromObject(value)->toObject().is_object()) std::abort();
  (void)BlinkVO::fromObject(value).toObject();
  (void)HomePayloadVO::fromObject(value).toObject();
  return 0;
}
