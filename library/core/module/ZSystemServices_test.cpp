/*
 * Checks the address-space functions in two ways, then the error text. With a RecordingMemory
 * installed, the tests compare the exact page ranges requested and can force a failure. Without
 * one, they use the current system layer and touch the memory itself, which shows that contents
 * survive a resize and that dropped pages come back as zeros. The caller has to remember the
 * current size, since VirtualMemoryResize works out its range from the old size it is given.
 */
#include "library/core/module/ZSystemServices.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/platform/ZVirtualMemory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Records the calls that reach the system layer, with 4096-byte pages, and fails on
// request; installs itself for its lifetime.
class RecordingMemory final : public ZVirtualMemory {
public:
  // previous_ is the last member, so calls and fail are already built when the recorder is
  // installed. Recorders must be destroyed in reverse order of creation, or an outdated one would
  // be put back.
  RecordingMemory() : previous_(Install(this)) {}
  ~RecordingMemory() override { Install(previous_); }

  size_t PageSize() override { return 4096; }
  void* Reserve(size_t bytes) override {
    calls.push_back("reserve " + std::to_string(bytes));
    // Any non-null address will do, because the tests using the recorder never access memory
    // through it.
    return &dummy_;
  }
  bool Commit(void*, size_t offset, size_t bytes) override { return Record("commit", offset, bytes); }
  bool Decommit(void*, size_t offset, size_t bytes) override { return Record("decommit", offset, bytes); }
  void Release(void*) override { calls.push_back("release"); }

  std::vector<std::string> calls;
  bool fail = false;

private:
  bool Record(const char* what, size_t offset, size_t bytes) {
    calls.push_back(std::string(what) + " " + std::to_string(offset) + " " + std::to_string(bytes));
    // The exception text is built from errno, so a simulated failure has to set it as a real one
    // would.
    if (fail) errno = ENOMEM;
    return !fail;
  }
  char dummy_ = 0;
  ZVirtualMemory* previous_;
};

TEST(ZSystemServices, ReserveOfNothingDoesNotAskTheSystem) {
  RecordingMemory memory;
  EXPECT_EQ(VirtualMemoryReserve(0), nullptr);
  EXPECT_EQ(VirtualMemoryReserve(-5), nullptr);
  VirtualMemoryFree(nullptr);
  EXPECT_TRUE(memory.calls.empty());
  EXPECT_NE(VirtualMemoryReserve(1), nullptr);
  // INT32_MAX rounds up to 2147483648, one more than int32_t can hold, so the rounding must be
  // done in size_t.
  EXPECT_NE(VirtualMemoryReserve(INT32_MAX), nullptr);
  EXPECT_EQ(memory.calls, (std::vector<std::string>{"reserve 4096", "reserve 2147483648"}));
}

TEST(ZSystemServices, ResizeWorksOnWholePages) {
  // Both sizes are rounded up before they are compared. 5000 -> 100 is 8192 -> 4096 bytes, so 4096
  // bytes are dropped at offset 4096; 1 -> 12289 is 4096 -> 16384, so 12288 are added; 1 -> 4096
  // stays on one page and makes no call.
  struct Case {
    int32_t from, to;
    const char* call;  // null: the system is not asked
  } cases[] = {
      {0, 1, "commit 0 4096"},        {1, 4096, nullptr},           {5000, 100, "decommit 4096 4096"},
      {4096, 4097, "commit 4096 4096"}, {0, 0, nullptr},            {8192, 0, "decommit 0 8192"},
      {-3, 10, "commit 0 4096"},      {100, -1, "decommit 0 4096"}, {1, 12289, "commit 4096 12288"},
  };
  for (const Case& c : cases) {
    RecordingMemory memory;
    char base = 0;
    VirtualMemoryResize(&base, c.from, c.to);
    std::vector<std::string> expected;
    if (c.call) expected.push_back(c.call);
    EXPECT_EQ(memory.calls, expected) << c.from << " -> " << c.to;
  }
}

