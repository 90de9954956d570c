#include "modules/rotary/ZAngleIRCache.h"

#include "library/core/string/ZString.h"
#include "library/platform/ZMutex.h"
#include "modules/rotary/ZRotaryAngleLibrary.h"
#include "modules/rotary/ZRotaryIRData.h"

#include <bit>
#include <mutex>
#include <vector>

namespace {

struct Entry {
  const void* block;
  int32_t size;
  ZString prefix;
  uint64_t rate;  // the rate's bits: a set read for 44100.2 is not the one for 44100
  std::weak_ptr<const ZAngleIRSet> set;
  // The embedded library's sets are kept for the process: its block never changes, and a
  // host that opens and closes instances would read them again each time.
  std::shared_ptr<const ZAngleIRSet> kept;
};

struct Cache {
  ZMutex lock;
  std::vector<Entry> entries;
};

Cache& Shared() {
  static Cache cache;
  return cache;
}

} // namespace

std::shared_ptr<const ZAngleIRSet> ZAngleIRCache::Get(ZRotaryAngleLibrary& library, const ZString& prefix,
                                                      double rate) {
  Cache& cache = Shared();
  std::lock_guard<ZMutex> hold(cache.lock);
  const uint64_t bits = std::bit_cast<uint64_t>(rate);
  Entry* slot = nullptr;
  for (Entry& entry : cache.entries) {
    if (entry.block != library.Block() || entry.size != library.BlockSize() || entry.rate != bits ||
        !(entry.prefix == prefix))
      continue;
    if (std::shared_ptr<const ZAngleIRSet> live = entry.set.lock()) return live;
    slot = &entry;
    break;
  }
  auto set = std::make_shared<ZAngleIRSet>();
  set->Load(library.Index(), prefix, rate);
  if (!slot) {
    // Entries whose sets have gone make room first: the list stays as long as the sets in use.
    std::erase_if(cache.entries, [](const Entry& e) { return e.set.expired(); });
    cache.entries.push_back({library.Block(), library.BlockSize(), prefix, bits, {}, {}});
    slot = &cache.entries.back();
  }
  slot->set = set;
  if (library.Block() == ZRotaryIRData::kAngleLibrary) slot->kept = set;
  return set;
}

int32_t ZAngleIRCache::LiveCount() {
  Cache& cache = Shared();
  std::lock_guard<ZMutex> hold(cache.lock);
  int32_t live = 0;
  for (const Entry& entry : cache.entries) live += entry.set.expired() ? 0 : 1;
  return live;
}
