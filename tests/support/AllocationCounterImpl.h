#pragma once

// Replaces the global allocation functions with counting ones. Include from
// exactly one source file of a test or benchmark program.
//
// Define PIMORA_COUNT_C_ALLOCATIONS before including it to count the C library's
// allocation calls too (malloc, calloc, realloc and the aligned forms, made by
// any library: cairo, pixman, glib, ...). operator new then allocates through
// glibc directly, so that each allocation counts once. Builds with the address
// or thread sanitizer keep their own malloc and count operator new only.

#include <cstdlib>
#include <new>

#include "support/AllocationCounter.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PIMORA_SANITIZED_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PIMORA_SANITIZED_MALLOC 1
#endif

#if defined(PIMORA_COUNT_C_ALLOCATIONS) && !defined(PIMORA_SANITIZED_MALLOC) && defined(__GLIBC__)
#define PIMORA_INTERPOSE_MALLOC 1
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
void __libc_free(void* p);
}
#endif

namespace pimora::test {
namespace {
// Plain zero-initialised thread-local storage: reading it never allocates, so the
// C allocation functions below can use it from any thread at any time.
thread_local std::uint64_t tAllocations = 0;

void* rawAlloc(std::size_t size) {
#ifdef PIMORA_INTERPOSE_MALLOC
  return __libc_malloc(size);
#else
  return std::malloc(size);
#endif
}

void* rawAlignedAlloc(std::size_t align, std::size_t size) {
#ifdef PIMORA_INTERPOSE_MALLOC
  return __libc_memalign(align, size);
#else
  return std::aligned_alloc(align, size);
#endif
}

void rawFree(void* p) {
#ifdef PIMORA_INTERPOSE_MALLOC
  __libc_free(p);
#else
  std::free(p);
#endif
}

void* countedAlloc(std::size_t size) {
  ++tAllocations;
  if (void* p = rawAlloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* countedAlignedAlloc(std::size_t size, std::align_val_t align) {
  ++tAllocations;
  const auto a = static_cast<std::size_t>(align);
  const std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = rawAlignedAlloc(a, rounded == 0 ? a : rounded)) return p;
  throw std::bad_alloc();
}
}  // namespace

std::uint64_t allocationCount() { return tAllocations; }
bool countsCAllocations() {
#ifdef PIMORA_INTERPOSE_MALLOC
  return true;
#else
  return false;
#endif
}
}  // namespace pimora::test

#ifdef PIMORA_INTERPOSE_MALLOC
extern "C" {
void* malloc(std::size_t size) {
  ++pimora::test::tAllocations;
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  ++pimora::test::tAllocations;
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  // Counted whenever it may allocate: growing, moving or starting a block.
  if (size != 0) ++pimora::test::tAllocations;
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t align, std::size_t size) {
  ++pimora::test::tAllocations;
  return __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
  ++pimora::test::tAllocations;
  return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
  ++pimora::test::tAllocations;
  if (align < sizeof(void*) || (align & (align - 1)) != 0) return 22;  // EINVAL
  void* p = __libc_memalign(align, size);
  if (p == nullptr && size != 0) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}
#endif

void* operator new(std::size_t size) { return pimora::test::countedAlloc(size); }
void* operator new[](std::size_t size) { return pimora::test::countedAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return pimora::test::countedAlloc(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return pimora::test::countedAlloc(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return pimora::test::countedAlignedAlloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return pimora::test::countedAlignedAlloc(size, align);
}
void operator delete(void* p) noexcept { pimora::test::rawFree(p); }
void operator delete[](void* p) noexcept { pimora::test::rawFree(p); }
void operator delete(void* p, std::size_t) noexcept { pimora::test::rawFree(p); }
void operator delete[](void* p, std::size_t) noexcept { pimora::test::rawFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { pimora::test::rawFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { pimora::test::rawFree(p); }
void operator delete(void* p, std::align_val_t) noexcept { pimora::test::rawFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { pimora::test::rawFree(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { pimora::test::rawFree(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  pimora::test::rawFree(p);
}
