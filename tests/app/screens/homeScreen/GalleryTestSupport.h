#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/boardScreen/components/ToolsTestSupport.h"
#include "platform/display/Renderer.h"
#include "platform/raster/Png.h"
#include "utils/managers/AppManager.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/FilesManager.h"
#include "utils/managers/LocalStorageManager.h"

namespace pimora::testing {

/// A gallery fixture: the real app package and its catalogue read on a stage of the given
/// size, the files manager bound to the context's temporary storage, the first run at a fixed
/// wall-clock time and the clock at that moment.
class GalleryTest : public ToolsTest {
 protected:
  /// Wall-clock time of the first run in the tests (any fixed value serves).
  static constexpr std::int64_t FIRST_RUN_MS = 1'700'000'000'000;
  static constexpr std::int64_t DAY_MS = 86'400'000;

  platform::Context& setUpGallery(int width = 720, int height = 1280,
                                  std::int64_t sinceFirstRunMs = 0) {
    // A fresh catalogue and thumbnail cache for every set-up, also within one test.
    ContentManager::resetForTests();
    FilesManager::resetForTests();
    platform::Context& context = setUpTools(width, height);
    context.scheduler().setWallClockOrigin(FIRST_RUN_MS + sinceFirstRunMs -
                                           context.scheduler().getTimer());
    LocalStorageManager::getInstance().setData(AppManager::TIME_FIRST_RUN_TIME, FIRST_RUN_MS);
    FilesManager::init(context);
    ContentManager::loadData(context);
    scheduler().advanceTime(0);
    EXPECT_TRUE(ContentManager::isReady());
    return context;
  }

  /// The records of a tag, as the gallery is given them.
  static std::vector<ContentVOPtr> listed(const char* tag = ContentManager::TAG_ALL) {
    return ContentManager::getContentByTag(tag);
  }

  /// The current frame.
  const platform::Surface& frame() { return renderer_.renderStage(stage()); }

  /// Runs a few frames so that pending loads finish and the tree settles.
  void settle(double ms = 100) { scheduler().runFor(ms); }

  platform::Renderer renderer_;
};

}  // namespace pimora::testing
