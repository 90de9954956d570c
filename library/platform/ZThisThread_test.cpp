/*
 * Checks that thread ids are non-zero, repeat within a thread and differ between threads.
 */
#include "library/platform/ZThisThread.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

TEST(ZThisThreadThreads, IdsAreNonZeroStableAndDistinct) {
  uint32_t main = ZThisThread::Id();
  EXPECT_NE(main, 0u);
  EXPECT_EQ(ZThisThread::Id(), main);
  std::vector<uint32_t> ids(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < ids.size(); ++i) {
    // Each thread writes its own element, so no lock is needed; the joins make the values
    // readable.
    threads.emplace_back([&ids, i] { ids[i] = ZThisThread::Id(); });
  }
  for (auto& t : threads) t.join();
  std::set<uint32_t> distinct(ids.begin(), ids.end());
  distinct.insert(main);
  EXPECT_EQ(distinct.size(), 5u);
  EXPECT_EQ(distinct.count(0u), 0u);
}

} // namespace
