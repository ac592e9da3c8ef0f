// The language file: any XML either fills the string table or is refused with the table left
// as it was; looking strings up (with placeholders) never fails.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "utils/managers/LanguageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using pimora::LanguageManager;
  LanguageManager::resetForTests();
  std::string error;
  if (!LanguageManager::parse(pimora::fuzz::asText(data, size), &error)) {
    // A refused file leaves no strings behind: every look-up shows the bare id.
    if (LanguageManager::getCopy("settings") != "[settings]") std::abort();
    return 0;
  }
  for (const char* id : {"settings", "music", "", "a"}) {
    (void)LanguageManager::getCopy(id, {"one", "two"});
  }
  return 0;
}
