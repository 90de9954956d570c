// ZPointArrayEvaluator.h
//
// The built form of an envelope (ZPointArray): a row of curve segments (ZCurveSegment) in
// X order, one per stretch between points, with "Smooth" stretches turned into cubic
// splines and rounded corners inserted where points ask for them. Owners keep one per
// envelope and rebuild it whenever the envelope's change stamp moves.
//
//   ZPointArrayEvaluator curve;
//   curve.Build(shape, false, false);      // false when the stamp did not move
//   double y = curve.GetValue(x);          // cached segment search, both directions
//   curve.ProcessBlock(out, in, n);        // floats, run by run through the kernels
//
// One thread owns an evaluator. Build may allocate and takes the envelope's lock shared;
// GetValue and ProcessBlock never allocate or lock (audio thread). Build throws
// "Invalid control point type." for a type outside 0..12; the evaluator must then be
// rebuilt before use.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/modulation/ZCurveSegment.h"

#include <cstdint>

class ZPointArray;

class ZPointArrayEvaluator {
public:
  ZPointArrayEvaluator() = default;
  ZPointArrayEvaluator(const ZPointArrayEvaluator&) = delete;
  ZPointArrayEvaluator& operator=(const ZPointArrayEvaluator&) = delete;

  // Rebuilds from the envelope; false when its stamp and address are those of the last
  // build (and the stamp is not 0) unless `force`. Editors pass noSnapshot true.
  bool Build(const ZPointArray& points, bool noSnapshot, bool force);
  // out[i] = the curve at in[i]; out may be in.
  void ProcessBlock(float* out, const float* in, int32_t count) const;
  // count values of the curve at x0, x0 + dx, ... (dx > 0), segment by segment: each
  // segment fills the run of positions before its end X (ceil((end - x) / dx) values,
  // at least 0), the last one the rest, and x advances by the run times dx.
  void Sample(float* out, double x0, double dx, int32_t count) const;
  // The curve at x: the search starts at the segment of the last call.
  double GetValue(double x);
  void ResetCursor() { Cursor = 0; }
  // The segments, range, cursor and zero tail of `other` as plain data; the next Build
  // always runs. Reuses the storage it has, so copying between evaluators of the same
  // envelope allocates nothing once the storage has grown.
  void CopyFrom(const ZPointArrayEvaluator& other);
  // Forgets the source and frees the arrays.
  void Clear();
  // Makes room for `count` segments (so that CopyFrom does not allocate).
  void Reserve(int32_t count);

  int32_t SegmentCount() const { return segments_.Count(); }
  const ZCurveSegment& Segment(int32_t i) const { return segments_[i]; }
  // The segment covering x (its end lies beyond x), searched from segment 0.
  int32_t FindSegmentFromStart(double x) const;

  double LastX = 0.0;
  int32_t Cursor = 0;
  double RangeMinX = 0.0, RangeMaxX = 1.0;
  double ZeroTailX = ZCurveSegment::kFarRight;

private:
  struct SplineRecord {
    int32_t segment;
    int32_t type;
    double x0, y0, x1, y1, x2, y2, x3, y3;
  };

  void BuildSegments(const ZPointArray& points, bool noSnapshot);
  void BuildSplines();
  void RoundCorners();

  ZInlineArray<ZShapePoint, 8> points_;
  ZInlineArray<SplineRecord, 8> splines_;
  ZInlineArray<ZCurveSegment, 8> segments_;
  int32_t sourceStamp_ = -1;
  const ZPointArray* source_ = nullptr;
};
