#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/support/AppTestSupport.h"
#include "platform/display/Stage.h"
#include "platform/services/ServicesTestSupport.h"
#include "utils/managers/LanguageManager.h"
#include "utils/managers/ScaleManager.h"
#include "utils/view/ui/dialogs/Dialog.h"

namespace pimora::testing {

/// The shipped package and strings on a 720 x 1280 stage with a host container on it, a fake
/// address opener, and taps and keys as the platform delivers them.
class DialogTest : public AppTest {
 protected:
  DialogTest() {
    Dialog::resetForTests();
    platform::Context& ctx = makeContext(720, 1280, PIMORA_TEST_ASSETS);
    ScaleManager::setupScaleManager(720, 1280);
    std::ifstream in(std::string(PIMORA_TEST_ASSETS) + "/languages/en.xml");
    std::stringstream xml;
    xml << in.rdbuf();
    EXPECT_TRUE(LanguageManager::parse(xml.str()));
    urls_ = std::make_shared<platform::testing::FakeUrlOpener>();
    ctx.services().setUrlOpener(urls_);
    host_ = std::make_shared<platform::Container>();
    host_->setName("host");
    stage().addChild(host_);
  }
  ~DialogTest() override { Dialog::resetForTests(); }

  /// A press and release at a stage point.
  void tapAt(double x, double y) {
    stage().dispatchPointer(platform::PointerPhase::Down, x, y);
    stage().dispatchPointer(platform::PointerPhase::Up, x, y);
  }
  /// A tap at the middle of a node.
  void tap(const platform::DisplayObject& node) {
    const platform::Rect b = node.getBounds();
    tapAt(b.x + b.width / 2, b.y + b.height / 2);
  }
  void key(const std::string& name) { context().onKey().dispatch(name); }
  /// Lets the opening or closing animation run to its end.
  void settle() { scheduler().runFor(Dialog::OPEN_SECONDS * 1000 + 200); }

  std::shared_ptr<platform::Container> host_;
  std::shared_ptr<platform::testing::FakeUrlOpener> urls_;
};

}  // namespace pimora::testing
