/*
 * Passes parameter calls on to a target that is looked up anew for each call. Forward does the
 * common work: it turns back re-entry on the same thread, takes the lock, marks the thread, then
 * finds the target and runs the call. The setters raise the proxy's own events after Forward has
 * returned, so outside its lock and mark.
 */
#include "plugin/modulation/ZParameterLink.h"

#include "library/core/sync/ZScopedLock.h"
#include "plugin/modulation/ZParameterList.h"
#include "plugin/modulation/ZTargetParameter.h"

namespace {

// A cheap per-thread mark: the address of a thread-local byte.
uintptr_t ThreadMark() {
  // The bytes of two running threads have different addresses and none is null, which leaves 0
  // free to mean no thread.
  thread_local char mark;
  return reinterpret_cast<uintptr_t>(&mark);
}

// Clears the forwarding mark however the forwarded call ends.
class ForwardingMark {
public:
  explicit ForwardingMark(std::atomic<uintptr_t>& flag) : flag_(flag) { flag_.store(ThreadMark(), std::memory_order_release); }
  ~ForwardingMark() { flag_.store(0, std::memory_order_release); }
  ForwardingMark(const ForwardingMark&) = delete;
  ForwardingMark& operator=(const ForwardingMark&) = delete;

private:
  std::atomic<uintptr_t>& flag_;
};

} // namespace

// `lock` must be the one that guards changes to the links of `list`, since Forward relies on it to
// keep the target alive during a call.
void ZParameterLink::Setup(ZParameterList* list, int32_t index, int32_t part, ZLockable* lock, const ZString& name) {
  list_ = list;
  index_ = index;
  part_ = part;
  lock_ = lock;
  SetDisplayName(name);
  // The links store their own values; the proxy is never stored.
  SetFlag(kStored, false);
}

template <class R, class F>
R ZParameterLink::Forward(R fallback, F&& call) const {
  // Tested before the lock is taken. A thread stores only its own mark, so a match means this call
  // is nested inside another one on the same proxy.
  if (forwarding_.load(std::memory_order_acquire) == ThreadMark()) return fallback;
  ZScopedLock hold(lock_);
  // Declared after the lock, so it is destroyed first: the mark is cleared while the lock is still
  // held and cannot wipe the mark of the next thread.
  ForwardingMark mark(forwarding_);
  ZParameterBase* target = GetTargetParameter();
  if (!target) return fallback;
  return call(*target);
}

void ZParameterLink::SetNormalized(double n) {
  const bool forwarded = Forward(false, [n](ZParameterBase& t) {
    t.SetNormalized(n);
    return true;
  });
  // True here means that a target took the number, not that the number changed.
  if (forwarded) NotifyChanged();
}

bool ZParameterLink::SetValueNormalized(double n) {
  const bool changed = Forward(false, [n](ZParameterBase& t) { return t.SetValueNormalized(n); });
  if (changed) PostChange();
  return changed;
}

bool ZParameterLink::SetNormalizedQuiet(double n) {
  const bool changed = Forward(false, [n](ZParameterBase& t) { return t.SetNormalizedQuiet(n); });
  // The proxy's own quiet change: its editor control hears of it later, nobody else.
  if (changed) PostChange();
  return changed;
}

double ZParameterLink::GetNormalized() const {
  return Forward(0.0, [](ZParameterBase& t) { return t.GetNormalized(); });
}

double ZParameterLink::GetAutomationValue() const {
  return Forward(0.0, [](ZParameterBase& t) { return t.GetAutomationValue(); });
}

void ZParameterLink::SyncProcessing() {
  Forward(false, [](ZParameterBase& t) {
    t.SyncProcessing();
    return true;
  });
}

void ZParameterLink::ResetPrevious() {
  Forward(false, [](ZParameterBase& t) {
    t.ResetPrevious();
    return true;
  });
}

double ZParameterLink::GetDefaultNormalized() const {
  return Forward(0.5, [](ZParameterBase& t) { return t.GetDefaultNormalized(); });
}

int32_t ZParameterLink::GetItemCount() const {
  return Forward(int32_t(0), [](ZParameterBase& t) { return t.GetItemCount(); });
}

void ZParameterLink::Clamp() {
  Forward(false, [](ZParameterBase& t) {
    t.Clamp();
    return true;
  });
}

ZString ZParameterLink::GetText() const {
  return Forward(ZString(), [](ZParameterBase& t) { return t.GetText(); });
}

ZString ZParameterLink::NormalizedToText(double n) const {
  return Forward(ZString(), [n](ZParameterBase& t) { return t.NormalizedToText(n); });
}

double ZParameterLink::TextToNormalized(const ZString& text) const {
  return Forward(0.0, [&text](ZParameterBase& t) { return t.TextToNormalized(text); });
}

// Takes no lock itself, and the result points into a link, so it stays valid only while the links
// cannot change.
ZParameterBase* ZParameterLinkTarget::GetTargetParameter() const {
  if (!list_) return nullptr;
  ZTargetParameter* link = list_->GetLink(index_);
  if (!link) return nullptr;
  switch (part_) {
    case kValue:
      return &link->Value;
    case kMaxValue:
      return &link->MaxValue;
    case kRange:
      return &link->Range;
    default:
      return nullptr;
  }
}
