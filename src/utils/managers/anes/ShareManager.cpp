/*
 * Passes a picture to the share service and returns where it was saved, if anywhere.
 */
#include "utils/managers/anes/ShareManager.h"

#include "platform/services/DeviceServices.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/ServiceCall.h"

namespace pimora {

std::optional<std::string> ShareManager::shareImage(const platform::Surface& image) {
  const auto services = AppAneManager::services();
  if (!services) return std::nullopt;
  platform::ShareService& share = services->share();
  std::optional<std::string> saved;
  // An unavailable service or a throw, even after sharing, leaves saved empty, so callers get
  // nullopt.
  swallowServiceErrors("share", [&] {
    if (!share.available()) return;
    share.shareImage(image, SHARE_TEXT, SHARE_TITLE);
    saved = share.savedTo();
  });
  return saved;
}

}  // namespace pimora
