#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace pimora {

/// Runs one call into a device service, swallowing whatever it throws: a failing service
/// never stops the app. Only the service's name is logged, never the error's text, which
/// may carry credentials. True when the call returned normally.
template <typename Call>
bool swallowServiceErrors(std::string_view service, Call&& call) {
  try {
    call();
    return true;
  } catch (...) {
    platform::log::warn(std::string(service) + ": the service failed; ignored");
    return false;
  }
}

}  // namespace pimora
