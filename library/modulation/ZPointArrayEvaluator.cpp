/*
 * Turns an envelope's points into a row of curve segments and evaluates that row for single
 * values, blocks and evenly spaced ramps. Build lays down the segments, then fills in the splines,
 * then rounds corners; the order matters because splines find their neighbours by index and each
 * inserted corner shifts the indexes after it. A segment stores its end X alone and starts where
 * the one before it ends, with the end itself belonging to the next segment. GetValue keeps a
 * cursor between calls, while ProcessBlock and Sample are const and start their search afresh.
 */
#include "library/modulation/ZPointArrayEvaluator.h"

#include "library/core/containers/ZMergeSort.h"
#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/modulation/ZPointArray.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFar = ZCurveSegment::kFarRight;
// The end X of a spline's placeholder until the spline pass fills it in.
constexpr double kUnbuilt = -ZCurveSegment::kFarRight;
constexpr double kEqual = 1e-10;
constexpr double kJump = 1e-8;

[[noreturn]] void ThrowInvalidType() { throw ZException("Invalid control point type."); }

// Tells the merge sort whether right belongs before left. X values within 1e-10 count as equal,
// and then right moves ahead just when it has both flags and left lacks at least one.
bool RightFirst(const ZShapePoint& left, const ZShapePoint& right) {
  constexpr uint8_t kFirst = ZShapePoint::kFixed | ZShapePoint::kPermanent;
  const double d = left.X - right.X;
  if (d > kEqual) return true;
  if (d < -kEqual) return false;
  return (right.Flags & kFirst) == kFirst && (left.Flags & kFirst) != kFirst;
}

// The slope of a "Smooth 2" spline at (xb, yb) between its neighbours: the mean of the
// two secants where the point stands above the lower neighbour, else flat.
double SmoothSlope(double xa, double ya, double xb, double yb, double xc, double yc) {
  if (std::fabs(xa - xb) < 1e-6 || std::fabs(xb - xc) < 1e-6) return 0.0;
  // Written as a negated test so that a NaN also gives a flat slope.
  if (!(yb - std::min(ya, yc) > kEqual)) return 0.0;
  return ((yb - ya) / (xb - xa) + (yc - yb) / (xc - xb)) / 2.0;
}

} // namespace

bool ZPointArrayEvaluator::Build(const ZPointArray& points, bool noSnapshot, bool force) {
  ZScopedLock hold(points.Lock, true, false);
  // Cursor and range are reset ahead of the stamp check, so they change even when Build returns
  // false.
  Cursor = 0;
  LastX = points.MinX;
  RangeMinX = points.MinX;
  RangeMaxX = points.MaxX;
  // The address is compared too, because two envelopes can carry the same stamp.
  if (!force && points.ChangeStamp != 0 && sourceStamp_ == points.ChangeStamp && source_ == &points) return false;
  // Forgotten until the build is complete, so a failed build is never taken as current.
  sourceStamp_ = -1;
  source_ = nullptr;
  segments_.Forget();
  splines_.Forget();
  const int32_t n = points.Count();
  if (n == 0) {
    segments_.Append(ZCurveSegment::Constant((points.MinY + points.MaxY) / 2.0, kFar));
    ZeroTailX = kFar;
  } else if (n == 1) {
    segments_.Append(ZCurveSegment::Constant(points[0].Y, kFar));
    ZeroTailX = std::fabs(points[0].Y) < kEqual ? points[0].X : kFar;
  } else {
    BuildSegments(points, noSnapshot);
    BuildSplines();
    RoundCorners();
  }
  sourceStamp_ = points.ChangeStamp;
  source_ = &points;
  return true;
}

