#pragma once
// Memory for a scene's objects and components. Scenes make and tear down thousands of small
// objects at once (a game object, its transform, a few components each); taken one by one
// from the heap they cost a general allocation each and land wherever the heap has room, so
// a scene built after others lies scattered and every frame that walks it misses the cache.
// Here each size of up to kLargestPooled bytes (in steps of 16) has a free list of its own,
// and blocks never handed out before are cut from the thread's chunk in the order they are
// asked for: an object, its transform and its components lie together, as they were made,
// and making or freeing one is a push or pop on the thread's own list.
//
// Each thread keeps its own free lists, so threads (the campaign check plays levels on
// several) never wait on each other; a block freed on another thread joins that thread's
// list. When a thread ends its lists go to a shared store that new threads take from first.
// Chunks are kept for the life of the process: the memory of the largest scene built stays
// ready for the next.
//
// Under AddressSanitizer every block comes from the heap, so that use after free and
// overflows of objects are still found.

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TT_OBJECT_MEMORY_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TT_OBJECT_MEMORY_FROM_HEAP 1
#endif
#endif

namespace engine::object_memory {

/// Every block comes from the heap (AddressSanitizer builds).
#ifdef TT_OBJECT_MEMORY_FROM_HEAP
inline constexpr bool kFromHeap = true;
#else
inline constexpr bool kFromHeap = false;
#endif

inline constexpr std::size_t kGranule = 16;
inline constexpr std::size_t kLargestPooled = 512;

/// A block of at least `size` bytes, aligned to 16.
void* Allocate(std::size_t size);
/// Gives back a block from Allocate(size), with the same size.
void Free(void* block, std::size_t size) noexcept;

/// Blocks handed out from the lists on the calling thread so far (an allocation counter adds
/// these to the heap's: a block from a list is an allocation all the same). Blocks that come
/// from the heap itself (larger sizes, AddressSanitizer) are not counted here.
std::size_t BlocksHandedOut() noexcept;

/// Bytes of chunks cut so far, by every thread: what the lists hold, handed out or free.
std::size_t BytesHeld() noexcept;

/// Class-level allocation for a hierarchy with a virtual destructor: `delete` passes the
/// size of the object's own class.
struct Pooled {
  static void* operator new(std::size_t size) { return Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { Free(block, size); }
  // Over-aligned classes take the heap's aligned form.
  static void* operator new(std::size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
  }
  static void operator delete(void* block, std::size_t size, std::align_val_t alignment) noexcept {
    (void)size;
    ::operator delete(block, alignment);
  }
};

}  // namespace engine::object_memory
