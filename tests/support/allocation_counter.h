#pragma once
// Replaces the global allocation functions of the binary that includes this header (plain and
// over-aligned; the library's nothrow forms call these) with ones that count, only while an
// AllocationCount lives and only on the thread that made it: what the background writers (the
// preference store's, the analytics file's, the web client's) allocate on their own threads,
// whenever the scheduler lets them run, is not the frame's. Memory taken with malloc directly
// (Bullet's own allocator, C libraries) is not counted. Include it from exactly one source
// file of a binary: a test file, or a benchmark with its own main.

#include <cstddef>
#include <cstdlib>
#include <new>

#include "engine/core/ObjectMemory.h"

namespace testsupport {

inline thread_local bool g_countAllocations = false;
inline thread_local std::size_t g_allocations = 0;

inline void* CountedAllocate(std::size_t n) {
  if (g_countAllocations) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

inline void* CountedAllocate(std::size_t n, std::align_val_t alignment) {
  if (g_countAllocations) ++g_allocations;
  const auto a = static_cast<std::size_t>(alignment);
  const std::size_t size = ((n ? n : 1) + a - 1) / a * a;  // aligned_alloc takes whole multiples
  if (void* p = std::aligned_alloc(a, size)) return p;
  throw std::bad_alloc();
}

/// Counts the allocations of the calling thread from its construction to its destruction.
struct AllocationCount {
  AllocationCount() : pooledAtStart_(engine::object_memory::BlocksHandedOut()) {
    g_allocations = 0;
    g_countAllocations = true;
  }
  ~AllocationCount() { g_countAllocations = false; }
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;
  /// The heap's allocations and the blocks of the objects' memory (engine/core/ObjectMemory.h).
  std::size_t count() const { return g_allocations + (engine::object_memory::BlocksHandedOut() - pooledAtStart_); }

 private:
  std::size_t pooledAtStart_;
};

}  // namespace testsupport

void* operator new(std::size_t n) { return testsupport::CountedAllocate(n); }
void* operator new[](std::size_t n) { return testsupport::CountedAllocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t n, std::align_val_t a) { return testsupport::CountedAllocate(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return testsupport::CountedAllocate(n, a); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