TEST(ZSystemServices, ResizeFailureThrowsWithTheSystemText) {
  RecordingMemory memory;
  memory.fail = true;
  char base = 0;
  try {
    VirtualMemoryResize(&base, 0, 10);
    FAIL() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), ZString("Error reallocating virtual memory: Cannot allocate memory"));
    EXPECT_TRUE(e.GetContext().IsEmpty());
    EXPECT_EQ(e.GetCode(), 0);
  }
}

TEST(ZSystemServices, CommittedPagesAreUsableAndDecommittedOnesComeBackZero) {
  const int32_t page = int32_t(ZVirtualMemory::Current().PageSize());
  char* base = static_cast<char*>(VirtualMemoryReserve(8 * page));
  ASSERT_NE(base, nullptr);
  VirtualMemoryResize(base, 0, 1);
  base[0] = 'a';
  // One byte was asked for, but the whole page is committed, so its last byte is writable too.
  base[page - 1] = 'b';
  EXPECT_EQ(base[0], 'a');

  // The old size of 1 stands for one full page, so only the second and third pages are added.
  VirtualMemoryResize(base, 1, 3 * page);
  std::memset(base + page, 0x5A, size_t(2 * page));
  // page + 1 bytes still need two pages.
  VirtualMemoryResize(base, 3 * page, page + 1);  // drops the third page only
  EXPECT_EQ(base[page + 7], 0x5A);
  VirtualMemoryResize(base, page + 1, 3 * page);
  EXPECT_EQ(base[0], 'a');
  EXPECT_EQ(base[page - 1], 'b');
  EXPECT_EQ(base[page + 7], 0x5A);
  // The third page held 0x5A before it was dropped; zeros show that it was really given back.
  for (int32_t i = 2 * page; i < 3 * page; ++i) ASSERT_EQ(base[i], 0) << i;
  VirtualMemoryFree(base);
}

TEST(ZSystemServices, GrowingPastTheReservationFailsAndKeepsTheCommittedPart) {
  const int32_t page = int32_t(ZVirtualMemory::Current().PageSize());
  char* base = static_cast<char*>(VirtualMemoryReserve(2 * page));
  ASSERT_NE(base, nullptr);
  VirtualMemoryResize(base, 0, page);
  base[5] = 7;
  EXPECT_THROW(VirtualMemoryResize(base, page, 3 * page), ZException);
  EXPECT_EQ(base[5], 7);
  // The failed call left one page committed, so page is still the right old size to pass.
  VirtualMemoryResize(base, page, 2 * page);  // inside the reservation it still works
  base[page + 5] = 8;
  VirtualMemoryFree(base);
}

TEST(ZSystemServices, LastErrorDescription) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {ENOENT, "No such file or directory"},
      {EACCES, "Permission denied"},
      {0, "No error description available."},
      {99999, "No error description available."},
  };
  for (const Case& c : cases) {
    // Set directly before the call, since other library calls may change errno.
    errno = c.code;
    EXPECT_EQ(GetLastErrorDescription(), ZString(c.text)) << c.code;
  }
  // The error of a real failed call.
  ASSERT_EQ(open("/nonexistent-folder/file", O_RDONLY), -1);
  EXPECT_EQ(GetLastErrorDescription(), ZString("No such file or directory"));
}

TEST(ZSystemServicesThreads, ReservationsOnManyThreadsStayApart) {
  const int32_t page = int32_t(ZVirtualMemory::Current().PageSize());
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    // Each thread counts into its own element and the vector is read only after the joins, so no
    // lock is needed.
    threads.emplace_back([t, page, &failures] {
      for (int round = 0; round < 50; ++round) {
        char* base = static_cast<char*>(VirtualMemoryReserve(4 * page));
        if (!base) { ++failures[size_t(t)]; continue; }
        VirtualMemoryResize(base, 0, 4 * page);
        std::memset(base, t + 1, size_t(4 * page));
        // Another thread's fill value here would mean that two reservations overlap. One byte in
        // 512 is enough to touch each page.
        for (int32_t i = 0; i < 4 * page; i += 512) {
          if (base[i] != t + 1) ++failures[size_t(t)];
        }
        VirtualMemoryResize(base, 4 * page, 0);
        VirtualMemoryFree(base);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
