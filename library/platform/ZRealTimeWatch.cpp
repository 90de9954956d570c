#include "library/platform/ZRealTimeWatch.h"

#include "library/platform/ZRealTimeGuardStore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <unordered_map>

#ifdef SORVELIN_RT_GUARD
// The sanitizer runtimes symbolise with file and line; plain builds fall back to dladdr.
extern "C" void __sanitizer_symbolize_pc(void* pc, const char* format, char* out, size_t size) __attribute__((weak));
#endif

namespace {

#ifdef SORVELIN_RT_GUARD
// Frames of the guard, the locks and the heap say nothing about where the caller is.
constexpr const char* kInternalFiles[] = {
    "/ZRealTimeGuard.", "/ZRealTimeWatch.", "/ZCriticalSection.", "/ZModuleLock.", "/ZSpinLock.", "/ZReadWriteLock.",
    "/ZTryLock.",       "/ZScopedLock.",    "/ZEventLock.",       "/ZSemaphore.",  "/ZSemaphoreLock.",
    "/ZAllocationCounter.", "/ZMutex.",
};
// Wrappers that only guard a call: dropped wherever they stand.
constexpr const char* kWrapperFiles[] = {"/ZException.h", "/ZGuardReport.h", "/ZVST3Guard.h"};
constexpr const char* kSourceFolders[] = {"/library/", "/plugin/", "/modules/", "/product/", "/tools/"};

// "function path:line", with the path from the repository's top folder on; empty when
// the frame lies outside the repository's sources.
std::string Symbolise(void* pc) {
  char text[1024] = {};
  // A return address points after its call: the call's own line is one byte back.
  void* at = static_cast<char*>(pc) - 1;
  if (__sanitizer_symbolize_pc) {
    __sanitizer_symbolize_pc(at, "%f|%s:%l", text, sizeof(text));
  } else {
    Dl_info info{};
    if (dladdr(at, &info) && info.dli_sname) std::snprintf(text, sizeof(text), "%s|", info.dli_sname);
  }
  std::string s(text);
  const size_t bar = s.find('|');
  if (bar == std::string::npos) return std::string();
  std::string function = s.substr(0, bar);
  std::string place = s.substr(bar + 1);
  size_t from = std::string::npos;
  for (const char* folder : kSourceFolders) from = std::min(from, place.find(folder));
  if (from == std::string::npos) return std::string();
  place = place.substr(from + 1);
  return function + " " + place;
}

template <size_t N>
bool InFiles(const std::string& frame, const char* const (&files)[N]) {
  for (const char* name : files) {
    const size_t at = frame.rfind(name);
    // The file part, not a caller's function that merely mentions the class.
    if (at != std::string::npos && at > frame.rfind(' ')) return true;
  }
  return false;
}

// Symbolising starts a symbolizer and reads debug information: each address once.
const std::string& SymboliseCached(void* pc) {
  // Read on test threads only: the guard need not watch its own cache.
  static std::mutex lock;
  static std::unordered_map<void*, std::string>* cache = new std::unordered_map<void*, std::string>;
  std::lock_guard<std::mutex> hold(lock);
  auto it = cache->find(pc);
  if (it == cache->end()) it = cache->emplace(pc, Symbolise(pc)).first;
  return it->second;
}
#endif

} // namespace

ZRealTimeWatch::ZRealTimeWatch() { Reset(); }

void ZRealTimeWatch::Reset() {
#ifdef SORVELIN_RT_GUARD
  for (int k = 0; k < ZRealTimeGuard::kKinds; ++k) counts_[k] = zrtguard::counts[k].load(std::memory_order_acquire);
  for (int s = 0; s < ZRealTimeGuard::kScopes; ++s) dry_[s] = zrtguard::dryBlocks[s].load(std::memory_order_acquire);
  firstRecord_ = zrtguard::nextRecord.load(std::memory_order_acquire);
#endif
}

int64_t ZRealTimeWatch::Count(Kind kind) const {
#ifdef SORVELIN_RT_GUARD
  return zrtguard::counts[int(kind)].load(std::memory_order_acquire) - counts_[int(kind)];
#else
  (void)kind;
  return 0;
#endif
}

int64_t ZRealTimeWatch::DryBlocks(Scope holderScope) const {
#ifdef SORVELIN_RT_GUARD
  return zrtguard::dryBlocks[int(holderScope)].load(std::memory_order_acquire) - dry_[int(holderScope)];
#else
  (void)holderScope;
  return 0;
#endif
}

