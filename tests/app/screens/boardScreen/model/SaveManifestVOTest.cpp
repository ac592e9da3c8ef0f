#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "screens/boardScreen/SavedWorkRecord.h"
#include "screens/boardScreen/model/vo/SaveManifestVO.h"

namespace pimora {
namespace {

using nlohmann::json;

TEST(SaveManifestVO, RoundTripsAndRefusesWhatIsNoManifest) {
  SaveManifestVO m;
  m.generation = 7;
  m.complete = true;
  m.stageWidth = 1080;
  m.stageHeight = 1920;
  m.pictureScale = 1.5;
  m.pictureX = 30;
  m.pictureY = 450;
  m.blinkLayerY = 270;
  EXPECT_EQ(SaveManifestVO::fromObject(m.toObject()), m);
  const json refused[] = {json(nullptr),
                          json::array(),
                          json{{"complete", true}},
                          json{{"generation", 0}},
                          json{{"generation", -3}},
                          json{{"generation", 1.5}},
                          json{{"generation", "2"}}};
  for (const json& object : refused) {
    EXPECT_FALSE(SaveManifestVO::fromObject(object)) << object.dump();
  }
  // Unknown or mistyped fields keep their defaults.
  const auto partial = SaveManifestVO::fromObject(json{
      {"generation", 2}, {"complete", "yes"}, {"stage", {{"width", "wide"}, {"height", 640}}}});
  ASSERT_TRUE(partial);
  EXPECT_FALSE(partial->complete);
  EXPECT_EQ(partial->stageWidth, 0);
  EXPECT_EQ(partial->stageHeight, 640);
}

TEST(SavedWorkRecord, TheRecordIsTrustedOnlyWithTheCompleteManifestOfItsSave) {
  auto manifest = [](long long generation, bool complete) {
    SaveManifestVO m;
    m.generation = generation;
    m.complete = complete;
    return std::optional<SaveManifestVO>(m);
  };
  struct Case {
    std::optional<SaveManifestVO> manifest;
    long long record;
    bool agrees;
  };
  const Case cases[] = {
      {std::nullopt, 0, true},         // saved before manifests existed
      {std::nullopt, 4, true},         // the manifest lost: nothing to say otherwise
      {manifest(3, true), 3, true},    // one whole save
      {manifest(3, true), 2, false},   // killed after the files, before the record
      {manifest(3, false), 3, false},  // cut while renaming
      {manifest(3, false), 2, false},
      {manifest(3, true), 0, false},  // a record written without a save
      {manifest(2, true), 3, false},  // a record ahead of its files
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SavedWorkRecord::agrees(c.manifest, c.record), c.agrees)
        << (c.manifest ? c.manifest->toObject().dump() : "no manifest") << " record " << c.record;
  }
}

}  // namespace
}  // namespace pimora
