/*
 * Turns the guard's process-wide counters and record ring into results for one period of
 * observation. Reset stores the current readings as a baseline; the counting methods subtract it,
 * and Records starts from the record number it saved. Records copies entries that writers may be
 * replacing at the same time, drops those it cannot read whole, and symbolises the rest into
 * caller frames. Describe and Summary format these results as text. Without the guard, counts are
 * zero and the record list is empty.
 */
#include "library/platform/ZRealTimeWatch.h"

#include "library/platform/ZRealTimeGuardStore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef SORVELIN_RT_GUARD
#include "library/platform/ZSymbolizer.h"
#endif

namespace {

#ifdef SORVELIN_RT_GUARD
// Frames of the guard, the locks and the heap say nothing about where the caller is. Known
// by their files, and by their classes where no file is known (no line information).
constexpr const char* kInternalClasses[] = {
    "ZRealTimeGuard", "ZRealTimeWatch", "ZCriticalSection", "ZModuleLock", "ZSpinLock",      "ZReadWriteLock",
    "ZTryLock",       "ZScopedLock",    "ZEventLock",       "ZSemaphore",  "ZSemaphoreLock", "ZAllocationCounter",
    "ZMutex",         "ZSharedMutex",
};
// The same files' free functions: the guard's store, its heap hooks and the plain builds'
// heap functions.
constexpr const char* kInternalFunctions[] = {
    "zrtguard", "{anon}::OnGuardMalloc", "{anon}::OnGuardFree", "malloc", "calloc", "realloc", "free",
    "memalign", "aligned_alloc",         "posix_memalign",      "Counted", "Released",
};
// Wrappers that only guard a call: dropped wherever they stand.
constexpr const char* kWrapperFiles[] = {"ZException.h", "ZGuardReport.h", "ZVST3Guard.h"};
constexpr const char* kWrapperFunctions[] = {"ZGuard", "ZGuardVoid", "ZGuardReport", "ZGuardReportVoid", "ZVST3Guard"};

// The frame's source file is one of `files`: a name, or a stem for any extension.
template <size_t N>
bool InFiles(const ZSymbolizer::Frame& frame, const char* const (&files)[N]) {
  const size_t slash = frame.file.rfind('/');
  const std::string file = slash == std::string::npos ? frame.file : frame.file.substr(slash + 1);
  for (const char* f : files) {
    const size_t n = std::strlen(f);
    // After a matching prefix the name must end or continue with a dot, so "ZMutex" matches
    // ZMutex.h and ZMutex.cpp but not ZMutexPool.h. Entries that include an extension match by
    // equal length.
    if (file.compare(0, n, f) == 0 && (file.size() == n || file[n] == '.')) return true;
  }
  return false;
}

// The frame's function is one of `names` or lies inside one ("name::...").
template <size_t N>
bool Named(const ZSymbolizer::Frame& frame, const char* const (&names)[N]) {
  const std::string name = ZSymbolizer::QualifiedName(frame.function);
  for (const char* entry : names) {
    const size_t n = std::strlen(entry);
    // The prefix must be the whole name or be followed by "::", so "ZMutex" covers ZMutex::Lock
    // but "free" does not cover freeList.
    if (name.compare(0, n, entry) == 0 && (name.size() == n || name.compare(n, 2, "::") == 0)) return true;
  }
  return false;
}

bool Internal(const ZSymbolizer::Frame& frame) {
  return InFiles(frame, kInternalClasses) || Named(frame, kInternalClasses) || Named(frame, kInternalFunctions);
}

bool Wrapper(const ZSymbolizer::Frame& frame) { return InFiles(frame, kWrapperFiles) || Named(frame, kWrapperFunctions); }
#endif

} // namespace

ZRealTimeWatch::ZRealTimeWatch() { Reset(); }

