// The input script parser: any text either parses into events whose times never go back, or
// is refused with one error and no events.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "platform/app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pimora::platform::InputScript script;
  const auto error = script.parse(pimora::fuzz::asText(data, size), "fuzz");
  if (error) {
    if (!script.empty()) std::abort();  // a refused script holds no events
    (void)error->describe();
    return 0;
  }
  double last = 0;
  for (const auto& event : script.events()) {
    if (event.timeMs < last) std::abort();
    last = event.timeMs;
  }
  (void)script.endTimeMs();
  return 0;
}
