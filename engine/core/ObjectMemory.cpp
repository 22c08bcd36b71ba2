#include "engine/core/ObjectMemory.h"

#include <array>
#include <atomic>
#include <mutex>

namespace engine::object_memory {

namespace {

constexpr std::size_t kClasses = kLargestPooled / kGranule;
// Blocks not yet handed out are cut from the thread's current chunk, of this many bytes (its
// first granule links the chunks together), in the order they are asked for, whatever their
// size: an object, its transform and its components made one after the other lie together.
constexpr std::size_t kChunkBytes = 64 * 1024;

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
  // Blocks in each of `orphans`, read without the lock: nothing to take there when 0.
  std::array<std::atomic<std::size_t>, kClasses> orphanCounts{};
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
  unsigned char* cut;  // the current chunk's next free byte, and its end
  unsigned char* cutEnd;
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
      std::size_t moved = 0;
      while (head) {
        FreeBlock* next = head->next;
        head->next = shared.orphans[c];
        shared.orphans[c] = head;
        head = next;
        ++moved;
      }
      shared.orphanCounts[c].fetch_add(moved, std::memory_order_relaxed);
    }
    t_lists.ended = true;
  }
};

#ifndef TT_OBJECT_MEMORY_FROM_HEAP
// A block of class `cls` when the thread's list has none: one an ended thread left, or else
// the next one cut from the thread's chunk.
void* Carve(std::size_t cls) {
  Shared& shared = TheShared();
  if (shared.orphanCounts[cls].load(std::memory_order_relaxed) > 0) {
    std::lock_guard lock(shared.mutex);
    if (FreeBlock* left = shared.orphans[cls]) {
      std::size_t taken = 0;
      for (FreeBlock* b = left; b; b = b->next) ++taken;
      shared.orphans[cls] = nullptr;
      shared.orphanCounts[cls].fetch_sub(taken, std::memory_order_relaxed);
      t_lists.heads[cls] = left->next;
      return left;
    }
  }
  const std::size_t size = BlockSize(cls);
  if (t_lists.cut == nullptr || static_cast<std::size_t>(t_lists.cutEnd - t_lists.cut) < size) {
    auto* chunk = static_cast<unsigned char*>(::operator new(kChunkBytes, std::align_val_t{kGranule}));
    std::lock_guard lock(shared.mutex);
    auto* link = reinterpret_cast<FreeBlock*>(chunk);
    link->next = shared.chunks;
    shared.chunks = link;
    shared.bytes += kChunkBytes;
    // What was left of the last chunk is dropped (less than one block of this size).
    t_lists.cut = chunk + kGranule;
    t_lists.cutEnd = chunk + kChunkBytes;
  }
  void* block = t_lists.cut;
  t_lists.cut += size;
  return block;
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
        shared.orphanCounts[cls].fetch_sub(1, std::memory_order_relaxed);
        return b;
      }
    }
    return ::operator new(BlockSize(cls), std::align_val_t{kGranule});  // never freed to the heap: joins a list
  }
  FreeBlock* b = t_lists.heads[cls];
  if (!b) return Carve(cls);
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
    shared.orphanCounts[cls].fetch_add(1, std::memory_order_relaxed);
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
