/*
 * Owns the control points of a curve and keeps them inside the X and Y ranges and in X order.
 * SetLine, the scaling calls and Offset renew the snapshot and the change stamp themselves, while
 * Append, Insert, DeletePoint and NormalizeY leave both to a later Refresh. Refresh validates,
 * copies the points into the snapshot and steps the stamp last, so the new stamp stands for a
 * finished state. Evaluation is handed to ZPointArrayEvaluator; the name tables and curvature
 * labels serve lookups and display.
 */
#include "library/modulation/ZPointArray.h"

#include "library/core/containers/ZMergeSort.h"
#include "library/core/containers/ZStringSwitch.h"
#include "library/core/math/ZRandom.h"
#include "library/core/string/ZException.h"
#include "library/modulation/ZPointArrayEvaluator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <utility>

namespace ZShapePointTypes {

const char* const kNames[kCount] = {"Mode 1", "Mode 2",   "Mode 3", "Free 1",    "Double 1", "Double 2", "Smooth 1",
                                    "Smooth 2", "Stairs", "Pulses", "Saw", "Triangles", "Sines"};
const char* const kHelp[kCount] = {
    "Fastest, minimal curvature freedom.",
    "Fast, average curvature freedom.",
    "Very slow, very high curvature freedom.",
    "Normal speed, curvature adjustable in both axes.",
    "Double curved shape.",
    "Double curved shape with high curvature.",
    "Fast, no curvature, provides smooth connection between neighbouring segments.",
    "Fast, no curvature, provides smooth connection between neighbouring segments.",
    "Stairs-like image, curvature controls the number of stairs.",
    "Pulses, curvature controls the number of pulses.",
    "Saw, curvature controls the number of saw teeth.",
    "Triangles, curvature controls the number of triangles.",
    "Sines, curvature controls the number of waves.",
};
// Indexed by type like the names. "Free 1" has 3, as both curvatures matter; the two Smooth types
// have 4, as neither does, and GetCurvatureText gives them no label.
const uint8_t kParameterFlags[kCount] = {6, 6, 6, 3, 6, 6, 4, 4, 2, 2, 2, 2, 2};
const char* const kSmoothingNames[2] = {"Mode 1", "Mode 2"};

int32_t FindType(const ZString& name) {
  static ZStringSwitch<kCount> table(kNames);
  return table.Find(name);
}

int32_t FindSmoothing(const ZString& name) {
  static ZStringSwitch<2> table(kSmoothingNames);
  return table.Find(name);
}

} // namespace ZShapePointTypes

namespace {

constexpr double kEqual = 1e-10;
constexpr uint8_t kKeepsX = ZShapePoint::kFixed | ZShapePoint::kLocked;
constexpr uint8_t kNeverDeleted = ZShapePoint::kFixed | ZShapePoint::kPermanent;

ZShapePoint* NewPoint(const ZShapePoint& from) { return new ZShapePoint(from); }

// The envelope's points sort by X (within 1e-10 equal); among equal X a point that is
// both fixed and permanent goes first.
bool RightFirst(const ZShapePoint* left, const ZShapePoint* right) {
  const double d = left->X - right->X;
  if (d > kEqual) return true;
  if (d < -kEqual) return false;
  return (right->Flags & kNeverDeleted) == kNeverDeleted && (left->Flags & kNeverDeleted) != kNeverDeleted;
}

} // namespace

