/*
 * Turns compressor and expander sections and an optional gate into the points of an
 * input-to-output level curve. LayOut lists segment records in dB between a floor and a top
 * record, sorts them, lets Walk work out the output levels, clips the result at -140 dB and fits
 * the gate in, in that order. EmitPoints converts the records to linear points; the curve is then
 * sorted, rid of duplicates and fixed at both ends. The two public builders share this path and
 * differ in where point objects come from: one allocates them, the other recycles those held in a
 * scratch.
 */
#include "library/dsp/ZDynamicsTransferCurve.h"

#include "library/core/containers/ZMergeSort.h"
#include "library/modulation/ZPointArray.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFloor = -140.0;
constexpr double kUnlimited = 96.0;
// Tolerance for dB values in the segment list and also for linear coordinates when duplicate
// points are sought.
constexpr double kEqual = 1e-10;
constexpr double kDbPerNeper = 8.685889638065037;
constexpr double kNeperPerDb = 0.11512925464970228;
// Large but finite: dx / 1.7e308 is practically 0, so the segment is flat without any infinity
// entering the sums.
constexpr double kInfiniteRatio = 1.7e308;

double ToDb(double linear) { return kDbPerNeper * std::log(linear); }
// A threshold in dB; silent or invalid levels sit on the floor (-inf would make the
// segments' arithmetic NaN).
double LevelDb(double linear) {
  const double db = ToDb(linear);
  // Written as >= so that NaN, which fails the comparison, takes the floor branch too.
  return db >= kFloor ? db : kFloor;
}
// Levels at the floor map to exactly 0.
double ToLinear(double db) { return db > -139.9999999999 ? std::exp(db * kNeperPerDb) : 0.0; }

using Segments = std::vector<ZCurveSegmentRecord>;

void Insert(Segments& list, size_t at, const ZCurveSegmentRecord& r) {
  list.insert(list.begin() + std::ptrdiff_t(at), r);
}
// Removes records [from, to).
void Remove(Segments& list, size_t from, size_t to) {
  if (to > from) list.erase(list.begin() + std::ptrdiff_t(from), list.begin() + std::ptrdiff_t(to));
}

// Each record's Y from its predecessor's, turning expansion thresholds into their falling
// segments and ending compressions whose range runs out.
void Walk(Segments& list) {
  // Needs the records sorted by X and a valid Y in the first one, since each level builds on the
  // one before.
  for (size_t k = 1; k < list.size(); ++k) {
    // P is a copy because the edits below shift the records. Q is a reference to slot k, which
    // holds another record after an insert or erase; hence the copies named q.
    const ZCurveSegmentRecord P = list[k - 1];
    ZCurveSegmentRecord& Q = list[k];
    const double dx = Q.X - P.X;
    // Above is a ratio, so it divides: from a 4:1 threshold at -20 (Y = -20) to a top at 0, Y =
    // -20 + 20 / 4 = -15.
    Q.Y = P.Y + dx / P.Above;
    if (Q.Below > 0.0) {
      const double floor = std::fabs(Q.Range - kUnlimited) >= kEqual ? Q.X - Q.Range : kFloor;
      if (P.X < floor - kEqual || std::fabs(P.Above - 1.0) >= kEqual) {
        // The falling segment starts where the range ends, but no lower than halfway to P.
        // Threshold -40, ratio 2 and range 20 above the floor record give max(-60, -90) = -60 and
        // ys = -20 * 2 - 40 = -80.
        const double start = std::max(floor, (P.X + Q.X) / 2.0);
        const double ys = (start - Q.X) * Q.Below + Q.Y;
        if (ys <= kFloor) {
          const ZCurveSegmentRecord q = Q;
          const double xs = q.X + (kFloor - q.Y) / q.Below;
          // The line reaches the floor before its range ends, so whatever lay between the first
          // record and Q is replaced by the one point where it gets there.
          Remove(list, 1, k);
          Insert(list, 1, {xs, q.Below, q.Above, q.Knee, kUnlimited, kFloor});
          k = 2;  // Q; the walk goes on after it
        } else {
          Q.Above = P.Above;
          const ZCurveSegmentRecord inserted{start, Q.Below, Q.Below, Q.Knee, kUnlimited, ys};
          const double s = std::min(0.0, ys - P.Y - 0.5 * dx / P.Above);
          Insert(list, k, inserted);
          if (s != 0.0) {
            for (size_t i = 0; i < k; ++i) list[i].Y += s;
          }
          ++k;  // Q
        }
      } else {
        // P has slope 1 and lies inside the range, so the falling line can run straight from P to
        // Q; yb is its level at P.X.
        const double yb = Q.Y - dx * Q.Below;
        if (yb < kFloor) {
          const ZCurveSegmentRecord q = Q;
          // Threshold -40, ratio 2, unlimited range: yb = -40 - 200 = -240, so the new record goes
          // to -40 - 100 / 2 = -90, where the output is -140.
          Insert(list, k, {q.X + (kFloor - q.Y) / q.Below, q.Below, q.Below, q.Knee, q.Range, kFloor});
          Remove(list, 1, k);
          k = 2;  // Q sits after the inserted record
        } else {
          list[k - 1].Above = Q.Below;
          // Everything before Q moves down to meet the line. With a ratio 1 record at -60 and a
          // 2:1 expansion at -40, yb is -80 and the shift is -20, which takes the floor record to
          // -160.
          const double shift = yb - P.Y;
          for (size_t i = 0; i < k; ++i) list[i].Y += shift;
        }
      }
    } else if (Q.Above > 0.0 && k + 1 < list.size()) {
      const double xe = Q.X + Q.Range;
      // Past its range a compression returns to the slope before it. The Y given here is
      // provisional; the next pass computes it.
      if (xe < list[k + 1].X - kEqual) Insert(list, k + 1, {xe, -1.0, P.Above, Q.Knee, kUnlimited, Q.Y});
    }
  }
}