// Appends one segment per stretch between two constants, so n points give n + 1 segments and
// segment i ends at point i. BuildSplines and RoundCorners rely on this numbering, which is why
// jumps and unbuilt splines also take a slot.
void ZPointArrayEvaluator::BuildSegments(const ZPointArray& points, bool noSnapshot) {
  const int32_t n = points.Count();
  points_.Forget();
  if (points_.Capacity() < n) points_.SetCapacity(n);
  // Working on a copy lets the snapshot values and the sort leave the envelope as it is.
  for (int32_t i = 0; i < n; ++i) points_.Append(points[i]);
  if (!noSnapshot && (points.EnvelopeFlags & ZPointArray::kUseSnapshot)) {
    // Points past the snapshot's size keep their live values, and so do the type, flags and
    // CurvatureX of those inside it.
    const int32_t m = std::min(n, ZPointArray::kSnapshotCount);
    bool sorted = true;
    for (int32_t i = 0; i < m; ++i) {
      ZShapePoint& p = points_[i];
      const ZShapePoint& s = points.Snapshot[i];
      p.X = s.X;
      p.Y = s.Y;
      p.Curvature = s.Curvature;
      p.SmoothX1 = s.SmoothX1;
      p.SmoothX2 = s.SmoothX2;
      if (i > 0 && p.X < points_[i - 1].X) sorted = false;
    }
    // The seam between the last snapshot point and the first live one can be out of order as well.
    if (n > m && points_[m].X < points_[m - 1].X) sorted = false;
    if (!sorted) ZMergeSort(points_.Items(), n, RightFirst);
  }

  segments_.Append(ZCurveSegment::Constant(points_[0].Y, points_[0].X));
  for (int32_t i = 1; i < n; ++i) {
    const ZShapePoint& p = points_[i - 1];
    const ZShapePoint& q = points_[i];
    // A jump has no width to draw a curve over, so it is handled before the type is looked at.
    if (std::fabs(q.X - p.X) <= kJump) {
      segments_.Append(ZCurveSegment::Constant(p.Y, q.X));
      continue;
    }
    if (p.Type < 0 || p.Type >= ZShapePointTypes::kCount) ThrowInvalidType();
    switch (p.Type) {
    case 6:
    case 7: {
      // At either end the missing neighbour is replaced by the stretch's own point. Its distance
      // is then 0, which makes SmoothSlope return a flat slope.
      const ZShapePoint& before = points_[std::max(i - 2, 0)];
      const ZShapePoint& after = points_[std::min(i + 1, n - 1)];
      // The count taken before the append is the index the placeholder is about to get.
      splines_.Append({segments_.Count(), p.Type, before.X, before.Y, p.X, p.Y, q.X, q.Y, after.X, after.Y});
      segments_.Append(ZCurveSegment::Constant(0.0, kUnbuilt));
      break;
    }
    case 8:
      segments_.Append(ZCurveSegment::RepeatCount(p) > 1.0 ? ZCurveSegment::ForType(p, q)
                                                           : ZCurveSegment::Constant(p.Y, q.X));
      break;
    case 9:
    case 10:
    case 11:
    case 12: segments_.Append(ZCurveSegment::ForType(p, q)); break;
    default: {
      const uint8_t uses = ZShapePointTypes::kParameterFlags[p.Type];
      // A curvature counts only if the type's flags say it is used; otherwise the stretch can stay
      // a plain line.
      const bool curved = ((uses & 1) && std::fabs(p.CurvatureX) >= kEqual) || ((uses & 2) && std::fabs(p.Curvature) >= kEqual);
      if (std::fabs(p.Y - q.Y) < kEqual) segments_.Append(ZCurveSegment::Constant(p.Y, q.X));
      else if (!curved) segments_.Append(ZCurveSegment::Linear(p.X, p.Y, q.X, q.Y, q.X));
      else segments_.Append(ZCurveSegment::ForType(p, q));
      break;
    }
    }
  }
  segments_.Append(ZCurveSegment::Constant(points_[n - 1].Y, kFar));
}

void ZPointArrayEvaluator::BuildSplines() {
  for (const SplineRecord& r : splines_) {
    double m1, m2;
    if (r.type == 7) {
      m1 = SmoothSlope(r.x0, r.y0, r.x1, r.y1, r.x2, r.y2);
      m2 = SmoothSlope(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3);
    } else if (r.type == 6) {
      // Records run in rising order, so the segment on the left is already built, while one on the
      // right may still be a placeholder and then counts as flat. The outer constants guarantee
      // that both indexes exist.
      m1 = segments_[r.segment - 1].GetSlopeLeft(r.x1);
      const ZCurveSegment& next = segments_[r.segment + 1];
      m2 = next.EndX != kUnbuilt ? next.GetSlopeRight(r.x2) : 0.0;
    } else {
      ThrowInvalidType();
    }
    segments_[r.segment] = ZCurveSegment::Hermite(r.x1, r.y1, m1, r.x2, r.y2, m2, r.x2);
  }
}

