#pragma once

#include <cstdint>

namespace pimora::test {

/// Number of operator new calls made by this thread so far. Each test program
/// that uses it compiles AllocationCounterImpl.h into exactly one file.
std::uint64_t allocationCount();

/// Counts the allocations made while it is alive.
class AllocationScope {
 public:
  AllocationScope() : start_(allocationCount()) {}
  std::uint64_t count() const { return allocationCount() - start_; }

 private:
  std::uint64_t start_;
};

}  // namespace pimora::test
