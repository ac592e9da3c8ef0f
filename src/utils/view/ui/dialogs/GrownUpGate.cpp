#include "utils/view/ui/dialogs/GrownUpGate.h"

#include <memory>
#include <utility>

#include "platform/app/Context.h"
#include "platform/display/Stage.h"
#include "utils/managers/anes/ServiceCall.h"

namespace pimora {

GrownUpCheckPtr GrownUpGate::ask(platform::Container& host, std::function<void()> then) {
  if (host.stage() == nullptr) return nullptr;
  auto check = std::make_shared<GrownUpCheck>();
  // The dialog's own signal: the listener goes with the dialog.
  check->onClosed()
      .addOnce([then = std::move(then)](int result) {
        if (result == GrownUpCheck::PASSED && then) then();
      })
      .release();
  check->open(host);
  return check;
}

GrownUpCheckPtr GrownUpGate::openUrl(platform::Container& host, const std::string& url) {
  if (url.empty() || host.stage() == nullptr) return nullptr;
  platform::Context* context = host.stage()->context();
  if (context == nullptr) return nullptr;
  // The services outlive no context; a weak hold keeps a late answer from reaching a
  // context that is gone.
  std::weak_ptr<platform::DeviceServices> services = context->servicesPtr();
  return ask(host, [services, url] {
    if (auto alive = services.lock()) {
      swallowServiceErrors("url opener", [&] { alive->urlOpener().open(url); });
    }
  });
}

}  // namespace pimora
