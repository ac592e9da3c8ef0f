#pragma once

#include <cstdint>

namespace pimora::test {

/// Number of allocations made by this thread so far: operator new calls, and in
/// programs that count them (countsCAllocations()) the C library's malloc family
/// called by any library. Each test program that uses it compiles
/// AllocationCounterImpl.h into exactly one file.
std::uint64_t allocationCount();
/// True when allocationCount() includes the C library's allocations.
bool countsCAllocations();

/// Counts the allocations made while it is alive.
class AllocationScope {
 public:
  AllocationScope() : start_(allocationCount()) {}
  std::uint64_t count() const { return allocationCount() - start_; }

 private:
  std::uint64_t start_;
};

}  // namespace pimora::test
