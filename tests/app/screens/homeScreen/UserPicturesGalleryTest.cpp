/*
 * Runs the whole home screen against a storage directory with imported drawings and checks how the
 * user's own pictures are listed, deleted and added by dropping a file. Pictures are either
 * imported before the screen is built or dropped on it afterwards, and each result is checked both
 * in the thumbnails and in a catalogue opened on the same directory. Dialog state is shared beyond
 * a single screen, so the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/screens/homeScreen/GalleryTestSupport.h"
#include "screens/homeScreen/HomeScreen.h"
#include "screens/homeScreen/components/thumbs/ThumbsManager.h"
#include "utils/import/LineArtImporter.h"
#include "utils/import/UserCatalogue.h"
#include "utils/view/ui/dialogs/Dialog.h"
#include "utils/view/ui/dialogs/MessageDialog.h"

namespace pimora {
namespace {

namespace fs = std::filesystem;

fs::path fixture(const char* name) { return fs::path(PIMORA_TEST_FIXTURES) / "import" / name; }

class UserPicturesGalleryTest : public testing::GalleryTest {
 protected:
  // Some tests end with a dialog still open. The reset runs in this destructor, before the base
  // class takes the gallery down.
  ~UserPicturesGalleryTest() override { Dialog::resetForTests(); }
  /// The storage directory of the gallery's context (the same for every context of a test);
  /// asked for before the gallery is set up, as it makes a context of its own.
  fs::path dataDir() {
    // Asked for once and remembered, so later calls during a test make no further context.
    if (dataDir_.empty()) dataDir_ = makeContext(720, 1280, PIMORA_TEST_ASSETS).paths().data;
    return dataDir_;
  }
  // Imports straight into the storage directory without a screen. The tests call it before home(),
  // so the picture is already stored when the gallery is built.
  std::string importPage(const char* file) {
    const auto outcome =
        LineArtImporter::importFile({fixture(file), {}, dataDir(), PIMORA_TEST_ASSETS});
    EXPECT_TRUE(outcome.ok()) << outcome.message;
    return outcome.name;
  }
  std::shared_ptr<HomeScreen> home() {
    setUpGallery();
    auto screen = std::make_shared<HomeScreen>();
    stage().addChild(screen);
    settle();
    return screen;
  }
  /// A tap at the centre of a node, through the stage's pointer dispatch.
  void tap(const platform::DisplayObject& node) {
    const platform::Rect b = node.getBounds(&stage());
    const double x = b.x + b.width / 2, y = b.y + b.height / 2;
    stage().dispatchPointer(platform::PointerPhase::Down, x, y);
    stage().dispatchPointer(platform::PointerPhase::Up, x, y);
    settle();
  }
  fs::path dataDir_;
  static std::vector<std::string> names(const std::vector<ThumbButtonPtr>& thumbs) {
    std::vector<std::string> out;
    for (const auto& t : thumbs) out.push_back(t->contentVO()->name);
    return out;
  }
};

TEST_F(UserPicturesGalleryTest, OnlyImportedPicturesHaveADeleteButtonAndItDoesNotOpenThePicture) {
  importPage("apple_bw.svg");
  auto screen = home();
  const auto& thumbs = screen->thumbsManager()->thumbs();
  ASSERT_GE(thumbs.size(), 2u);
  EXPECT_EQ(thumbs[0]->contentVO()->name, "apple_bw") << "imported pictures come first in all";
  ASSERT_TRUE(thumbs[0]->deleteButton());
  EXPECT_FALSE(thumbs[1]->deleteButton());

  int opened = 0, deleting = 0;
  platform::Connections connections;
  // The listeners capture the counters by reference. The connections are declared after the
  // counters and so go out of scope before them.
  connections += screen->thumbsManager()->onThumbClickSignal().add([&](ThumbButton&) { ++opened; });
  connections +=
      screen->thumbsManager()->onThumbDeleteSignal().add([&](ThumbButton&) { ++deleting; });
  tap(*thumbs[0]->deleteButton());
  EXPECT_EQ(deleting, 1);
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(Dialog::isModalOpen()) << "deleting asks first";
}

TEST_F(UserPicturesGalleryTest, TheConfirmationDecidesWhetherThePictureGoes) {
  importPage("apple_bw.svg");
  importPage("pear_bw.svg");
  auto screen = home();
  // The pear was imported last and stands first, so the newest import leads.
  ASSERT_EQ(names(screen->thumbsManager()->thumbs()).front(), "pear_bw");
  // Just the answer 0 deletes. It comes last, since the other two must leave the picture in place
  // for the next round.
  for (const int answer : {1, Dialog::CANCELLED, 0}) {
    SCOPED_TRACE(answer);
    // The thumbnails are fetched again in each round, because an answer may have rebuilt the grid.
    tap(*screen->thumbsManager()->thumbs()[0]->deleteButton());
    Dialog* dialog = Dialog::topmost();
    ASSERT_NE(dialog, nullptr);
    dialog->close(answer);
    settle(1000);
    const bool gone = answer == 0;
    EXPECT_EQ(ContentManager::getContentByClassName("Contentpear_bw") == nullptr, gone);
    const std::vector<std::string> left = gone ? std::vector<std::string>{"apple_bw"}
                                               : std::vector<std::string>{"pear_bw", "apple_bw"};
    // A new catalogue object is opened on the directory, so the check covers what is stored and
    // not just what the gallery shows.
    EXPECT_EQ(UserCatalogue(dataDir()).names(), left);
  }
  // The gallery shows what is left of the user's pictures.
  EXPECT_EQ(names(screen->thumbsManager()->thumbs()), std::vector<std::string>{"apple_bw"});
}

TEST_F(UserPicturesGalleryTest, ADroppedDrawingIsShownUnderMyPicturesAndABadFileIsExplained) {
  // Called for its effect alone: the path is resolved before home() sets up the gallery.
  dataDir();
  auto screen = home();
  // A copy, so the count from before the drop is still there when the new tag has been added.
  const auto tagsBefore = ContentManager::getTags();
  stage().context()->onFileDropped().dispatch(fixture("milk_bw.svg"));
  settle();
  EXPECT_EQ(UserCatalogue(dataDir()).names(), std::vector<std::string>{"milk_bw"});
  EXPECT_EQ(screen->tagList()->selectedIndex(), 1) << "my pictures, right after all";
  EXPECT_EQ(names(screen->thumbsManager()->thumbs()), std::vector<std::string>{"milk_bw"});
  EXPECT_EQ(ContentManager::getTags().size(), tagsBefore.size() + 1);

  stage().context()->onFileDropped().dispatch(fixture("README"));
  settle();
  // The cast gives null both when no dialog is open and when the topmost is of another kind, so
  // one assertion covers both.
  auto* notice = dynamic_cast<MessageDialog*>(Dialog::topmost());
  ASSERT_NE(notice, nullptr);
  EXPECT_NE(notice->message().find("README is not an image"), std::string::npos)
      << notice->message();
  // The rejected file leaves the catalogue as it was, with the earlier drawing still in it.
  EXPECT_EQ(UserCatalogue(dataDir()).names(), std::vector<std::string>{"milk_bw"});
}

}  // namespace
}  // namespace pimora
