/*
 * Finds nodes of a display tree by name with a recursive search, which setText uses to reach a
 * text field at any depth.
 */
#include "screens/boardScreen/components/tutorial/TutorialArt.h"

#include "platform/display/Container.h"
#include "platform/text/TextField.h"

namespace pimora {

platform::DisplayObjectPtr TutorialArt::find(const platform::DisplayObjectPtr& root,
                                             std::string_view name) {
  if (!root) return nullptr;
  // The root itself counts as a match, before its children are searched.
  if (root->name() == name) return root;
  const auto* container = dynamic_cast<const platform::Container*>(root.get());
  if (container == nullptr) return nullptr;
  for (int i = 0; i < container->numChildren(); ++i) {
    if (auto found = find(container->getChildAt(i), name)) return found;
  }
  return nullptr;
}

void TutorialArt::setText(const platform::DisplayObjectPtr& root, std::string_view name,
                          const std::string& text) {
  // The cast gives null both for a missing node and for a first match that is not a text field;
  // the search does not go on to a later node of that name.
  if (auto field = std::dynamic_pointer_cast<platform::TextField>(find(root, name))) {
    field->setText(text);
  }
}

}  // namespace pimora
