/*
 * Carries a screen change's data without keeping the asking screen alive, and stores payloads as
 * JSON copies that readers copy again.
 */
#include "utils/view/content/Intent.h"

#include "utils/view/Activity.h"

namespace pimora {

Intent::Intent(Activity* owner, std::string newActivity, TransitionVO transitionInVO,
               TransitionVO transitionOutVO)
    : newActivity_(std::move(newActivity)),
      transitionInVO_(transitionInVO),
      transitionOutVO_(transitionOutVO) {
  setOwner(owner);
}

void Intent::setOwner(Activity* owner) {
  owner_.reset();
  if (owner == nullptr) return;
  // The lock fails while no shared_ptr holds the owner, as in its own constructor, and the intent
  // then has no owner.
  if (auto held = owner->weak_from_this().lock()) {
    owner_ = std::static_pointer_cast<Activity>(held);
  }
}

void Intent::addExtraData(const std::string& name, const PayloadVO& payload) {
  extraData_.insert_or_assign(name, payload.publicFields());
}

std::optional<nlohmann::json> Intent::getSerializableExtraData(std::string_view name) const {
  const auto it = extraData_.find(name);
  if (it == extraData_.end()) return std::nullopt;
  return it->second;
}

}  // namespace pimora