// Segments below the floor lie on it; the last of them moves to where the curve leaves it.
void ApplyFloor(Segments& list) {
  // u becomes the first record at or above the floor.
  size_t u = 0;
  while (u < list.size() && !(list[u].Y + kEqual >= kFloor)) ++u;
  if (u == 0 || u == list.size()) return;
  ZCurveSegmentRecord& a = list[u - 1];
  const ZCurveSegmentRecord& b = list[u];
  // Interpolates the crossing: from (-140, -160) to (-60, -80) the curve meets -140 at 80 * 20 /
  // 80 - 140 = -120.
  a.X = (b.X - a.X) * (kFloor - a.Y) / (b.Y - a.Y) + a.X;
  for (size_t i = 0; i < u; ++i) list[i].Y = kFloor;
}

// Runs after ApplyFloor because its lower record may lie far below -140 and would be moved there.
// The list has at least the floor and top records, so j = 1 is valid.
void ApplyGate(Segments& list, const ZDynamicsGate& gate) {
  const double xg = LevelDb(gate.Level);
  const double x2 = xg - gate.Depth;
  // A floor of 0 becomes 1e-40, or -800 dB, which ToLinear turns back into exactly 0.
  const double yf = ToDb(std::max(gate.Floor, 1e-40));
  const size_t last = list.size() - 1;
  size_t j = 1;
  while (j < last && !(list[j].X + kEqual >= xg)) ++j;
  const ZCurveSegmentRecord& a = list[j - 1];
  const ZCurveSegmentRecord& b = list[j];
  const double dx = b.X - a.X;
  // The ungated curve's level at the gate, so the gate joins it without a step; b.Y serves when
  // both neighbours share one X.
  const double yg = std::fabs(dx) > 0.0 ? a.Y + (xg - a.X) * (b.Y - a.Y) / dx : b.Y;
  Remove(list, 1, j);
  Insert(list, 1, {xg, -1.0, 1.0, gate.Knee, kUnlimited, yg});
  Insert(list, 1, {x2, -1.0, 1.0, gate.Knee, kUnlimited, yf});
  list[0].Y = std::min(list[0].Y, yf);
}

ZShapePoint* NewPoint(double x, double y, double knee) {
  ZShapePoint* p = new ZShapePoint(x, y, 0.0);
  p->Flags &= uint8_t(~3u);
  p->SmoothX1 = p->SmoothX2 = knee;
  return p;
}

} // namespace

void SortCurveSegments(Segments& segments) {
  ZMergeSort(segments.data(), int32_t(segments.size()),
             [](const ZCurveSegmentRecord& l, const ZCurveSegmentRecord& r) { return l.X - r.X > kEqual; });
}