void ZRealTimeWatch::Reset() {
#ifdef SORVELIN_RT_GUARD
  // The guard's counters only grow and are not cleared here, so several watches can overlap
  // without disturbing one another. The readings are taken one after another, not as one snapshot:
  // an event recorded meanwhile may fall before one baseline and after another.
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

// A dry block whose holder was in a marked scope is no fault. With 2 waits, 3 dry blocks under
// setup and 1 under kNone, the result is 3.
int64_t ZRealTimeWatch::Faults() const {
  int64_t n = 0;
  for (int k = 0; k < ZRealTimeGuard::kKinds; ++k)
    if (Kind(k) != Kind::kDryBlock) n += Count(Kind(k));
  return n + DryBlocks(Scope::kNone);
}

std::vector<ZRealTimeWatch::Record> ZRealTimeWatch::Records(uint32_t kinds, int frames) const {
  std::vector<Record> out;
#ifdef SORVELIN_RT_GUARD
  // The end is fixed here, so records added during the slow symbolising are left for a later call.
  const uint64_t end = zrtguard::nextRecord.load(std::memory_order_acquire);
  uint64_t from = firstRecord_;
  // Older entries have been overwritten. With a first record of 100 and an end of 5000, 4900
  // exceeds the ring's 4096, so reading starts at 904.
  if (end - from > uint64_t(zrtguard::kRecordRing)) from = end - zrtguard::kRecordRing;
  for (uint64_t n = from; n < end; ++n) {
    const zrtguard::StoredRecord& r = zrtguard::records[n % zrtguard::kRecordRing];
    constexpr auto kRelaxed = std::memory_order_relaxed;
    // This acquire load pairs with the writer's final release store: seeing n + 1 means the fields
    // of record n are visible.
    if (r.sequence.load(std::memory_order_acquire) != n + 1) continue;  // being written or overwritten
    if (!(kinds & Of(r.kind.load(kRelaxed)))) continue;
    Record record{r.kind.load(kRelaxed), r.scope.load(kRelaxed), r.thread.load(kRelaxed), r.entry.load(kRelaxed),
                  r.what.load(kRelaxed),  r.holder.load(kRelaxed), {},                      {}};
    void* pcs[zrtguard::kRecordFrames];
    const int frameCount = std::min(r.frameCount.load(kRelaxed), zrtguard::kRecordFrames);
    for (int f = 0; f < frameCount; ++f) pcs[f] = r.pcs[f].load(kRelaxed);
    // Keeps the field loads above from moving past the second sequence check. It pairs with the
    // writer's release fence after zeroing the sequence: if any field came from a newer record,
    // the check sees a changed number and the mixed copy is dropped.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (r.sequence.load(kRelaxed) != n + 1) continue;  // overwritten while read
    record.pcs.assign(pcs, pcs + frameCount);
    // Internal frames are skipped only until the first outside caller has been kept; further out
    // they stay in the list. Wrappers are dropped at any depth.
    bool outside = true;
    for (int f = 0; f < frameCount && int(record.frames.size()) < frames; ++f) {
      // A return address points after its call: the call itself is one byte back.
      for (const ZSymbolizer::Frame& frame : ZSymbolizer::Lookup(static_cast<char*>(pcs[f]) - 1)) {
        // One address can give several frames, as with inlined calls, so the limit is tested here
        // too.
        if (int(record.frames.size()) >= frames) break;
        if (!frame.Ours() || Wrapper(frame)) continue;
        if (outside && Internal(frame)) continue;
        outside = false;
        record.frames.push_back(frame.Text());
      }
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
  // The limit shortens only the text: every record is fetched, with up to six frames each, so that
  // the remainder can be counted.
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
  // With 25 records and a limit of 20, this adds "... and 5 more".
  if (size_t(shown) < records.size()) text += "... and " + std::to_string(records.size() - size_t(shown)) + " more\n";
  return text;
}

std::string ZRealTimeWatch::Summary() const {
  // Indexed by Kind, so the order must follow the enum. Dry blocks come last there and are skipped
  // before the lookup; a new kind needs its plural at the matching position.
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
    // Index 0 is kNone, the scope that counts as a fault, so it is printed even at zero; other
    // scopes appear only when they have dry blocks.
    if (n == 0 && s != 0) continue;
    text += std::string(any ? ", " : " ") + ZRealTimeGuard::ScopeName(Scope(s)) + " " + std::to_string(n);
    any = true;
  }
  return text;
}
