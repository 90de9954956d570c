/*
 * Pins the order in which the pool hands out records, the point at which it starts another chunk,
 * and that threads working at once do not get the same record. The single-threaded tests compare
 * addresses, so they rest on slots being carved upwards at a fixed distance. Chunks of 256 bytes
 * bring a chunk change within a few calls.
 */
#include "library/core/variant/ZBufferPool.h"
#include "library/core/variant/ZRecordPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ZRecordPool, ReleasedRecordsComeBackLastInFirstOut) {
  ZRecordPool pool(24, 4096);
  void* a = pool.Allocate();
  void* b = pool.Allocate();
  void* c = pool.Allocate();
  EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 24);
  pool.Release(a);
  pool.Release(c);
  EXPECT_EQ(pool.Allocate(), c);
  EXPECT_EQ(pool.Allocate(), a);
  // Both released records are used up, so the pool goes back to carving: c was the third slot and
  // the fourth follows it.
  EXPECT_EQ(pool.Allocate(), static_cast<char*>(c) + 24);  // then fresh slots again
}

// A batch hands out what single calls would: the free list last in first out, then the
// chunk's fresh slots, then a new chunk. A chain given back comes out again from its first
// record on.
TEST(ZRecordPool, BatchesMatchSingleCallsAndChainsComeBackInOrder) {
  ZRecordPool pool(24, 256);  // 6 records a chunk
  char* first[4];
  for (char*& r : first) r = static_cast<char*>(pool.Allocate());
  pool.Release(first[1]);
  pool.Release(first[3]);
  char* got[9];
  // Nine records draw on three sources: the two released ones, slots 4 and 5 of the first chunk,
  // then five slots of a second chunk.
  pool.AllocateMany(reinterpret_cast<void**>(got), 9);
  EXPECT_EQ(got[0], first[3]);
  EXPECT_EQ(got[1], first[1]);
  EXPECT_EQ(got[2], first[0] + 4 * 24);
  EXPECT_EQ(got[3], first[0] + 5 * 24);
  EXPECT_EQ(pool.ChunkCount(), 2);
  for (int i = 5; i < 9; ++i) EXPECT_EQ(got[i], got[4] + (i - 4) * 24) << i;

  *reinterpret_cast<void**>(got[6]) = got[2];
  *reinterpret_cast<void**>(got[2]) = got[8];
  pool.ReleaseChain(got[6], got[8]);
  EXPECT_EQ(pool.Allocate(), got[6]);
  EXPECT_EQ(pool.Allocate(), got[2]);
  EXPECT_EQ(pool.Allocate(), got[8]);
  pool.ReleaseChain(nullptr, nullptr);  // nothing to give back
  // got[8] was the fifth of the six slots in the second chunk. The sixth comes next, so the empty
  // chain put nothing on the free list.
  EXPECT_EQ(pool.Allocate(), got[8] + 24);
}

TEST(ZRecordPool, ANewChunkStartsWhenNoWholeRecordFits) {
  ZRecordPool pool(24, 256);  // 96 header bytes, then room for 6 records and 16 bytes over
  ASSERT_EQ(pool.RecordsPerChunk(), 6);
  std::vector<char*> records;
  for (int i = 0; i < 6; ++i) records.push_back(static_cast<char*>(pool.Allocate()));
  EXPECT_EQ(pool.ChunkCount(), 1);
  char* seventh = static_cast<char*>(pool.Allocate());
  EXPECT_EQ(pool.ChunkCount(), 2);
  for (char* r : records) EXPECT_TRUE(seventh + 24 <= r || seventh >= r + 24);
  // Four header slots of 64 bytes already fill the 256-byte chunk.
  EXPECT_THROW(ZRecordPool(64, 256), std::invalid_argument);
}

TEST(ZRecordPool, BufferDescriptorsComeFromTheSharedPool) {
  ZBuffer* b = new (ZBufferPool::Allocate()) ZBuffer;
  b->Resize(100);
  b->~ZBuffer();
  ZBufferPool::Release(b);
  ZBuffer* again = ZBufferPool::Allocate();
  EXPECT_EQ(again, b);
  ZBufferPool::Release(again);
  EXPECT_EQ(ZBufferPool::Pool().RecordBytes(), int32_t(sizeof(ZBuffer)));
}

TEST(ZRecordPoolThreads, EightThreadsNeverShareARecord) {
  ZRecordPool pool(32, 4096);
  std::atomic<int> clashes{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      std::vector<unsigned char*> held;
      for (int i = 0; i < 3000; ++i) {
        if (held.size() < 20 && (i % 3 != 2)) {
          auto* r = static_cast<unsigned char*>(pool.Allocate());
          // A released record's first word holds the free-list link, so the thread's mark goes
          // into bytes 8 to 31 only.
          std::memset(r + 8, t, 24);
          held.push_back(r);
        } else if (!held.empty()) {
          unsigned char* r = held.back();
          held.pop_back();
          // Another thread holding the same record would have written its own number over these
          // bytes.
          for (int k = 8; k < 32; ++k) {
            if (r[k] != t) ++clashes;
          }
          pool.Release(r);
        }
      }
      for (unsigned char* r : held) pool.Release(r);
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(clashes.load(), 0);
}

} // namespace