// Goes from the last point to the first, so an inserted corner moves just the segments already
// dealt with, and segments i and i + 1 still meet at point i.
void ZPointArrayEvaluator::RoundCorners() {
  const int32_t n = points_.Count();
  ZeroTailX = kFar;
  bool nonZeroSeen = false;
  for (int32_t i = n - 1; i >= 0; --i) {
    const ZShapePoint& p = points_[i];
    const bool hasPrevious = i > 0, hasNext = i + 1 < n;
    // Jump points keep their corner, but count for the zero tail: the curve takes the
    // later point's value at a jump, so the tail stays the X from which it is zero.
    const bool jump = (hasNext && std::fabs(points_[i + 1].X - p.X) <= kJump) ||
                      (hasPrevious && std::fabs(p.X - points_[i - 1].X) <= kJump);
    if (!nonZeroSeen && std::fabs(p.Y) < kEqual) ZeroTailX = p.X;
    else nonZeroSeen = true;
    if (jump) continue;
    if (std::fabs(p.SmoothX1) < 1e-5 && std::fabs(p.SmoothX2) < 1e-5) continue;

    double left, right;
    if (p.Flags & ZShapePoint::kSymmetricSmoothing) {
      const double toPrevious = hasPrevious ? (p.X - points_[i - 1].X) / 2.0 : kFar;
      // A missing neighbour counts as very far away, so the minimum picks the side that exists.
      const double toNext = hasNext ? (points_[i + 1].X - p.X) / 2.0 : kFar;
      const double s = std::min(toPrevious, toNext);
      left = p.X - s;
      right = p.X + s;
    } else if (!hasPrevious) {
      right = (p.X + points_[i + 1].X) / 2.0;
      // An end point mirrors its one half distance: with points at 0 and 1, the first gets right =
      // 0.5 and left = -0.5.
      left = 2.0 * p.X - right;
    } else if (!hasNext) {
      left = (points_[i - 1].X + p.X) / 2.0;
      right = 2.0 * p.X - left;
    } else {
      left = (points_[i - 1].X + p.X) / 2.0;
      right = (p.X + points_[i + 1].X) / 2.0;
    }
    // The smoothing values are fractions of the span: 0 stays at the point, 1 reaches the limit.
    const double a = p.X + (left - p.X) * p.SmoothX1;
    const double b = p.X + (right - p.X) * ((p.Flags & ZShapePoint::kLockSides) ? p.SmoothX1 : p.SmoothX2);
    const ZCurveSegment& before = segments_[i];
    const ZCurveSegment& after = segments_[i + 1];
    const double ya = before.GetValue(a), yb = after.GetValue(b);
    if (std::fabs(ya - yb) < kEqual && std::fabs(ya - p.Y) < kEqual) continue;
    const double da = before.GetSlopeLeft(a), db = after.GetSlopeRight(b);

    ZCurveSegment corner;
    bool made = false;
    if (p.SmoothingType == 0 && std::fabs(da - db) >= kEqual) {
      // Finds where the two tangents cross, as a distance from a. From (0, 0) with slope 1 to (2,
      // 0) with slope -1, t = (0 + 2 * -1) / (-1 - 1) = 1, so the control point is (1, 1). A
      // crossing outside the span falls back to the cubic.
      const double t = ((ya - yb) + (b - a) * db) / (db - da);
      if (t >= kEqual && t <= (b - kEqual) - a) {
        corner = ZCurveSegment::Bezier(a, ya, a + t, ya + da * t, b, yb, b);
        made = true;
      }
    }
    if (!made) corner = ZCurveSegment::Hermite(a, ya, da, b, yb, db, b);
    segments_.Insert(i + 1, corner);
    segments_[i].EndX = a;
    // The corner bends the curve away from zero up to b, so the zero tail begins there and not at
    // the point.
    if (!nonZeroSeen && std::fabs(yb) < kEqual) ZeroTailX = b;
    else nonZeroSeen = true;
  }
}

