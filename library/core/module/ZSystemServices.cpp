#include "library/core/module/ZSystemServices.h"

#include "library/core/string/ZException.h"
#include "library/platform/ZSystemError.h"
#include "library/platform/ZVirtualMemory.h"

#include <thread>

namespace {

// Whole pages covering `size` bytes; sizes up to INT32_MAX cannot overflow in 64 bits.
size_t RoundToPages(int32_t size, size_t page) {
  if (size <= 0) return 0;
  return (size_t(size) + page - 1) / page * page;
}

} // namespace

void* VirtualMemoryReserve(int32_t size) {
  if (size <= 0) return nullptr;
  ZVirtualMemory& memory = ZVirtualMemory::Current();
  return memory.Reserve(RoundToPages(size, memory.PageSize()));
}

void VirtualMemoryResize(void* base, int32_t oldSize, int32_t newSize) {
  ZVirtualMemory& memory = ZVirtualMemory::Current();
  size_t page = memory.PageSize();
  size_t from = RoundToPages(oldSize, page);
  size_t to = RoundToPages(newSize, page);
  if (from == to) return;
  bool done = to > from ? memory.Commit(base, from, to - from) : memory.Decommit(base, to, from - to);
  if (done) return;
  ZString message("Error reallocating virtual memory: ");
  message.Append(GetLastErrorDescription());
  throw ZException(message);
}

void VirtualMemoryFree(void* base) {
  if (base) ZVirtualMemory::Current().Release(base);
}

ZString GetLastErrorDescription() {
  int code = ZSystemError::LastCode();
  std::u16string text = ZSystemError::Text(code);
  if (text.empty()) return ZString("No error description available.");
  return ZString(text.data(), int32_t(text.size()));
}

int32_t GetHardwareThreadCount() {
  // Read once: the library reads it from system files each time, and every convolution
  // engine a plug-in instance makes asks.
  static const int32_t count = int32_t(std::thread::hardware_concurrency());
  return count;
}
