#include "utils/managers/anes/ShareManager.h"

#include "platform/services/DeviceServices.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/ServiceCall.h"

namespace pimora {

void ShareManager::shareImage(const platform::Surface& image) {
  const auto services = AppAneManager::services();
  if (!services) return;
  platform::ShareService& share = services->share();
  swallowServiceErrors("share", [&] {
    if (share.available()) share.shareImage(image, SHARE_TEXT, SHARE_TITLE);
  });
}

}  // namespace pimora