int32_t ZPointArrayEvaluator::FindSegmentFromStart(double x) const {
  int32_t k = 0;
  const int32_t last = segments_.Count() - 1;
  while (k < last && x >= segments_[k].EndX) ++k;
  return k;
}

double ZPointArrayEvaluator::GetValue(double x) {
  const int32_t last = segments_.Count() - 1;
  if (last < 0) return 0.0;
  // The row may have become shorter since the cursor was stored, hence the clamp.
  int32_t k = std::clamp(Cursor, 0, last);
  while (k > 0 && x < segments_[k - 1].EndX) --k;
  while (k < last && x >= segments_[k].EndX) ++k;
  Cursor = k;
  LastX = x;
  return segments_[k].GetValue(x);
}

void ZPointArrayEvaluator::ProcessBlock(float* out, const float* in, int32_t count) const {
  const int32_t last = segments_.Count() - 1;
  if (count <= 0) return;
  if (last < 0) {
    std::fill_n(out, count, 0.0f);
    return;
  }
  const ZCurveSegment* s = segments_.Items();
  int32_t k = 0;
  for (int32_t i = 0; i < count;) {
    const double x = in[i];
    while (k > 0 && x < s[k - 1].EndX) --k;
    while (k < last && x >= s[k].EndX) ++k;
    const double start = k > 0 ? s[k - 1].EndX : -kFar;
    const double end = k < last ? s[k].EndX : kFar * 2.0;
    // At least one input is consumed, so a NaN, which fails both searches and stays in segment k,
    // still moves the loop on.
    int32_t r = 1;
    while (i + r < count) {
      const double next = in[i + r];
      // Inputs beyond the last end (infinity) stay with the last segment; NaN ends a run.
      if (!(next < end) || (k > 0 && !(next >= start))) break;
      ++r;
    }
    s[k].MapBlockFloat(out + i, in + i, r);
    i += r;
  }
}

void ZPointArrayEvaluator::Sample(float* out, double x0, double dx, int32_t count) const {
  const int32_t last = segments_.Count() - 1;
  if (count <= 0) return;
  if (last < 0) {
    std::fill_n(out, count, 0.0f);
    return;
  }
  double x = x0;
  int32_t done = 0;
  for (int32_t k = 0; k <= last && done < count; ++k) {
    const ZCurveSegment& s = segments_[k];
    int32_t run = count - done;
    if (k < last) {
      if (!(s.EndX > x)) continue;
      // With the end at 0.5, x = 0 and dx = 0.2, ceil(2.5) = 3 values (0, 0.2, 0.4) belong here.
      // The comparison below is made in double because r may exceed the int32_t range.
      const double r = std::ceil((s.EndX - x) / dx);
      run = r < double(run) ? std::max(int32_t(r), 0) : run;
    }
    s.RenderRampFloat(out + done, x, dx, run);
    done += run;
    x += double(run) * dx;
  }
}

void ZPointArrayEvaluator::Reserve(int32_t count) {
  if (segments_.Capacity() < count) segments_.SetCapacity(count);
}

void ZPointArrayEvaluator::CopyFrom(const ZPointArrayEvaluator& other) {
  // Copying onto itself would empty the segments before they were read.
  if (&other == this) return;
  LastX = other.LastX;
  Cursor = other.Cursor;
  RangeMinX = other.RangeMinX;
  RangeMaxX = other.RangeMaxX;
  ZeroTailX = other.ZeroTailX;
  segments_.Forget();
  Reserve(other.segments_.Count());
  for (const ZCurveSegment& s : other.segments_) segments_.Append(s);
  sourceStamp_ = -1;
  source_ = nullptr;
}

void ZPointArrayEvaluator::Clear() {
  source_ = nullptr;
  sourceStamp_ = -1;
  points_.Free();
  splines_.Free();
  segments_.Free();
}
