/*
 * Checks the board model's start state, its change events and its link to local storage. Writing
 * progress, painting mode or speed-up dispatches that field's own event even if the value stays
 * the same, after the new value is readable from the model. A painting mode is also stored before
 * its listeners run, while the other setters tested leave the store alone. The store is a
 * singleton, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Connection.h"
#include "screens/boardScreen/model/BoardModel.h"
#include "screens/boardScreen/model/enum/PaintingModes.h"
#include "utils/managers/AppManager.h"
#include "utils/managers/LocalStorageManager.h"

namespace pimora {
namespace {

/// Records every board-model event, by name, in the order they came.
class EventLog {
 public:
  // The listeners capture this log's address, so a log must not be copied or moved while
  // connected. Tests create it after the model, so it is destroyed first.
  explicit EventLog(BoardModel& model) {
    for (std::string_view type : {BoardModel::PROGRESS_CHANGED, BoardModel::PAINTING_MODE_CHANGED,
                                  BoardModel::SPEED_UP_CHANGED}) {
      connections_ += model.addEventListener(
          type, [this](const platform::Event& event) { names.emplace_back(event.type); });
    }
  }
  std::vector<std::string> names;

 private:
  // Declared after names and so destroyed before it, which keeps the list alive for as long as the
  // connections exist.
  platform::Connections connections_;
};

class BoardModelTest : public ::testing::Test {
 protected:
  // Resetting both before and after keeps a mode stored by one test from reaching the next, or
  // tests outside this fixture.
  BoardModelTest() { LocalStorageManager::resetForTests(); }
  ~BoardModelTest() override { LocalStorageManager::resetForTests(); }

  static nlohmann::json storedMode() {
    return LocalStorageManager::getInstance().getData(AppManager::PAINTING_MODE);
  }
};

TEST_F(BoardModelTest, StartsEmptyInNormalModeWithPaintingNotAllowed) {
  BoardModel model;
  EXPECT_EQ(model.contentVO(), nullptr);
  EXPECT_EQ(model.progress(), 0);
  EXPECT_EQ(model.paintingMode(), PaintingModes::NORMAL);
  EXPECT_FALSE(model.speedUp());
  EXPECT_FALSE(model.canPaint());
}

// One setter call and the event it must cause; what names the case in a failure trace.
struct WriteCase {
  const char* what;
  std::function<void(BoardModel&)> write;
  std::string_view event;
};

TEST_F(BoardModelTest, EveryWriteDispatchesItsOwnEventEvenWhenTheValueIsUnchanged) {
  const WriteCase cases[] = {
      {"progress", [](BoardModel& m) { m.setProgress(42.5); }, BoardModel::PROGRESS_CHANGED},
      {"progress 0 (the start value)", [](BoardModel& m) { m.setProgress(0); },
       BoardModel::PROGRESS_CHANGED},
      {"paintingMode", [](BoardModel& m) { m.setPaintingMode(PaintingModes::SPRAY); },
       BoardModel::PAINTING_MODE_CHANGED},
      {"paintingMode NORMAL (the start value)",
       [](BoardModel& m) { m.setPaintingMode(PaintingModes::NORMAL); },
       BoardModel::PAINTING_MODE_CHANGED},
      {"speedUp", [](BoardModel& m) { m.setSpeedUp(true); }, BoardModel::SPEED_UP_CHANGED},
      {"speedUp false (the start value)", [](BoardModel& m) { m.setSpeedUp(false); },
       BoardModel::SPEED_UP_CHANGED},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    BoardModel model;
    EventLog log(model);
    c.write(model);
    // The second write repeats the value, so it never changes anything; in the start-value cases
    // the first does not either. Exactly two entries are expected, so a skipped event or one of
    // another type fails the comparison.
    c.write(model);
    EXPECT_EQ(log.names, (std::vector<std::string>{std::string(c.event), std::string(c.event)}));
  }
}

TEST_F(BoardModelTest, ListenersSeeTheNewValue) {
  BoardModel model;
  std::vector<double> progressSeen;
  std::vector<unsigned> modeSeen;
  std::vector<bool> speedSeen;
  platform::Connections connections;
  connections += model.addEventListener(BoardModel::PROGRESS_CHANGED, [&](const platform::Event&) {
    // The listener reads the model instead of the event, which proves that the field is set before
    // the dispatch.
    progressSeen.push_back(model.progress());
  });
  connections += model.addEventListener(
      BoardModel::PAINTING_MODE_CHANGED,
      [&](const platform::Event&) { modeSeen.push_back(model.paintingMode()); });
  connections += model.addEventListener(BoardModel::SPEED_UP_CHANGED, [&](const platform::Event&) {
    speedSeen.push_back(model.speedUp());
  });

  model.setProgress(12.345678);
  model.setProgress(99.9);
  model.setPaintingMode(PaintingModes::SPRAY);
  model.setPaintingMode(PaintingModes::NORMAL);
  model.setSpeedUp(true);

  EXPECT_EQ(progressSeen, (std::vector<double>{12.345678, 99.9})) << "progress is not rounded";
  EXPECT_EQ(modeSeen, (std::vector<unsigned>{PaintingModes::SPRAY, PaintingModes::NORMAL}));
  EXPECT_EQ(speedSeen, (std::vector<bool>{true}));
}

TEST_F(BoardModelTest, PaintingModeIsStoredBeforeListenersRunEvenWhenUnchanged) {
  // A fresh store holds SPRAY although a new model starts in NORMAL: the constructor neither loads
  // the stored mode nor overwrites it.
  EXPECT_EQ(storedMode(), PaintingModes::SPRAY) << "the store's first-run default";
  BoardModel model;  // starts in NORMAL
  // Someone else changed the stored key; writing the model's unchanged mode stores it again.
  LocalStorageManager::getInstance().setData(AppManager::PAINTING_MODE, 7);
  // Takes a copy of the store during the dispatch. If the event came before the write, this would
  // hold 7 and not NORMAL.
  nlohmann::json storedWhenCalled;
  platform::Connection c =
      model.addEventListener(BoardModel::PAINTING_MODE_CHANGED,
                             [&](const platform::Event&) { storedWhenCalled = storedMode(); });

  model.setPaintingMode(PaintingModes::NORMAL);
  EXPECT_EQ(storedWhenCalled, PaintingModes::NORMAL);
  EXPECT_EQ(storedMode(), PaintingModes::NORMAL);

  model.setPaintingMode(PaintingModes::SPRAY);
  EXPECT_EQ(storedMode(), PaintingModes::SPRAY);
  // This model is in NORMAL while the store holds SPRAY, so a write from its constructor would
  // show.
  BoardModel next;
  EXPECT_EQ(storedMode(), PaintingModes::SPRAY) << "a new model does not touch the store";
}

TEST_F(BoardModelTest, CanPaintAndOtherFieldsDispatchNothing) {
  BoardModel model;
  EventLog log(model);
  model.setCanPaint(true);
  model.setCanPaint(true);
  model.setCanPaint(false);
  model.setContentVO(nullptr);
  model.setPaletteModel(nullptr);
  EXPECT_TRUE(log.names.empty());
  model.setCanPaint(true);
  EXPECT_TRUE(model.canPaint());
  // The model's own mode is still NORMAL, so any setter above that stored it by mistake would have
  // replaced the default SPRAY.
  EXPECT_EQ(storedMode(), PaintingModes::SPRAY) << "only paintingMode writes the store";
}

TEST_F(BoardModelTest, ListenersRunInOrderAndStopWhenTheirConnectionIsCut) {
  BoardModel model;
  std::string order;
  platform::Connection first =
      model.addEventListener(BoardModel::PROGRESS_CHANGED, [&](const platform::Event& e) {
        order += "a";
        EXPECT_EQ(e.target, &model);
      });
  platform::Connection second = model.addEventListener(
      BoardModel::PROGRESS_CHANGED, [&](const platform::Event&) { order += "b"; });
  model.setProgress(1);
  first.disconnect();
  model.setProgress(1);
  // The first write runs both listeners in the order they were added, giving "ab"; after the cut
  // the second write adds just "b".
  EXPECT_EQ(order, "abb");
  second.disconnect();
  // The event type counts as having no listener once both connections are cut.
  EXPECT_FALSE(model.hasEventListener(BoardModel::PROGRESS_CHANGED));
}

}  // namespace
}  // namespace pimora
