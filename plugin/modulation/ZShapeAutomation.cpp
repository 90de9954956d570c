/*
 * Offers the points of a curve as parameters, four items to a point: index / 4 is the point and
 * index % 4 its property. An item holds only its owner and index and forwards its calls. The curve
 * keeps its points and a Snapshot of them: SetNormalized writes the Snapshot alone, while
 * SetValueNormalized writes the point and then normally refreshes the Snapshot. RefreshCache and
 * OnPointsChanged also copy points over the Snapshot, replacing what automation left there.
 * Writers hold the curve's lock exclusively, and a step of the stamp tells evaluators that the
 * Snapshot moved.
 */
#include "plugin/modulation/ZShapeAutomation.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZValueTexts.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZLockable.h"
#include "library/modulation/ZPointArray.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/modulation/ZSignalGenerator.h"

#include <algorithm>
#include <cmath>

namespace {

// Smallest X distance WriteProperty leaves between a moved point and its neighbour, so the two do
// not share one X.
constexpr double kMinGap = 1e-10;

// Holds the curve's lock (none for a curve without one). A try that fails holds nothing.
class CurveLock {
public:
  // With wait false the lock may be refused, so the caller must ask Held() before touching the
  // curve.
  CurveLock(ZLockable* lock, bool wait, bool exclusive) : exclusive_(exclusive) {
    if (!lock) {
      held_ = true;
      return;
    }
    if (lock->Lock(wait, exclusive, false)) {
      // Kept only after success, so the destructor unlocks nothing it did not take.
      lock_ = lock;
      held_ = true;
    }
  }
  ~CurveLock() {
    if (lock_) lock_->Unlock(exclusive_);
  }
  CurveLock(const CurveLock&) = delete;
  CurveLock& operator=(const CurveLock&) = delete;
  bool Held() const { return held_; }

private:
  ZLockable* lock_ = nullptr;
  bool exclusive_;
  bool held_ = false;
};

// Position of value between low and high: 3 in -1..7 gives 4 / 8 = 0.5. An empty span gives 0
// instead of a division by zero.
double Fraction(double value, double low, double high) {
  const double span = high - low;
  if (!(span != 0.0)) return 0.0;
  return std::clamp((value - low) / span, 0.0, 1.0);
}

} // namespace

// ---- ZShapeAutomationItem -----------------------------------------------------------

ZShapeAutomationItem::ZShapeAutomationItem(ZShapeAutomation* owner, int32_t index) : owner_(owner), index_(index) {
  // The curve stores the points; the item has nothing of its own to store.
  SetFlag(kStored, false);
}

int32_t ZShapeAutomationItem::GetType() const { return owner_->GetItemKind(index_); }

void ZShapeAutomationItem::SetNormalized(double n) {
  owner_->SetCachedNormalized(index_, n);
  // Sent even when a busy curve dropped the value.
  NotifyChanged();
}

bool ZShapeAutomationItem::SetValueNormalized(double n) {
  const bool set = owner_->SetPointNormalized(index_, n);
  PostChange();
  return set;
}

double ZShapeAutomationItem::GetNormalized() const { return owner_->GetCachedNormalized(index_); }

// Reads the curve's point, whereas GetNormalized reads the Snapshot, so the two can differ after
// automation until the Snapshot is refreshed.
double ZShapeAutomationItem::GetAutomationValue() const { return owner_->GetPointNormalized(index_); }

void ZShapeAutomationItem::SyncProcessing() { owner_->RefreshCache(index_); }

ZString ZShapeAutomationItem::GetDisplayName(bool) const { return owner_->GetItemName(index_); }

ZString ZShapeAutomationItem::GetText() const { return owner_->GetItemText(index_); }

ZString ZShapeAutomationItem::NormalizedToText(double n) const { return owner_->FormatItemValue(index_, n); }

double ZShapeAutomationItem::TextToNormalized(const ZString& text) const {
  return owner_->ParseItemValue(index_, text);
}

// ---- ZShapeAutomation ---------------------------------------------------------------

ZShapeAutomation::~ZShapeAutomation() {
  Name = ZString();
  // The items point back at this object, so they go while it is still whole.
  items_.clear();
  DetachAllEvents();
}

void ZShapeAutomation::Setup(ZAudioPluginBase* owner, ZPointArray* curve, const ZString& name, bool joinProviders) {
  owner_ = owner;
  curve_ = curve;
  Name = name;
  if (curve_) curve_->PointsChanged.Subscribe(this, &ZShapeAutomation::OnPointsChanged);
  if (joinProviders && owner_) owner_->ParameterProviders(0).Append(this);
  // Comes last because it needs the curve. It also reads MaxPoints, OrderNumber, Published and
  // HostVisiblePoints, and items that already exist do not follow later changes of these.
  Rebuild();
}

bool ZShapeAutomation::IsActive() const {
  // A nonzero acm activates the items even when the curve is not Assignable.
  return (curve_ && curve_->Assignable) || ZPluginProcessFlags::Get().acm.load() != 0;
}