ZString GetCurvatureText(const ZShapePoint& point) {
  auto percent = [](double v) { return ZString::Int(int64_t(std::lround(v * 100.0))); };
  switch (point.Type) {
  case 0:
  case 1:
  case 2:
  case 4:
  case 5: {
    ZString text = percent(point.Curvature);
    text.Append("%");
    return text;
  }
  case 3: {
    ZString text = percent(point.CurvatureX);
    text.Append("% x ");
    text.Append(percent(point.Curvature));
    text.Append("%");
    return text;
  }
  case 8:
  case 9:
  case 10:
  case 11:
  case 12: {
    static const char* const kOne[] = {"1 stair", "1 pulse", "1 tooth", "1 triangle", "1 wave"};
    static const char* const kMany[] = {" stairs", " pulses", " teeth", " triangles", " waves"};
    // The count grows with the square of the curvature: 0.25 gives 0.0625 * 64 = 4, as in "4
    // teeth". A curvature of 0 is raised to at least 0.5, which llround takes to 1, so the label
    // does not show zero.
    const double v = point.Curvature * point.Curvature * 64.0;
    const double count = (point.Flags & ZShapePoint::kIntegralCurvature) ? std::max(std::floor(v + 0.5), 1.0)
                                                                         : std::max(v, 0.5);
    const int64_t n = std::llround(count);
    if (n < 2) return ZString(kOne[point.Type - 8]);
    ZString text = ZString::Int(n);
    text.Append(kMany[point.Type - 8]);
    return text;
  }
  default: return ZString();
  }
}

ZPointArray::ZPointArray() : ChangeStamp(RandomStamp()) {}

ZPointArray::~ZPointArray() { Clear(); }

// Adds in unsigned arithmetic so the largest stamp wraps without signed overflow: 2147483647 goes
// to -2147483648, and the next step to 0. Stepping -2 would give -1, hence the restart.
int32_t ZPointArray::NextStamp(int32_t stamp) {
  if (stamp < -1) return 0;
  return int32_t(uint32_t(stamp) + 1u);
}

int32_t ZPointArray::RandomStamp() {
  const int32_t r = int32_t(ZRandom::Next32());
  return r == -1 ? 0 : r;
}

void ZPointArray::Append(ZShapePoint* point) {
  // Holds the point while the list may have to allocate; if that throws, the point is deleted and
  // not leaked.
  std::unique_ptr<ZShapePoint> owned(point);
  points_.Append(point);
  owned.release();
}

void ZPointArray::Insert(ZShapePoint* point) {
  std::unique_ptr<ZShapePoint> owned(point);
  // The search stops at the first larger X, so the list must already be in order. A point with an
  // X already present goes after its equals.
  int32_t at = 0;
  while (at < Count() && points_[at]->X <= point->X) ++at;
  points_.Insert(at, point);
  owned.release();
}

void ZPointArray::Clear() {
  for (ZShapePoint* p : points_) delete p;
  points_.Free();
}

void ZPointArray::SetLine(double yStart, double yEnd) {
  Clear();
  // Stepped before the new points go in and again at the end, so a stamp read halfway does not
  // match the finished line.
  StepStamp();
  for (const auto& [x, y] : {std::pair{MinX, yStart}, std::pair{MaxX, yEnd}}) {
    ZShapePoint* p = new ZShapePoint(x, y, 0.0);
    p->Flags = ZShapePoint::kDefaultFlags | ZShapePoint::kFixed;
    Append(p);
  }
  RefreshSnapshot();
  StepStamp();
}

void ZPointArray::CopyPoints(const ZPointArray& other) {
  if (&other == this) return;
  // The copies are built aside, so a failed allocation deletes them and leaves the present points
  // untouched.
  ZInlineArray<ZShapePoint*, 8> copies;
  try {
    copies.SetCapacity(other.Count());
    for (int32_t i = 0; i < other.Count(); ++i) {
      std::unique_ptr<ZShapePoint> p(NewPoint(other[i]));
      copies.Append(p.get());
      p.release();
    }
  } catch (...) {
    for (ZShapePoint* p : copies) delete p;
    throw;
  }
  Clear();
  points_ = std::move(copies);
}

void ZPointArray::Assign(const ZPointArray& other) {
  if (&other == this) return;
  CopyPoints(other);
  MinX = other.MinX;
  MaxX = other.MaxX;
  MinY = other.MinY;
  MaxY = other.MaxY;
  ReferenceY = other.ReferenceY;
  OverrideUnitsX = other.OverrideUnitsX;
  OverrideUnitsY = other.OverrideUnitsY;
  SnapToGridX = other.SnapToGridX;
  SnapToGridY = other.SnapToGridY;
  DrawingMode = other.DrawingMode;
  EnvelopeFlags = uint8_t((other.EnvelopeFlags & (kReserved1 | kStoreRanges | kNoAutoSnapshot)));
  Assignable = true;
  std::copy(std::begin(other.Snapshot), std::end(other.Snapshot), std::begin(Snapshot));
  // Random and not the next number, so an evaluator is unlikely to take the new points for the
  // ones it was built from.
  ChangeStamp = RandomStamp();
}

