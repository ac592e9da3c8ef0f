/*
 * Formats every level's message through one helper and prints it to standard error.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace pimora::platform::log {
namespace {
void write(const char* level, std::string_view message) {
  // The precision bounds the read, since a string_view need not end in a null.
  std::fprintf(stderr, "pimora %s: %.*s\n", level, static_cast<int>(message.size()), message.data());
}
}  // namespace

void info(std::string_view message) { write("info", message); }
void warn(std::string_view message) { write("warning", message); }
void error(std::string_view message) { write("error", message); }

}  // namespace pimora::platform::log