// Returns false only when inactive with nothing to remove; true covers items removed, created or
// simply kept.
bool ZShapeAutomation::Rebuild() {
  if (!IsActive()) {
    if (items_.empty()) return false;
    items_.clear();
    items_.shrink_to_fit();
    return true;
  }
  // Existing items stay as they are, since RegisterParameters hands out their raw pointers.
  if (!items_.empty()) return true;
  // Made for MaxPoints, not for the points the curve has now, so the accessors must check the
  // index against Count() themselves.
  const int32_t count = 4 * std::max(MaxPoints, 0);
  items_.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    auto item = std::make_unique<ZShapeAutomationItem>(this, i);
    item->SetOrderNumber(OrderNumber);
    // With HostVisiblePoints 3, items 0 to 11 can be exposed and the rest stay hidden.
    item->SetFlag(ZParameterBase::kHostExposed, Published && i < 4 * HostVisiblePoints);
    items_.push_back(std::move(item));
  }
  return true;
}

void ZShapeAutomation::RegisterParameters(ZAudioPluginBase& plugin) {
  if (curve_) curve_->EnvelopeFlags = uint8_t(curve_->EnvelopeFlags | kPublishedFlag);
  for (auto& item : items_) plugin.AddParameter(item.get(), Name);
}

bool ZShapeAutomation::IsAnyTargeted(ZAudioPlugin* top) {
  // Stricter than IsActive: items that exist only because of acm do not count here.
  if (!curve_ || !curve_->Assignable || !top) return false;
  for (auto& item : items_)
    if (top->IsParameterControlled(item.get())) return true;
  return false;
}

int32_t ZShapeAutomation::GetItemKind(int32_t) const { return 1; }

void ZShapeAutomation::WriteProperty(ZEnvelopePoint& target, int32_t p, int32_t property, double n) const {
  // Flags and neighbours come from the curve's own points even when target is a Snapshot entry.
  // The caller must hold the lock and have checked p against Count().
  const uint8_t flags = (*curve_)[p].Flags;
  // A position that is no number would carry NaN into the curve; one outside 0..1 would
  // put an end point outside the curve's range.
  if ((flags & kLockedPoint) || std::isnan(n)) return;
  n = std::clamp(n, 0.0, 1.0);
  switch (property) {
  case kX: {
    if (flags & kFixedX) return;
    // In a range of 0..4, n = 0.75 gives X = 3; if the next point lies at 2, the result is 2 -
    // 1e-10, which keeps the points in order.
    double x = curve_->MinX + (curve_->MaxX - curve_->MinX) * n;
    if (p > 0) x = std::max(x, (*curve_)[p - 1].X + kMinGap);
    if (p + 1 < curve_->Count()) x = std::min(x, (*curve_)[p + 1].X - kMinGap);
    target.X = x;
    return;
  }
  case kY:
    if (flags & kFixedY) return;
    target.Y = curve_->MinY + (curve_->MaxY - curve_->MinY) * n;
    return;
  case kCurvature:
    // Maps 0..1 to -1..1, so 0.25 becomes -0.5; ReadProperty turns that back into 0.25.
    target.Curvature = 2.0 * n - 1.0;
    return;
  default:
    // One number drives both smoothness fields, and ReadProperty reports only the first.
    target.SmoothX1 = n;
    target.SmoothX2 = n;
    return;
  }
}

double ZShapeAutomation::ReadProperty(const ZEnvelopePoint& source, int32_t property) const {
  switch (property) {
  case kX: return Fraction(source.X, curve_->MinX, curve_->MaxX);
  case kY: return Fraction(source.Y, curve_->MinY, curve_->MaxY);
  case kCurvature: return source.Curvature * 0.5 + 0.5;
  default: return source.SmoothX1;
  }
}

// The caller holds the lock exclusively. Entries from Count() upwards keep their old content, and
// points from kCachedPoints upwards are not cached.
void ZShapeAutomation::CopyPointsToCache() {
  const int32_t n = std::min(curve_->Count(), kCachedPoints);
  for (int32_t i = 0; i < n; ++i) curve_->Snapshot[i] = (*curve_)[i];
}

void ZShapeAutomation::SetCachedNormalized(int32_t index, double n) {
  if (items_.empty() || index < 0) return;
  const int32_t p = index / 4;
  // The host's automation path: a curve busy elsewhere drops this value.
  CurveLock hold(curve_->Lock, false, true);
  if (!hold.Held()) return;
  // Checked under the lock, so the count cannot change between the test and the write.
  if (p < curve_->Count() && p < kCachedPoints) {
    WriteProperty(curve_->Snapshot[p], p, index % 4, n);
    curve_->StepStamp();
  }
}

