/*
 * Checks the scratch pool through its public calls: block sizes and alignment, which free block is
 * lent next, growth of large blocks, warming, clearing and use from several threads. Most tests
 * tell blocks apart by pointer and read the free counts. As the pool is shared by the whole
 * process, the fixture empties it around each of its tests, and those counts rely on that.
 */
#include "library/core/containers/ZTempBuffer.h"

#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

class ZTempBufferTest : public testing::Test {
protected:
  void SetUp() override { FreeScratchBufferPools(); }
  void TearDown() override { FreeScratchBufferPools(); }
};

// The cases sit on both sides of each class limit. Small requests get the full class size, while
// 65537 keeps its exact size.
TEST_F(ZTempBufferTest, RequestsGetTheBlockSizeOfTheirClass) {
  struct Case {
    int32_t request;
    int32_t sizeClass;
    int32_t size;
  };
  const Case cases[] = {
      {-5, 0, 256},       {0, 0, 256},         {1, 0, 256},         {256, 0, 256},
      {257, 1, 1024},     {1024, 1, 1024},     {1025, 2, 4096},     {4096, 2, 4096},
      {4097, 3, 16384},   {16384, 3, 16384},   {16385, 4, 65536},   {65536, 4, 65536},
      {65537, -1, 65537}, {1000000, -1, 1000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    ZTempBuffer buffer(c.request);
    ASSERT_NE(buffer.Block(), nullptr);
    EXPECT_EQ(buffer.Block()->sizeClass, c.sizeClass);
    EXPECT_EQ(buffer.Size(), c.size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.Data()) % 32, 0u);
    std::memset(buffer.Data(), 0xA5, size_t(buffer.Size()));  // the whole block is usable
  }
}

// Requests of 100 and 200 bytes both fall in class 0, so their blocks share one list.
TEST_F(ZTempBufferTest, TheMostRecentlyReturnedBlockOfAClassComesBackFirst) {
  ZTempBlock* first = ZTempBuffer::AcquireBlock(100);
  ZTempBlock* second = ZTempBuffer::AcquireBlock(200);
  ASSERT_NE(first, second);
  ZTempBuffer::ReleaseBlock(first);
  ZTempBuffer::ReleaseBlock(second);
  EXPECT_EQ(ZTempBuffer::FreeCount(0), 2);
  {
    ZTempBuffer again(1);
    EXPECT_EQ(again.Block(), second);
    EXPECT_EQ(ZTempBuffer::FreeCount(0), 1);
  }
  // The inner buffer returned its block at the end of its scope, which put it in front again.
  ZTempBuffer third(256);
  EXPECT_EQ(third.Block(), second);
}

TEST_F(ZTempBufferTest, ABlockReturnsToTheClassItWasMadeFor) {
  ZTempBlock* block;
  {
    ZTempBuffer buffer(3000);
    block = buffer.Block();
    buffer.Acquire(10);  // re-borrowing gives the first block back
    EXPECT_EQ(ZTempBuffer::FreeCount(2), 1);
  }
  // The buffer left the scope holding the 256-byte block from its second borrow, so that one is
  // now free as well.
  EXPECT_EQ(ZTempBuffer::FreeCount(0), 1);
  ZTempBuffer other(4096);
  EXPECT_EQ(other.Block(), block);
  EXPECT_EQ(other.Size(), 4096);
}

