#include "engine/core/ObjectMemory.h"

#include <array>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define TT_OBJECT_MEMORY_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TT_OBJECT_MEMORY_FROM_HEAP 1
#endif
#endif

namespace engine::object_memory {

namespace {

constexpr std::size_t kClasses = kLargestPooled / kGranule;
// Each new chunk holds this many bytes of one size's blocks (at least one block).
constexpr std::size_t kChunkBytes = 16 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

using Lists = std::array<FreeBlock*, kClasses>;

#ifndef TT_OBJECT_MEMORY_FROM_HEAP
std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }
std::size_t BlockSize(std::size_t cls) { return (cls + 1) * kGranule; }
#endif

// What threads that ended left, and every chunk ever cut (kept so that the memory stays
// reachable to the end). Never destroyed: objects may still be freed from static destructors.
struct Shared {
  std::mutex mutex;
  Lists orphans{};
  FreeBlock* chunks = nullptr;
  std::size_t bytes = 0;
};

Shared& TheShared() {
  static Shared* shared = new Shared;
  return *shared;
}

// Trivially destructible, so that it can be used to the thread's very end.
struct ThreadLists {
  Lists heads;
  std::size_t handedOut;
  bool started;
  bool ended;
};
constinit thread_local ThreadLists t_lists{};

// Hands the thread's lists to the shared store when the thread ends.
struct ThreadEnd {
  ~ThreadEnd() {
    Shared& shared = TheShared();
    std::lock_guard lock(shared.mutex);
    for (std::size_t c = 0; c < kClasses; ++c) {
      FreeBlock*& head = t_lists.heads[c];
      while (head) {
        FreeBlock* next = head->next;
        head->next = shared.orphans[c];
        shared.orphans[c] = head;
        head = next;
      }
    }
    t_lists.ended = true;
  }
};

#ifndef TT_OBJECT_MEMORY_FROM_HEAP
// Fills the thread's list of class `cls` from what ended threads left, or else from a new
// chunk, cut so that the blocks come off the list in address order.
void Refill(std::size_t cls) {
  Shared& shared = TheShared();
  std::lock_guard lock(shared.mutex);
  if (FreeBlock* left = shared.orphans[cls]) {
    t_lists.heads[cls] = left;
    shared.orphans[cls] = nullptr;
    return;
  }
  const std::size_t size = BlockSize(cls);
  // The chunk's first block links the chunks together.
  const std::size_t blocks = kChunkBytes / size > 1 ? kChunkBytes / size : 2;
  auto* chunk = static_cast<unsigned char*>(::operator new(blocks * size, std::align_val_t{kGranule}));
  auto* link = reinterpret_cast<FreeBlock*>(chunk);
  link->next = shared.chunks;
  shared.chunks = link;
  shared.bytes += blocks * size;
  FreeBlock* head = t_lists.heads[cls];
  for (std::size_t i = blocks - 1; i >= 1; --i) {
    auto* b = reinterpret_cast<FreeBlock*>(chunk + i * size);
    b->next = head;
    head = b;
  }
  t_lists.heads[cls] = head;
}
#endif

}  // namespace

#ifdef TT_OBJECT_MEMORY_FROM_HEAP

// The heap counts these itself.
void* Allocate(std::size_t size) { return ::operator new(size); }
void Free(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

void* Allocate(std::size_t size) {
  if (size > kLargestPooled) return ::operator new(size);
  ++t_lists.handedOut;
  const std::size_t cls = ClassOf(size);
  if (!t_lists.started && !t_lists.ended) {
    t_lists.started = true;
    static thread_local ThreadEnd end;
    (void)end;
  }
  if (t_lists.ended) {
    // The thread is ending: its lists are shared now.
    Shared& shared = TheShared();
    {
      std::lock_guard lock(shared.mutex);
      if (FreeBlock* b = shared.orphans[cls]) {
        shared.orphans[cls] = b->next;
        return b;
      }
    }
    return ::operator new(BlockSize(cls), std::align_val_t{kGranule});  // never freed to the heap: joins a list
  }
  FreeBlock* b = t_lists.heads[cls];
  if (!b) {
    Refill(cls);
    b = t_lists.heads[cls];
  }
  t_lists.heads[cls] = b->next;
  return b;
}

void Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kLargestPooled) {
    ::operator delete(block);
    return;
  }
  const std::size_t cls = ClassOf(size);
  auto* b = static_cast<FreeBlock*>(block);
  if (t_lists.ended || !t_lists.started) {
    Shared& shared = TheShared();
    std::lock_guard lock(shared.mutex);
    b->next = shared.orphans[cls];
    shared.orphans[cls] = b;
    return;
  }
  b->next = t_lists.heads[cls];
  t_lists.heads[cls] = b;
}

#endif

std::size_t BlocksHandedOut() noexcept { return t_lists.handedOut; }

std::size_t BytesHeld() noexcept {
  Shared& shared = TheShared();
  std::lock_guard lock(shared.mutex);
  return shared.bytes;
}

}  // namespace engine::object_memory