// True means that the point exists, not that it moved: WriteProperty may have refused a locked or
// fixed one.
bool ZShapeAutomation::SetPointNormalized(int32_t index, double n) {
  if (items_.empty() || index < 0) return false;
  const int32_t p = index / 4;
  {
    CurveLock hold(curve_->Lock, true, true);
    if (p >= curve_->Count()) return false;
    WriteProperty((*curve_)[p], p, index % 4, n);
    // While this flag is set the point changes but Snapshot and stamp stay; the event below is
    // still queued.
    if (!(curve_->EnvelopeFlags & kCacheSuspendedFlag)) {
      // Copies every cached point, so automated values of the other points give way to the curve's
      // as well.
      CopyPointsToCache();
      curve_->StepStamp();
    }
  }
  ZPointsChangedInfo payload;
  payload.sender = curve_;
  // Queued after the lock is released, so a receiver can take it again.
  curve_->OwnerEvent.ExecuteLater(&ZEventQueue::GUIQueue(), payload);
  return true;
}

double ZShapeAutomation::GetCachedNormalized(int32_t index) const {
  if (items_.empty() || index < 0) return 0.0;
  const int32_t p = index / 4;
  if (p >= kCachedPoints) return 0.0;
  // Read without the lock: the change stamp tells evaluators when the cache moved.
  return ReadProperty(curve_->Snapshot[p], index % 4);
}

double ZShapeAutomation::GetPointNormalized(int32_t index) const {
  if (items_.empty() || index < 0) return 0.0;
  const int32_t p = index / 4;
  CurveLock hold(curve_->Lock, true, false);
  if (p >= curve_->Count()) return 0.0;
  return ReadProperty((*curve_)[p], index % 4);
}

void ZShapeAutomation::RefreshCache(int32_t) {
  if (!curve_) return;
  CurveLock hold(curve_->Lock, true, true);
  // The index is ignored: syncing one item refreshes the Snapshot for all of them.
  CopyPointsToCache();
}

ZString ZShapeAutomation::GetItemName(int32_t index) const {
  if (items_.empty() || index < 0) return ZString();
  static const char* const kNames[kProperties] = {"Point {0} X", "Point {0} Y", "Point {0} curvature",
                                                  "Point {0} smoothness"};
  // Index 6 is property 2 of the second point: "Point 2 curvature".
  return Format(kNames[index % 4]).Arg(ZString::Int(index / 4 + 1)).GetResult();
}

ZString ZShapeAutomation::GetItemText(int32_t index) const {
  if (items_.empty() || index < 0) return ZString();
  const int32_t p = index / 4;
  double value = 0.0;
  {
    CurveLock hold(curve_->Lock, true, false);
    if (p >= curve_->Count()) return ZString();
    const ZEnvelopePoint& point = (*curve_)[p];
    const int32_t property = index % 4;
    // Curvature is shown in its own -1..1 scale, the others as their 0..1 position;
    // FormatItemValue does the same from a normalised number.
    value = property == kCurvature ? point.Curvature : ReadProperty(point, property);
  }
  return FormatPercent(value);
}

ZString ZShapeAutomation::FormatItemValue(int32_t index, double n) const {
  return FormatPercent(index % 4 == kCurvature ? 2.0 * n - 1.0 : n);
}

double ZShapeAutomation::ParseItemValue(int32_t index, const ZString& text) const {
  if (items_.empty() || index < 0) return 0.0;
  const double number = text.ToDouble();
  // Takes the number as a percentage: for curvature -50 gives -0.25 + 0.5 = 0.25, for the others
  // 40 gives 0.4. Nothing is limited here; WriteProperty clamps on writing.
  return index % 4 == kCurvature ? number * 0.005 + 0.5 : number * 0.01;
}

void ZShapeAutomation::OnPointsChanged(const ZPointsChangedInfo& info) {
  if (!curve_) return;
  // Without items there is nobody to notify, but the Snapshot must still follow the curve.
  if (items_.empty()) {
    CurveLock hold(curve_->Lock, true, true);
    CopyPointsToCache();
    curve_->StepStamp();
    return;
  }
  int32_t first = 0, end = 0;
  if (info.index < 0) {
    // A negative index stands for the whole curve; the smallest of the three limits keeps the
    // loops inside the items, the points and the Snapshot.
    end = 4 * std::min({MaxPoints, curve_->Count(), kCachedPoints});
  } else if (4 * info.index < GetItemCount() && info.index < curve_->Count() && info.index < kCachedPoints) {
    // Point 2 covers items 8 to 11, with end at 12.
    first = 4 * info.index;
    end = first + 4;
  }
  if (first >= end) return;
  {
    // The cache follows the points of the items concerned.
    CurveLock hold(curve_->Lock, true, true);
    for (int32_t p = first / 4; p < end / 4; ++p) curve_->Snapshot[p] = (*curve_)[p];
    curve_->StepStamp();
  }
  // Notified after the lock is released, because the items' own readers wait for that lock.
  for (int32_t i = first; i < end; ++i) items_[size_t(i)]->Changed(true, false, true);
}

// ---- ZGeneratorShapeAutomation ------------------------------------------------------

void ZGeneratorShapeAutomation::SetCachedNormalized(int32_t index, double n) {
  // The Snapshot is written before the request, so the new table can use it. The request follows
  // even when a busy curve dropped the value.
  ZShapeAutomation::SetCachedNormalized(index, n);
  if (!Generator) return;
  Generator->RegenerateRequest = 1;
  Generator->ChangeEvent.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, Generator});
}