TEST_F(ZTempBufferTest, LargeBlocksAreReusedByFirstFitAndTheLargestIsGrown) {
  ZTempBlock* small = ZTempBuffer::AcquireBlock(70000);
  ZTempBlock* big = ZTempBuffer::AcquireBlock(100000);
  ZTempBuffer::ReleaseBlock(big);
  ZTempBuffer::ReleaseBlock(small);  // list order: 70,000 then 100,000

  // The 70,000-byte block in front is too small and is passed over.
  ZTempBlock* fit = ZTempBuffer::AcquireBlock(80000);
  EXPECT_EQ(fit, big);
  EXPECT_EQ(fit->size, 100000);

  // Only the 70,000-byte block is free now, so it is enlarged in place of allocating another; its
  // ZTempBlock stays the same while its data moves.
  ZTempBlock* grown = ZTempBuffer::AcquireBlock(200000);
  EXPECT_EQ(grown, small);
  EXPECT_EQ(grown->size, 200000);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(grown->data) % 32, 0u);
  std::memset(grown->data, 0, 200000);
  EXPECT_EQ(ZTempBuffer::FreeCount(-1), 0);

  ZTempBuffer::ReleaseBlock(fit);
  ZTempBuffer::ReleaseBlock(grown);
  // The 200,000-byte block was returned last and stands in front, so it is taken although 100,000
  // bytes would be a closer fit.
  ZTempBlock* reused = ZTempBuffer::AcquireBlock(65537);  // first fit from the front
  EXPECT_EQ(reused, grown);
  EXPECT_EQ(reused->size, 200000);
  ZTempBuffer::ReleaseBlock(reused);
}

TEST_F(ZTempBufferTest, SteadyStateMakesNoHeapCalls) {
  const int32_t sizes[] = {16, 1000, 4000, 16000, 60000, 100000};
  // One size per class plus a large one; each buffer goes back at once, leaving a free block on
  // all six lists.
  for (int32_t size : sizes) ZTempBuffer warm(size);
  ZAllocationCounter counter;
  for (int round = 0; round < 100; ++round) {
    for (int32_t size : sizes) {
      ZTempBuffer buffer(size);
      static_cast<char*>(buffer.Data())[0] = 1;
    }
  }
  EXPECT_EQ(counter.Count(), 0);
}

TEST_F(ZTempBufferTest, FreeingThePoolsLeavesBorrowedBlocksUsable) {
  ZTempBuffer kept(500);
  { ZTempBuffer returned(500); }
  FreeScratchBufferPools();
  EXPECT_EQ(ZTempBuffer::FreeCount(1), 0);
  // A 500-byte request belongs to class 1, so all 1,024 bytes may be written.
  std::memset(kept.Data(), 1, 1024);
  kept.Release();
  EXPECT_EQ(ZTempBuffer::FreeCount(1), 1);
}

TEST(ZTempBufferThreads, BlocksAreNeverLentToTwoBorrowersAtOnce) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 2000; ++i) {
        // Every third request is large, 70,000 to 76,000 bytes; the others, 100 to 2,099 bytes,
        // spread over classes 0 to 2.
        ZTempBuffer buffer((i % 3 == 0) ? 70000 + (i % 7) * 1000 : 100 + i % 2000);
        auto* bytes = static_cast<unsigned char*>(buffer.Data());
        // Each thread stamps its own number, so a block lent twice could show another thread's
        // value.
        std::memset(bytes, t, 64);
        for (int k = 0; k < 64; ++k) ASSERT_EQ(bytes[k], t);
      }
    });
  }
  for (std::thread& t : threads) t.join();
}

} // namespace

TEST_F(ZTempBufferTest, ReservedBlocksAreBorrowedWithoutAHeapCall) {
  // The later, smaller borrows need lower classes stocked too: a fifth of 3,000 is 600 bytes,
  // class 1, and a fifth of 200,000 is 40,000 bytes, class 4.
  const struct {
    int32_t bytes, count;
  } cases[] = {{3000, 2}, {200000, 2}, {65536, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    FreeScratchBufferPools();
    ZTempBuffer::Reserve(c.bytes, c.count);
    ZTempBuffer::Reserve(c.bytes, c.count);  // already there: nothing more
    EXPECT_EQ(ZTempBuffer::FreeCount(ZTempBuffer::SizeClassOf(c.bytes)), c.count);
    // Created before counting starts, as the vector itself allocates.
    std::vector<ZTempBuffer> held(size_t(c.count));
    ZAllocationCounter counter;
    for (ZTempBuffer& b : held) EXPECT_GE(b.Acquire(c.bytes)->size, c.bytes);
    // Smaller blocks too, as a shorter host block asks.
    for (ZTempBuffer& b : held) b.Acquire(c.bytes / 5);
    for (ZTempBuffer& b : held) b.Acquire(1);
    EXPECT_EQ(counter.Count(), 0);
  }
}
