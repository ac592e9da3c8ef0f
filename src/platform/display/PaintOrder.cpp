#include "platform/display/PaintOrder.h"

#include "platform/display/Container.h"

namespace pimora::platform {

bool drawnAbove(const DisplayObject& node, const DisplayObject& other) {
  // Walk up from `other`; the first of its ancestors (itself included) that also holds
  // `node` is the common one, and the steps just below it say which branch is higher.
  const DisplayObject* otherBranch = nullptr;
  for (const DisplayObject* a = &other; a != nullptr; otherBranch = a, a = a->parent()) {
    const DisplayObject* nodeBranch = nullptr;
    for (const DisplayObject* n = &node; n != nullptr; nodeBranch = n, n = n->parent()) {
      if (n != a) continue;
      if (a == &other || a == &node) return false;  // one contains the other
      const Container* common = a->asContainer();
      return common != nullptr &&
             common->getChildIndex(nodeBranch) > common->getChildIndex(otherBranch);
    }
  }
  return false;
}

}  // namespace pimora::platform
