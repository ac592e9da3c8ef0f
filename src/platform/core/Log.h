#pragma once

#include <string_view>

namespace pimora::platform::log {

/// One line to standard error, prefixed with the level.
void info(std::string_view message);
void warn(std::string_view message);
void error(std::string_view message);

}  // namespace pimora::platform::log
