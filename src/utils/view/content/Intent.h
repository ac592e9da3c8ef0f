#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "model/vo/PayloadVO.h"
#include "model/vo/TransitionVO.h"

namespace pimora {

class Activity;

/// A request to hand over from one screen to the next: who asks, which screen
/// class to create, how both screens move, and snapshots of payloads by name.
class Intent {
 public:
  /// owner may be null; it is kept weakly (the new screen holds the intent).
  Intent(Activity* owner, std::string newActivity, TransitionVO transitionInVO = {},
         TransitionVO transitionOutVO = {});

  /// The activity that starts the hand-over, or null when it is gone.
  std::shared_ptr<Activity> owner() const { return owner_.lock(); }
  void setOwner(Activity* owner);
  /// Qualified class name of the screen to create ("screens.homeScreen.HomeScreen").
  const std::string& newActivity() const { return newActivity_; }
  void setNewActivity(std::string name) { newActivity_ = std::move(name); }
  /// How the new screen comes in (its index is the insertion depth).
  const TransitionVO& transitionInVO() const { return transitionInVO_; }
  void setTransitionInVO(const TransitionVO& vo) { transitionInVO_ = vo; }
  /// How the owner goes out.
  const TransitionVO& transitionOutVO() const { return transitionOutVO_; }
  void setTransitionOutVO(const TransitionVO& vo) { transitionOutVO_ = vo; }

  /// Stores a snapshot of the payload's public fields under the name, replacing
  /// any earlier one; later changes to the payload do not reach the intent.
  void addExtraData(const std::string& name, const PayloadVO& payload);
  /// A fresh copy of the snapshot stored under the name; none when nothing was added.
  std::optional<nlohmann::json> getSerializableExtraData(std::string_view name) const;

 private:
  std::weak_ptr<Activity> owner_;
  std::string newActivity_;
  TransitionVO transitionInVO_;
  TransitionVO transitionOutVO_;
  std::map<std::string, nlohmann::json, std::less<>> extraData_;
};

}  // namespace pimora