void ZPointArray::RefreshSnapshot() {
  // Snapshot entries beyond the count keep their old contents, and points after the first 32 are
  // not copied.
  const int32_t n = std::min(Count(), kSnapshotCount);
  for (int32_t i = 0; i < n; ++i) Snapshot[i] = *points_[i];
}

void ZPointArray::Refresh() {
  Validate();
  RefreshSnapshot();
  StepStamp();
}

uint64_t ZPointArray::XSignature() const {
  uint64_t h = 0;
  for (const ZShapePoint* p : points_) h = (h - 0x123456789ULL) ^ std::bit_cast<uint64_t>(p->X);
  return h;
}

void ZPointArray::Validate() {
  const bool snapshot = (EnvelopeFlags & kUseSnapshot) != 0;
  const uint64_t before = snapshot ? XSignature() : 0;
  const int32_t n = Count();
  bool unsorted = false;
  for (int32_t i = 0; i < n; ++i) {
    ZShapePoint& p = *points_[i];
    // max then min: NaN lands on the lower bound of the first and stays in range.
    p.X = std::min(std::max(p.X, MinX), MaxX);
    p.Y = std::min(std::max(p.Y, MinY), MaxY);
    // std::max and std::min hand back their first argument when a comparison with NaN is false, so
    // a NaN passes through the clamps and is replaced only here.
    if (std::isnan(p.X)) p.X = MinX;
    if (std::isnan(p.Y)) p.Y = MinY;
    if (i > 0 && p.X < points_[i - 1]->X) unsorted = true;
  }
  if (n >= 2) {
    // Pushes free points right until none lies left of its predecessor: 0.6, 0.4 becomes 0.6, 0.6.
    // Fixed and locked points stay put, and a free point after one keeps a gap of 1e-10.
    for (int32_t i = 1; i < n; ++i) {
      ZShapePoint& p = *points_[i];
      if (p.Flags & kKeepsX) continue;
      const double d = (points_[i - 1]->Flags & kKeepsX) ? kEqual : 0.0;
      p.X = std::max(p.X, points_[i - 1]->X + d);
    }
    // The way back pulls free points left of their successor, which the first pass cannot do: a
    // free 0.9 before a locked 0.5 ends at 0.5 - 1e-10.
    for (int32_t i = n - 2; i >= 0; --i) {
      ZShapePoint& p = *points_[i];
      if (p.Flags & kKeepsX) continue;
      const double d = (points_[i + 1]->Flags & kKeepsX) ? kEqual : 0.0;
      p.X = std::min(p.X, points_[i + 1]->X - d);
    }
    // The gap kept beside a fixed point at either end of the range would leave the
    // neighbour 1e-10 outside it.
    for (ZShapePoint* p : points_) p->X = std::min(std::max(p->X, MinX), MaxX);
  }
  // Still needed after both passes, because points that keep their X, such as locked ones at 0.7
  // and 0.3, were not moved.
  if (unsorted) SortPoints();
  if (snapshot && XSignature() != before) RefreshSnapshot();
}

void ZPointArray::SortPoints() { ZMergeSort(points_.Items(), Count(), RightFirst); }

void ZPointArray::ShrinkStorage() { points_.Shrink(); }

// With `keepObject` the point passes to the caller, who needs its pointer beforehand, as nothing
// is returned.
void ZPointArray::DeletePoint(int32_t index, bool keepObject, bool shrink) {
  if (index < 0 || index >= Count()) throw ZException("Index out of range.");
  ZShapePoint* p = points_[index];
  points_.RemoveAt(index, shrink);
  if (!keepObject) delete p;
}

