// ZEnvelopePoint.h
//
// One control point of an envelope (a drawn shape) and the owned list of them. A point
// has its position, its flags and the parameters of the segment that starts at it: the
// type, the curvature (and the second curvature of the "Free 1" type) and the corner
// rounding on both sides. Points made in code keep their curvature argument in
// Curvature.
//
//   ZEnvelopePointArray shape;
//   shape.Append(new ZEnvelopePoint(0.0, 0.2, 0.0));
//   shape.Append(new ZEnvelopePoint(1.0, 0.8, -0.5));
//   ZEnvelopePointArray copy;
//   copy.Assign(shape);                 // deep copy: new point objects
//
// Plain records; the list belongs to its owner and the owner's lock. Construction and
// Assign allocate.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

struct ZEnvelopePoint {
  // Flag bits.
  enum : uint8_t {
    kFixed = 0x01,              // keeps its X during validation; never deleted as selected
    kPermanent = 0x02,          // never deleted as selected
    kLockSides = 0x04,          // the right rounding always equals the left
    kSymmetricSmoothing = 0x08, // the same rounding span on both sides
    kSelected = 0x10,
    kLocked = 0x40,             // keeps its X during validation
    kIntegralCurvature = 0x80,  // the repeating types use a whole count
    kDefaultFlags = kIntegralCurvature | kSymmetricSmoothing | kLockSides,
    // Kept by Reset; the rest of the flags are the defaults again.
    kKeptByReset = 0x33,
    // Taken over by CopyFlags.
    kCopiedFlags = kLockSides | kSymmetricSmoothing | kIntegralCurvature,
  };
  // The segment type of a new point ("Mode 2").
  static constexpr int32_t kDefaultType = 1;

  ZEnvelopePoint() = default;
  ZEnvelopePoint(double x, double y, double curvature) : X(x), Y(y), Curvature(curvature) {}

  // The segment parameters back to a new point's, keeping position and curvature: the
  // second curvature and both roundings 0, type 1 and smoothing type 0, the default flags
  // set with the bits of kKeptByReset kept.
  void Reset();
  // Takes the type, the smoothing type and the kCopiedFlags bits of `other`.
  void CopyFlags(const ZEnvelopePoint& other);

  double X = 0.0;
  double Y = 0.0;
  uint8_t Flags = kDefaultFlags;
  double CurvatureX = 0.0;
  double Curvature = 0.0;
  double SmoothX1 = 0.0;
  double SmoothX2 = 0.0;
  int32_t Type = kDefaultType;
  int32_t SmoothingType = 0;
};

// The envelope editors' name for the same record.
using ZShapePoint = ZEnvelopePoint;

// Owned points (8 inline slots); each point belongs to exactly one list.
class ZEnvelopePointArray {
public:
  ZEnvelopePointArray() = default;
  ~ZEnvelopePointArray() { Clear(); }
  ZEnvelopePointArray(const ZEnvelopePointArray&) = delete;
  ZEnvelopePointArray& operator=(const ZEnvelopePointArray&) = delete;

  // Makes this list a deep copy of `other` (its own points freed first); a list assigned
  // to itself stays as it is.
  void Assign(const ZEnvelopePointArray& other);
  // Takes ownership of `point`.
  void Append(ZEnvelopePoint* point) { points_.Append(point); }
  // Deletes every point.
  void Clear();

  int32_t Count() const { return points_.Count(); }
  ZEnvelopePoint& operator[](int32_t i) { return *points_[i]; }
  const ZEnvelopePoint& operator[](int32_t i) const { return *points_[i]; }

private:
  ZInlineArray<ZEnvelopePoint*, 8> points_;
};
