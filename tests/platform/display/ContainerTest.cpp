/*
 * Checks how a container keeps its ordered child list and the parent links of its children in
 * step. The tests build small trees with box() and parentWith(), change them, and compare the
 * order through childNames(), where the first name is the lowest index. Refused calls must return
 * null and leave the tree as it was. The last two tests hold children longer than their parent or
 * stage, to see that the links are cleared when the owner goes away.
 */
#include <gtest/gtest.h>

#include "platform/display/Container.h"
#include "platform/display/DisplayFixtures.h"
#include "platform/display/Stage.h"

namespace pimora::platform {
namespace {

using testing::box;
using testing::childNames;

/// A container with children named a, b, c, ... (n of them).
ContainerPtr parentWith(int n) {
  auto parent = box("parent");
  for (int i = 0; i < n; ++i) parent->addChild(box(std::string(1, static_cast<char>('a' + i))));
  return parent;
}

TEST(ContainerTest, AddChildAtClampsTheDepth) {
  struct Case {
    int index;
    const char* order;
  };
  const Case cases[] = {
      {-5, "d,a,b,c"}, {0, "d,a,b,c"}, {1, "a,d,b,c"}, {3, "a,b,c,d"}, {99, "a,b,c,d"}};
  for (const Case& c : cases) {
    auto parent = parentWith(3);
    // d is not yet in the parent, so an index of 3 or more means after the last child, and a
    // negative one means the front.
    auto d = box("d");
    EXPECT_EQ(parent->addChildAt(d, c.index), d);
    EXPECT_EQ(childNames(*parent), c.order) << "index " << c.index;
    EXPECT_EQ(d->parent(), parent.get());
  }
}

TEST(ContainerTest, SetChildIndexMovesAndClamps) {
  struct Case {
    const char* child;
    int index;
    const char* order;
  };
  // The index is the child's final place, counted after it has been taken out: moving "a" to 2
  // first leaves b,c,d and then gives b,c,a,d. Out of range values clamp to the first or last
  // place.
  const Case cases[] = {{"a", -1, "a,b,c,d"},
                        {"a", 2, "b,c,a,d"},
                        {"a", 99, "b,c,d,a"},
                        {"d", 0, "d,a,b,c"},
                        {"c", 1, "a,c,b,d"}};
  for (const Case& c : cases) {
    auto parent = parentWith(4);
    parent->setChildIndex(parent->getChildByName(c.child).get(), c.index);
    EXPECT_EQ(childNames(*parent), c.order) << c.child << " to " << c.index;
  }
}

TEST(ContainerTest, RemoveChildrenTakesAnInclusiveRange) {
  struct Case {
    int begin, end;
    const char* left;
  };
  // Both ends are removed, so 1..3 takes b, c and d and leaves a,e. An end of -1 means the last
  // child, 99 is cut to the last child, a begin of -3 counts as 0, and a reversed range such as
  // 3..1 removes nothing.
  const Case cases[] = {{0, -1, ""},       {1, 3, "a,e"},      {3, -1, "a,b,c"},
                        {2, 2, "a,b,d,e"}, {4, 99, "a,b,c,d"}, {3, 1, "a,b,c,d,e"},
                        {-3, 0, "b,c,d,e"}};
  for (const Case& c : cases) {
    auto parent = parentWith(5);
    // This copy holds shared pointers, so the removed children stay alive for the parent check
    // below.
    std::vector<DisplayObjectPtr> before = parent->children();
    parent->removeChildren(c.begin, c.end);
    EXPECT_EQ(childNames(*parent), c.left) << c.begin << ".." << c.end;
    for (const auto& child : before) {
      EXPECT_EQ(child->parent() == parent.get(), parent->contains(child.get())) << child->name();
    }
  }
}

TEST(ContainerTest, AddingTakesTheChildFromItsOldParent) {
  auto first = parentWith(2);
  auto second = box("second");
  auto a = first->getChildByName("a");
  // No removal call is needed first: adding to the second parent also takes "a" out of the first,
  // so a node is never in two child lists.
  second->addChild(a);
  EXPECT_EQ(childNames(*first), "b");
  EXPECT_EQ(childNames(*second), "a");
  EXPECT_EQ(a->parent(), second.get());
  EXPECT_EQ(first->getChildIndex(a.get()), -1);
}

TEST(ContainerTest, ReAddingAChildMovesIt) {
  auto parent = parentWith(3);
  // Adding a present child moves it to the end instead of listing it twice, so a,b,c becomes
  // b,c,a.
  parent->addChild(parent->getChildByName("a"));
  EXPECT_EQ(childNames(*parent), "b,c,a");
  parent->addChildAt(parent->getChildByName("c"), 0);
  EXPECT_EQ(childNames(*parent), "c,b,a");
}

TEST(ContainerTest, RefusesCycles) {
  auto root = box("root");
  auto mid = box("mid");
  auto leaf = box("leaf");
  root->addChild(mid);
  mid->addChild(leaf);
  // A node may not be added to itself or to one of its descendants, whether the loop would close
  // over one level (leaf and mid) or two (leaf and root).
  EXPECT_EQ(root->addChild(root), nullptr);
  EXPECT_EQ(leaf->addChild(root), nullptr);
  EXPECT_EQ(leaf->addChild(mid), nullptr);
  EXPECT_EQ(mid->addChildAt(root, 0), nullptr);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(childNames(*root), "mid");
  EXPECT_EQ(childNames(*mid), "leaf");
  EXPECT_EQ(leaf->numChildren(), 0);
}

TEST(ContainerTest, RefusesAStageAsAChild) {
  auto stage = Stage::create(10, 10);
  auto parent = box("parent");
  EXPECT_EQ(parent->addChild(stage), nullptr);
  EXPECT_EQ(parent->numChildren(), 0);
}

TEST(ContainerTest, LookupsAndMisses) {
  auto parent = parentWith(3);
  auto stranger = box("stranger");
  EXPECT_EQ(parent->removeChild(stranger.get()), nullptr);
  EXPECT_EQ(parent->removeChildAt(3), nullptr);
  EXPECT_EQ(parent->removeChildAt(-1), nullptr);
  EXPECT_EQ(parent->getChildAt(5), nullptr);
  EXPECT_EQ(parent->getChildByName("nobody"), nullptr);
  EXPECT_EQ(parent->getChildIndex(stranger.get()), -1);
  EXPECT_FALSE(parent->contains(stranger.get()));
  // contains() counts the container itself and goes down through the levels, unlike
  // getChildIndex(), which gives -1 for what is not a child.
  EXPECT_TRUE(parent->contains(parent.get()));
  auto b = parent->getChildByName("b");
  auto deep = box("deep");
  // The lookup returns the base type; the cast holds because parentWith() makes its children with
  // box(), which creates containers.
  std::static_pointer_cast<Container>(b)->addChild(deep);
  EXPECT_TRUE(parent->contains(deep.get()));
  EXPECT_EQ(parent->removeChildAt(1), b);
  EXPECT_EQ(b->parent(), nullptr);
  // Removing b takes its whole branch along, so the grandchild is no longer found either.
  EXPECT_FALSE(parent->contains(deep.get()));
}

TEST(ContainerTest, RemoveFromParentAndDestroyedParent) {
  auto child = box("child");
  {
    auto parent = box("parent");
    parent->addChild(child);
    child->removeFromParent();
    EXPECT_EQ(child->parent(), nullptr);
    child->removeFromParent();  // no parent: nothing happens
    parent->addChild(child);
  }
  // The child outlives the parent's last pointer in this test, so its parent link has to be
  // cleared and not left pointing at a destroyed container.
  EXPECT_EQ(child->parent(), nullptr);
}

TEST(ContainerTest, DestroyedStageLeavesNoDanglingStage) {
  auto child = box("child");
  auto grandchild = box("grandchild");
  child->addChild(grandchild);
  {
    auto stage = Stage::create(10, 10);
    stage->addChild(child);
    EXPECT_TRUE(grandchild->onStage());
  }
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_FALSE(child->onStage());
  // The stage link must be cleared down the whole branch, not just on the stage's direct child.
  EXPECT_FALSE(grandchild->onStage());
}

}  // namespace
}  // namespace pimora::platform