// Compares neighbours only and keeps the earlier one. The index stays after a deletion, so a run
// of equal points shrinks to one.
int32_t ZPointArray::RemoveDuplicatePoints() {
  for (int32_t i = 1; i < Count();) {
    const ZShapePoint& a = *points_[i - 1];
    const ZShapePoint& b = *points_[i];
    if (std::fabs(a.X - b.X) < kEqual && std::fabs(a.Y - b.Y) < kEqual) DeletePoint(i, false, true);
    else ++i;
  }
  return Count();
}

// With X at 0, 0.5 and 1, x = 0.5 gives 1 and x = 1 gives 3. A NaN fails the comparisons and gives
// the count too.
int32_t ZPointArray::FindSegment(double x) const {
  const int32_t n = Count();
  if (n == 0) return 0;
  if (x < points_[0]->X) return -1;
  for (int32_t k = 0; k + 1 < n; ++k) {
    if (x < points_[k + 1]->X) return k;
  }
  return n;
}

void ZPointArray::ScaleX(double factor, bool alsoRange) {
  for (ZShapePoint* p : points_) p->X *= factor;
  if (alsoRange) {
    MinX *= factor;
    MaxX *= factor;
  }
  RefreshSnapshot();
  StepStamp();
}

void ZPointArray::ScaleY(double factor, bool alsoRange) {
  for (ZShapePoint* p : points_) p->Y *= factor;
  if (alsoRange) {
    MinY *= factor;
    MaxY *= factor;
  }
  RefreshSnapshot();
  StepStamp();
}

void ZPointArray::Offset(double dx, double dy, bool alsoRanges) {
  for (ZShapePoint* p : points_) {
    p->X += dx;
    p->Y += dy;
  }
  if (alsoRanges) {
    MinX += dx;
    MaxX += dx;
    MinY += dy;
    MaxY += dy;
  }
  RefreshSnapshot();
  StepStamp();
}

void ZPointArray::NormalizeY(bool keepFirst) {
  if (Count() < 2) return;
  double lo = points_[0]->Y, hi = lo;
  for (const ZShapePoint* p : points_) {
    lo = std::min(lo, p->Y);
    hi = std::max(hi, p->Y);
  }
  // A flat curve would divide by nearly zero. Otherwise, without `keepFirst`, the span fills the
  // range: Y from 0.2 to 0.6 in 0 to 1 has scale 2.5, so 0.4 becomes 0.5.
  if (!(hi - lo > kEqual)) return;
  const double scale = (MaxY - MinY) / (hi - lo);
  for (int32_t i = 0; i < Count(); ++i) {
    ZShapePoint& p = *points_[i];
    if (keepFirst) {
      if (i > 0) p.Y = (p.Y - lo + MinY) * scale;
    } else {
      p.Y = (p.Y - lo) * scale + MinY;
    }
  }
}

// An empty list counts as flat, a NaN does not.
bool ZPointArray::IsFlat(double value) const {
  for (const ZShapePoint* p : points_) {
    if (!(std::fabs(p->Y - value) <= kEqual)) return false;
  }
  return true;
}

int32_t ZPointArray::CountSelected() const {
  int32_t n = 0;
  for (const ZShapePoint* p : points_) n += (p->Flags & ZShapePoint::kSelected) ? 1 : 0;
  return n;
}

void ZPointArray::SelectAll() {
  for (ZShapePoint* p : points_) p->Flags |= ZShapePoint::kSelected;
}

void ZPointArray::DeselectAll() {
  for (ZShapePoint* p : points_) p->Flags &= uint8_t(~ZShapePoint::kSelected);
}

void ZPointArray::DeleteSelected() {
  // Runs backwards so that a deletion does not shift the indices still to be visited.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const uint8_t f = points_[i]->Flags;
    if ((f & ZShapePoint::kSelected) && !(f & kNeverDeleted)) DeletePoint(i, false, true);
  }
}

// Builds a complete evaluator for a single value; for many x, building one and keeping it saves
// the repeated work.
double ZPointArray::GetValue(double x) const {
  ZPointArrayEvaluator evaluator;
  evaluator.Build(*this, false, false);
  evaluator.ResetCursor();
  return evaluator.GetValue(x);
}
