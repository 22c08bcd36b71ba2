#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectMemory.h"

namespace memory = engine::object_memory;

namespace {

using memory::kFromHeap;

auto Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

class ObjectMemorySizes : public ::testing::TestWithParam<std::size_t> {};

// Blocks of one size, filled to their last byte, overlap nothing and keep what was written.
TEST_P(ObjectMemorySizes, BlocksAreAlignedSeparateAndWhole) {
  const std::size_t size = GetParam();
  std::vector<unsigned char*> blocks;
  for (int i = 0; i < 300; ++i) {
    auto* b = static_cast<unsigned char*>(memory::Allocate(size));
    ASSERT_EQ(Address(b) % 16, 0u) << "block " << i;
    std::memset(b, i & 0xff, size);
    blocks.push_back(b);
  }
  for (int i = 0; i < 300; ++i) {
    const unsigned char* b = blocks[static_cast<std::size_t>(i)];
    ASSERT_TRUE(std::all_of(b, b + size, [i](unsigned char c) { return c == (i & 0xff); })) << "block " << i;
  }
  for (unsigned char* b : blocks) memory::Free(b, size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ObjectMemorySizes,
                         ::testing::Values(1, 8, 16, 17, 152, 200, memory::kLargestPooled, memory::kLargestPooled + 1,
                                           4096));

// Blocks never handed out before are cut in the order asked for, whatever their sizes (a
// chunk may end once on the way).
TEST(ObjectMemory, BlocksMadeInTurnLieTogetherInTheirOrder) {
  if (kFromHeap) GTEST_SKIP() << "blocks come from the heap under AddressSanitizer";
  // Sizes no other part of this test makes, so their lists start empty.
  constexpr std::size_t kObject = memory::kLargestPooled - 40, kPart = memory::kLargestPooled - 56;
  std::vector<std::pair<void*, std::size_t>> blocks;
  for (int i = 0; i < 20; ++i) {
    blocks.emplace_back(memory::Allocate(kObject), kObject);
    blocks.emplace_back(memory::Allocate(kPart), kPart);
  }
  int breaks = 0;
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    const std::size_t step = (blocks[i - 1].second + 15) / 16 * 16;
    if (Address(blocks[i].first) != Address(blocks[i - 1].first) + step) ++breaks;
  }
  EXPECT_LE(breaks, 1);
  for (auto [b, size] : blocks) memory::Free(b, size);
}

TEST(ObjectMemory, AFreedBlockIsTheNextOneHandedOut) {
  if (kFromHeap) GTEST_SKIP() << "blocks come from the heap under AddressSanitizer";
  void* a = memory::Allocate(100);
  memory::Free(a, 100);
  const std::size_t before = memory::BlocksHandedOut();
  void* b = memory::Allocate(110);  // the same size class
  EXPECT_EQ(a, b);
  EXPECT_EQ(memory::BlocksHandedOut(), before + 1);
  memory::Free(b, 110);
}

// A thread that ends leaves its free blocks to the threads after it, which use them before
// they cut new chunks; a block made on one thread may be freed on another.
TEST(ObjectMemory, WhatAnEndedThreadFreedServesTheNext) {
  if (kFromHeap) GTEST_SKIP() << "blocks come from the heap under AddressSanitizer";
  constexpr std::size_t kSize = memory::kLargestPooled - 24;  // a class of its own in this test
  void* handedOver = nullptr;
  std::thread([&] {
    std::vector<void*> blocks;
    for (int i = 0; i < 50; ++i) blocks.push_back(memory::Allocate(kSize));
    handedOver = blocks.back();
    blocks.pop_back();
    for (void* b : blocks) memory::Free(b, kSize);
  }).join();
  memory::Free(handedOver, kSize);  // made there, freed here
  const std::size_t held = memory::BytesHeld();
  std::thread([&] {
    std::vector<void*> blocks;
    for (int i = 0; i < 49; ++i) blocks.push_back(memory::Allocate(kSize));
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), 49u);
    for (void* b : blocks) memory::Free(b, kSize);
  }).join();
  EXPECT_EQ(memory::BytesHeld(), held) << "the second thread cut a chunk while the first one's blocks were free";
}

// A scene's objects and components come from here and go back when the scene is torn down.
TEST(ObjectMemory, ScenesMakeTheirObjectsHere) {
  engine::Engine e;
  e.scenes().Register("Many", [](engine::Scene& s) {
    for (int i = 0; i < 100; ++i) s.CreateObject("o");
  });
  const std::size_t before = memory::BlocksHandedOut();
  ASSERT_TRUE(e.scenes().LoadImmediately("Many"));
  const std::size_t made = memory::BlocksHandedOut() - before;
  if (kFromHeap) {
    EXPECT_EQ(made, 0u);
  } else {
    EXPECT_GE(made, 200u);  // an object and its transform each
  }
}

}  // namespace