namespace {

// The segment list of the curve (the floor, the sections, the top, walked, floored and
// gated); the lowest section threshold.
double LayOut(const ZDynamicsSection* sections, int32_t count, double top, const ZDynamicsGate* gate, Segments& list) {
  list.clear();
  list.push_back({kFloor, -1.0, 1.0, 0.0, kUnlimited, kFloor});
  double lowest = 1.7e308;
  for (int32_t i = 0; i < count; ++i) {
    const ZDynamicsSection& s = sections[i];
    const double x = LevelDb(s.Threshold);
    // For an expansion this goes into Below and for a compression into Above; -1 in Below marks a
    // record without expansion.
    const double r = std::fabs(s.Ratio - 20.0) < kEqual ? kInfiniteRatio : s.Ratio;
    if (s.Compress) list.push_back({x, -1.0, r, s.Knee, s.Range, 0.0});
    else list.push_back({x, r, 1.0, s.Knee, s.Range, 0.0});
    lowest = std::min(lowest, s.Threshold);
  }
  list.push_back({top, -1.0, 1.0, 0.0, kUnlimited, 0.0});
  SortCurveSegments(list);
  Walk(list);
  ApplyFloor(list);
  if (gate) ApplyGate(list, *gate);
  return lowest;
}

// The points of the list (after the origin), and the extension to +64 dB when asked.
template <class Make>
void EmitPoints(const Segments& list, bool extend, ZPointArray& curve, Make make) {
  curve.Append(make(0.0, 0.0, 0.0));
  for (const ZCurveSegmentRecord& r : list) curve.Append(make(ToLinear(r.X), ToLinear(r.Y), r.Knee));
  const size_t n = list.size();
  // Two records at the same X have no slope to continue, and the division would fail.
  if (extend && n >= 2 && std::fabs(list[n - 1].X - list[n - 2].X) >= kEqual) {
    const ZCurveSegmentRecord& a = list[n - 2];
    const ZCurveSegmentRecord& b = list[n - 1];
    // A 4:1 compression at -20 with top 0 ends at -15, so y = 64 * 5 / 20 - 15 = 1 dB.
    const double y = (64.0 - b.X) * (b.Y - a.Y) / (b.X - a.X) + b.Y;
    curve.Append(make(1584.893192461113, ToLinear(y), 0.0));
  }
}

void FixEnds(ZPointArray& curve) {
  if (curve.Count() > 0) {
    curve[0].Flags |= ZShapePoint::kFixed;
    curve[curve.Count() - 1].Flags |= ZShapePoint::kFixed;
  }
}

} // namespace

double BuildDynamicsCurve(const ZDynamicsSection* sections, int32_t count, double top, const ZDynamicsGate* gate,
                          ZPointArray& curve, bool extend) {
  Segments list;
  // Two records per section, itself and a segment Walk may add, plus room for the floor, top and
  // gate.
  list.reserve(size_t(std::max(count, 0)) * 2 + 8);
  const double lowest = LayOut(sections, count, top, gate, list);
  EmitPoints(list, extend, curve, NewPoint);
  curve.SortPoints();
  curve.RemoveDuplicatePoints();
  FixEnds(curve);
  return lowest;
}

// Frees only the spares; points handed to a curve are no longer in this list.
ZDynamicsCurveScratch::~ZDynamicsCurveScratch() {
  for (ZShapePoint* p : Spare) delete p;
}

double RebuildDynamicsCurve(const ZDynamicsSection* sections, int32_t count, double top, const ZDynamicsGate* gate,
                            ZPointArray& curve, bool extend, ZDynamicsCurveScratch& scratch) {
  // The curve's points become spares (the list keeps its storage).
  while (curve.Count() > 0) {
    const int32_t last = curve.Count() - 1;
    // The address is stored first, and DeletePoint must then unlink the point without freeing it,
    // as the scratch now owns it.
    scratch.Spare.push_back(&curve[last]);
    curve.DeletePoint(last, true, false);
  }
  if (scratch.Segments.capacity() < size_t(std::max(count, 0)) * 2 + 8)
    scratch.Segments.reserve(size_t(std::max(count, 0)) * 2 + 8);
  const double lowest = LayOut(sections, count, top, gate, scratch.Segments);
  EmitPoints(scratch.Segments, extend, curve, [&scratch](double x, double y, double knee) {
    if (scratch.Spare.empty()) return NewPoint(x, y, knee);
    // A spare may still carry an old knee or fixed flag, so it is overwritten whole before getting
    // the same setup as in NewPoint.
    ZShapePoint* p = scratch.Spare.back();
    scratch.Spare.pop_back();
    *p = ZShapePoint(x, y, 0.0);
    p->Flags &= uint8_t(~3u);
    p->SmoothX1 = p->SmoothX2 = knee;
    return p;
  });
  curve.SortPoints();
  // Duplicates (as RemoveDuplicatePoints finds them) go back to the spares.
  for (int32_t i = 1; i < curve.Count();) {
    const ZShapePoint& a = curve[i - 1];
    const ZShapePoint& b = curve[i];
    // Both coordinates must match, so a vertical step survives. After a removal i stays put,
    // because the next point has moved into its slot.
    if (std::fabs(a.X - b.X) < kEqual && std::fabs(a.Y - b.Y) < kEqual) {
      scratch.Spare.push_back(&curve[i]);
      curve.DeletePoint(i, true, false);
    } else {
      ++i;
    }
  }
  FixEnds(curve);
  return lowest;
}
