/*
 * Builds one small container tree and asks drawnAbove about pairs of its nodes. The answer is true
 * when the two nodes sit in different branches and the first one's branch comes later among the
 * children where they part; related, identical and unconnected nodes give false. The table reads
 * the tree as first built, so the reordering has to come after it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/display/Container.h"
#include "platform/display/PaintOrder.h"

namespace pimora::platform {
namespace {

TEST(PaintOrder, ALaterBranchIsDrawnAboveAnEarlierOne) {
  // root ─┬─ low ── lowLeaf
  //       └─ high ─┬─ highFirst
  //                └─ highSecond
  auto root = std::make_shared<Container>();
  auto low = std::make_shared<Container>();
  auto lowLeaf = std::make_shared<Container>();
  auto high = std::make_shared<Container>();
  auto highFirst = std::make_shared<Container>();
  auto highSecond = std::make_shared<Container>();
  root->addChild(low);
  low->addChild(lowLeaf);
  root->addChild(high);
  high->addChild(highFirst);
  high->addChild(highSecond);
  // Never added to anything, so it shares no root with the other nodes.
  auto stray = std::make_shared<Container>();

  struct Case {
    const char* what;
    const DisplayObject* node;
    const DisplayObject* other;
    bool above;
  };
  const Case cases[] = {
      {"later sibling", high.get(), low.get(), true},
      {"earlier sibling", low.get(), high.get(), false},
      {"deep in a later branch", highFirst.get(), lowLeaf.get(), true},
      {"deep in an earlier branch", lowLeaf.get(), highSecond.get(), false},
      {"later child, same parent", highSecond.get(), highFirst.get(), true},
      {"a descendant", highFirst.get(), high.get(), false},
      {"an ancestor", root.get(), lowLeaf.get(), false},
      {"itself", low.get(), low.get(), false},
      {"another tree", stray.get(), low.get(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(drawnAbove(*c.node, *c.other), c.above) << c.what;

  // Reordering changes the answer.
  root->setChildIndex(high.get(), 0);
  // The new child order is high, low, so both answers for this pair flip.
  EXPECT_FALSE(drawnAbove(*highFirst, *lowLeaf));
  EXPECT_TRUE(drawnAbove(*lowLeaf, *highFirst));
}

}  // namespace
}  // namespace pimora::platform