int64_t ZRealTimeWatch::Faults() const {
  int64_t n = 0;
  for (int k = 0; k < ZRealTimeGuard::kKinds; ++k)
    if (Kind(k) != Kind::kDryBlock) n += Count(Kind(k));
  return n + DryBlocks(Scope::kNone);
}

std::vector<ZRealTimeWatch::Record> ZRealTimeWatch::Records(uint32_t kinds, int frames) const {
  std::vector<Record> out;
#ifdef SORVELIN_RT_GUARD
  const uint64_t end = zrtguard::nextRecord.load(std::memory_order_acquire);
  uint64_t from = firstRecord_;
  if (end - from > uint64_t(zrtguard::kRecordRing)) from = end - zrtguard::kRecordRing;
  for (uint64_t n = from; n < end; ++n) {
    const zrtguard::StoredRecord& r = zrtguard::records[n % zrtguard::kRecordRing];
    constexpr auto kRelaxed = std::memory_order_relaxed;
    if (r.sequence.load(std::memory_order_acquire) != n + 1) continue;  // being written or overwritten
    if (!(kinds & Of(r.kind.load(kRelaxed)))) continue;
    Record record{r.kind.load(kRelaxed), r.scope.load(kRelaxed), r.thread.load(kRelaxed), r.entry.load(kRelaxed),
                  r.what.load(kRelaxed),  r.holder.load(kRelaxed), {},                      {}};
    void* pcs[zrtguard::kRecordFrames];
    const int frameCount = std::min(r.frameCount.load(kRelaxed), zrtguard::kRecordFrames);
    for (int f = 0; f < frameCount; ++f) pcs[f] = r.pcs[f].load(kRelaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (r.sequence.load(kRelaxed) != n + 1) continue;  // overwritten while read
    record.pcs.assign(pcs, pcs + frameCount);
    bool outside = true;
    for (int f = 0; f < frameCount && int(record.frames.size()) < frames; ++f) {
      const std::string& frame = SymboliseCached(pcs[f]);
      if (frame.empty() || InFiles(frame, kWrapperFiles)) continue;
      if (outside && InFiles(frame, kInternalFiles)) continue;
      outside = false;
      record.frames.push_back(frame);
    }
    out.push_back(std::move(record));
  }
#else
  (void)kinds;
  (void)frames;
#endif
  return out;
}

std::string ZRealTimeWatch::Describe(int limit) const {
  const std::vector<Record> records = Records(kAllKinds, 6);
  std::string text;
  int shown = 0;
  for (const Record& r : records) {
    if (shown == limit) break;
    ++shown;
    char head[256];
    std::snprintf(head, sizeof(head), "%s on thread %u", ZRealTimeGuard::KindName(r.kind), r.thread);
    text += head;
    if (r.entry) text += std::string(" in ") + r.entry;
    if (r.kind == Kind::kDryBlock)
      text += std::string(", busy lock held by thread ") + std::to_string(r.holder) + " in " +
              ZRealTimeGuard::ScopeName(r.scope);
    else if (r.scope != Scope::kNone) text += std::string(", scope ") + ZRealTimeGuard::ScopeName(r.scope);
    if (r.what) text += std::string(", ") + r.what;
    text += ":";
    for (size_t f = 0; f < r.frames.size(); ++f) text += (f == 0 ? " " : " <- ") + r.frames[f];
    text += "\n";
  }
  if (size_t(shown) < records.size()) text += "... and " + std::to_string(records.size() - size_t(shown)) + " more\n";
  return text;
}

std::string ZRealTimeWatch::Summary() const {
  static constexpr const char* kPlurals[] = {"waits", "retries", "allocations", "frees", "off-thread acquisitions"};
  std::string text;
  for (int k = 0; k < ZRealTimeGuard::kKinds; ++k) {
    if (Kind(k) == Kind::kDryBlock) continue;
    text += std::string(k ? ", " : "") + kPlurals[k] + " " + std::to_string(Count(Kind(k)));
  }
  text += "; dry blocks:";
  bool any = false;
  for (int s = 0; s < ZRealTimeGuard::kScopes; ++s) {
    const int64_t n = DryBlocks(Scope(s));
    if (n == 0 && s != 0) continue;
    text += std::string(any ? ", " : " ") + ZRealTimeGuard::ScopeName(Scope(s)) + " " + std::to_string(n);
    any = true;
  }
  return text;
}
