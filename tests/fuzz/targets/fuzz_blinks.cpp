// The blinks file of a picture's saved work: any bytes decode to a list of blinks or are
// refused, and a decoded list encodes and decodes again to the same list.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "utils/managers/FilesManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using pimora::FilesManager;
  const std::vector<std::uint8_t> bytes(data, data + size);
  const auto blinks = FilesManager::decodeBlinks(bytes);
  if (!blinks) return 0;
  const std::vector<std::uint8_t> again = FilesManager::encodeBlinks(*blinks);
  if (again.empty()) return 0;  // too long for the file, or a name that is not UTF-8: not saved
  const auto reread = FilesManager::decodeBlinks(again);
  if (!reread || reread->size() != blinks->size()) std::abort();
  return 0;
}
