// The picture catalogue as the app reads it at start-up: any file either loads (and every
// record's palette, tags and lookups then work) or fails with a message; never both.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/AppFuzzSupport.h"
#include "platform/core/Connection.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/LocalStorageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pimora;
  platform::Context& context = fuzz::appContext();
  ContentManager::resetForTests();
  LocalStorageManager::resetForTests();
  fuzz::writeInput("package/data/content.xml", data, size);

  int ready = 0;
  int failed = 0;
  platform::Connection onReady = ContentManager::onReady().add([&] { ++ready; });
  platform::Connection onError =
      ContentManager::onError().add([&](const std::string&) { ++failed; });
  ContentManager::loadData(context);
  context.scheduler().advanceTime(0);
  if (ready + failed != 1) std::abort();
  if (failed) return 0;

  for (const ContentVOPtr& record : ContentManager::getContent()) {
    if (ContentManager::getContentByClassName(record->className) != record) std::abort();
    for (const ColorVOPtr& color : record->colorPalette()) {
      if (!color) std::abort();
    }
    (void)record->toObject();
  }
  for (const std::string& tag : ContentManager::getTags()) {
    (void)ContentManager::getContentByTag(tag);
  }
  (void)ContentManager::getContentByTag(ContentManager::TAG_ALL);
  return 0;
}
