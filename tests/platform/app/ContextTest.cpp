/*
 * Checks that a Context builds a stage that points back to it, and that destroying the context
 * empties the stage while scheduler, device and tweens can still be used. Probe does the second
 * check from inside, logging what it finds as it enters and leaves the stage.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/app/Context.h"
#include "platform/display/Container.h"

namespace pimora::platform {
namespace {

/// A node that uses the context while it leaves the stage, as the app's dispose does.
class Probe : public Container {
 public:
  explicit Probe(std::vector<std::string>& log) : log_(log) {}

 protected:
  void addedToStage() override {
    Context* context = stage()->context();
    log_.push_back("added " + std::to_string(context->stage().stageWidth()));
    // A timer cut in dispose must find the scheduler alive.
    timer_ = context->scheduler().setTimeout(1000, [] {});
  }
  void removedFromStage() override {
    Context* context = stage()->context();
    // Logged before the disconnect below, so the node's own timer still counts as pending. The
    // cast keeps decimals out of the text.
    log_.push_back("removed " + std::to_string(context->scheduler().pendingTimers()) + " " +
                   std::to_string(static_cast<int>(context->device().fullScreenSize().width)));
    timer_.disconnect();
    context->tweens().killTweensOf(this);
  }

 private:
  // A reference, so the log must outlive the node; the test declares it before the context.
  std::vector<std::string>& log_;
  Connection timer_;
};

TEST(Context, BuildsAStageBoundToItself) {
  Context context(Paths{"/pkg", "/data"},
                  std::make_unique<FixedDevice>(Size{1080, 1920}, Rect{0, 0, 1080, 1920}), 540, 960,
                  42);
  EXPECT_EQ(context.stage().stageWidth(), 540);
  EXPECT_EQ(context.stage().stageHeight(), 960);
  EXPECT_EQ(context.stage().context(), &context);
  EXPECT_EQ(context.stagePtr().get(), &context.stage());
  EXPECT_EQ(context.paths().assets, std::filesystem::path("/pkg"));
  EXPECT_EQ(context.device().fullScreenSize(), (Size{1080, 1920}));
  // A second generator with the same seed must give the same first number, which shows that 42
  // reached the context.
  Random same(42);
  EXPECT_EQ(context.random().next(), same.next());
}

TEST(Context, EmptiesTheStageWhileItsServicesAreAlive) {
  std::vector<std::string> log;
  std::weak_ptr<Probe> probe;
  {
    Context context(Paths{PIMORA_TEST_ASSETS, "/tmp"},
                    std::make_unique<FixedDevice>(Size{720, 1280}, Rect{0, 0, 720, 1280}), 720,
                    1280);
    // Declared after the context, root and node are released before it, so the stage's hold on the
    // tree is the last.
    auto root = std::make_shared<Container>();
    auto node = std::make_shared<Probe>(log);
    probe = node;
    root->addChild(node);
    context.stage().addChild(root);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"added 720", "removed 1 720"}));
  EXPECT_TRUE(probe.expired()) << "the stage owned the tree and let it go";
}

}  // namespace
}  // namespace pimora::platform
