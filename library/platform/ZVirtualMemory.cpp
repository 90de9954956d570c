/*
 * Reserves address space as inaccessible mappings and opens or closes pages inside them on
 * request. A mutex-guarded table of base addresses and sizes decides which ranges may be touched:
 * Reserve adds an entry, Commit and Decommit check against it, and Release removes it. Callers
 * reach an implementation through one atomic pointer, where null stands for the system one.
 */
#include "library/platform/ZVirtualMemory.h"

#include "library/platform/ZMutex.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace {

class SystemVirtualMemory final : public ZVirtualMemory {
public:
  size_t PageSize() override {
    static const size_t size = [] {
      long value = sysconf(_SC_PAGESIZE);
      return value > 0 ? size_t(value) : size_t(4096);
    }();
    return size;
  }

  void* Reserve(size_t bytes) override {
    if (bytes == 0 || bytes % PageSize() != 0) {
      errno = EINVAL;
      return nullptr;
    }
    void* base = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    std::lock_guard<ZMutex> lock(mutex_);
    reservations_[uintptr_t(base)] = bytes;
    return base;
  }

  bool Commit(void* base, size_t offset, size_t bytes) override {
    if (!CheckRange(base, offset, bytes)) return false;
    // Tested after the range check, so an empty commit still fails for an unknown base or an
    // unaligned offset.
    if (bytes == 0) return true;
    return mprotect(static_cast<char*>(base) + offset, bytes, PROT_READ | PROT_WRITE) == 0;
  }

  bool Decommit(void* base, size_t offset, size_t bytes) override {
    if (!CheckRange(base, offset, bytes)) return false;
    if (bytes == 0) return true;
    // A fresh inaccessible mapping over the range drops the pages and their contents in
    // one step; on failure the old pages stay as they were.
    void* at = mmap(static_cast<char*>(base) + offset, bytes, PROT_NONE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
    return at != MAP_FAILED;
  }

  void Release(void* base) override {
    if (!base) return;
    size_t bytes;
    {
      std::lock_guard<ZMutex> lock(mutex_);
      auto it = reservations_.find(uintptr_t(base));
      if (it == reservations_.end()) return;
      bytes = it->second;
      // The entry goes before the unmapping: once unmapped, the address could be handed to another
      // thread's Reserve, whose new entry would then be erased here.
      reservations_.erase(it);
    }
    munmap(base, bytes);
  }

private:
  // True when the range lies inside one of our reservations and starts on a page.
  bool CheckRange(void* base, size_t offset, size_t bytes) {
    std::lock_guard<ZMutex> lock(mutex_);
    auto it = reservations_.find(uintptr_t(base));
    if (it == reservations_.end() || offset % PageSize() != 0) {
      errno = EINVAL;
      return false;
    }
    // Comparing with the remaining space avoids offset + bytes, which could wrap around. With 8192
    // bytes reserved and offset 4096, at most 4096 more pass.
    if (offset > it->second || bytes > it->second - offset) {
      errno = ENOMEM;
      return false;
    }
    return true;
  }

  ZMutex mutex_;
  std::map<uintptr_t, size_t> reservations_;
};

std::atomic<ZVirtualMemory*> g_installed{nullptr};

} // namespace

ZVirtualMemory& ZVirtualMemory::System() {
  static SystemVirtualMemory system;
  return system;
}

ZVirtualMemory& ZVirtualMemory::Current() {
  // Acquire pairs with the exchange in Install, so a reader that sees the pointer also sees the
  // object's construction.
  ZVirtualMemory* memory = g_installed.load(std::memory_order_acquire);
  return memory ? *memory : System();
}

ZVirtualMemory* ZVirtualMemory::Install(ZVirtualMemory* memory) {
  return g_installed.exchange(memory, std::memory_order_acq_rel);
}
