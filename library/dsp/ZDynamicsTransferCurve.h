// ZDynamicsTransferCurve.h
//
// The static gain curve of a compressor, expander and gate: the sections are laid out as
// straight segments in decibels above a floor at -140 dB, then written into a point array
// as linear (input level, output level) points whose corner rounding takes each section's
// knee. ZDynamicsBlock maps detector levels through the result.
//
//   ZDynamicsSection compress{0.1, 4.0, 0.0, 96.0, true};   // -20 dB, 4:1, no range limit
//   ZPointArray curve;
//   double lowest = BuildDynamicsCurve(&compress, 1, 0.0, nullptr, curve, true);
//
// Runs on parameter updates (allocates); stateless.
#pragma once

#include <cstdint>
#include <vector>

class ZPointArray;
struct ZEnvelopePoint;

// One section of the curve. Ratio 20 counts as infinite; a range of 96 dB as unlimited.
struct ZDynamicsSection {
  double Threshold = 1.0;  // linear
  double Ratio = 1.0;
  double Knee = 0.0;       // the points' corner rounding
  double Range = 96.0;     // dB
  bool Compress = true;    // the ratio applies above the threshold; else below it
};

// The gate at the bottom of the curve.
struct ZDynamicsGate {
  double Level = 0.0;   // linear
  double Knee = 0.0;
  double Depth = 0.0;   // dB below the level where the gate reaches its floor
  double Floor = 0.0;   // linear
};

// A working segment: from X (dB) on the output rises 1/Above dB per input dB; Below is the
// expansion factor under X (-1: none).
struct ZCurveSegmentRecord {
  double X;
  double Below;
  double Above;
  double Knee;
  double Range;
  double Y;
};

// Appends the curve for `count` sections, a top at `top` dB and an optional gate to
// `curve` (its points are sorted, duplicates removed and the ends fixed); with `extend`
// the last segment is continued to +64 dB. Returns the lowest section threshold, or
// 1.7e308 without sections.
double BuildDynamicsCurve(const ZDynamicsSection* sections, int32_t count, double top, const ZDynamicsGate* gate,
                          ZPointArray& curve, bool extend);

// What a repeated BuildDynamicsCurve keeps between calls: its segment list and spare point
// objects (owned), so a rebuild of a curve that needs no more points than an earlier one
// allocates nothing.
struct ZDynamicsCurveScratch {
  ZDynamicsCurveScratch() = default;
  ~ZDynamicsCurveScratch();
  ZDynamicsCurveScratch(const ZDynamicsCurveScratch&) = delete;
  ZDynamicsCurveScratch& operator=(const ZDynamicsCurveScratch&) = delete;

  std::vector<ZCurveSegmentRecord> Segments;
  std::vector<ZEnvelopePoint*> Spare;
};

// The same curve built into `curve` after taking its points into the scratch: the points
// of earlier curves are reused and duplicates go back to the scratch instead of being
// freed. The curve's point list keeps its storage. For update paths that must not
// allocate once warmed up (the audio thread).
double RebuildDynamicsCurve(const ZDynamicsSection* sections, int32_t count, double top, const ZDynamicsGate* gate,
                            ZPointArray& curve, bool extend, ZDynamicsCurveScratch& scratch);

// Stable ascending sort by X; X values within 1e-10 keep their order.
void SortCurveSegments(std::vector<ZCurveSegmentRecord>& segments);
