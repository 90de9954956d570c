/*
 * Tests the refusals of the system implementation: ranges that leave a reservation, unaligned
 * offsets, foreign mappings and sizes that are not whole pages. It calls System directly, so an
 * installed replacement has no influence.
 */
#include "library/platform/ZVirtualMemory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/mman.h>

namespace {

TEST(ZVirtualMemory, RangesOutsideAReservationAreRefused) {
  ZVirtualMemory& vm = ZVirtualMemory::System();
  const size_t page = vm.PageSize();
  void* reserved = vm.Reserve(2 * page);
  ASSERT_NE(reserved, nullptr);

  errno = 0;
  // Two pages are reserved and the range starts at the second, so one page remains where two are
  // asked for.
  EXPECT_FALSE(vm.Commit(reserved, page, 2 * page));  // runs past the end
  EXPECT_EQ(errno, ENOMEM);
  EXPECT_FALSE(vm.Decommit(reserved, 0, 3 * page));
  EXPECT_EQ(errno, ENOMEM);
  EXPECT_FALSE(vm.Commit(reserved, 1, page));  // not on a page
  EXPECT_EQ(errno, EINVAL);

  // Memory that was not reserved here is never touched, whoever mapped it.
  void* other = mmap(nullptr, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(other, MAP_FAILED);
  EXPECT_FALSE(vm.Commit(other, 0, page));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_FALSE(vm.Decommit(other, 0, page));
  vm.Release(other);
  // Reading the byte would fault if Release had unmapped a base it does not know.
  EXPECT_EQ(static_cast<char*>(other)[0], 0);  // still mapped
  munmap(other, page);

  EXPECT_TRUE(vm.Commit(reserved, page, page));
  vm.Release(reserved);
}

TEST(ZVirtualMemory, ReserveNeedsWholePages) {
  ZVirtualMemory& vm = ZVirtualMemory::System();
  EXPECT_EQ(vm.Reserve(0), nullptr);
  EXPECT_EQ(vm.Reserve(vm.PageSize() + 1), nullptr);
}

} // namespace
