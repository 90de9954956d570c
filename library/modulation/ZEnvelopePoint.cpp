/*
 * Resets or copies a point's segment settings, and deep-copies or frees the list that owns its
 * points through raw pointers.
 */
#include "library/modulation/ZEnvelopePoint.h"

#include <memory>

void ZEnvelopePoint::Reset() {
  CurvatureX = 0.0;
  SmoothX1 = 0.0;
  SmoothX2 = 0.0;
  Type = kDefaultType;
  SmoothingType = 0;
  // 0xFF becomes 0x33 | 0x8C = 0xBF: kLocked is dropped.
  Flags = uint8_t((Flags & kKeptByReset) | kDefaultFlags);
}

void ZEnvelopePoint::CopyFlags(const ZEnvelopePoint& other) {
  Type = other.Type;
  SmoothingType = other.SmoothingType;
  Flags = uint8_t((Flags & ~kCopiedFlags) | (other.Flags & kCopiedFlags));
}

void ZEnvelopePointArray::Assign(const ZEnvelopePointArray& other) {
  // Clear would delete the very points about to be copied.
  if (&other == this) return;
  Clear();
  points_.SetCapacity(other.Count());
  for (int32_t i = 0; i < other.Count(); ++i) {
    // Made before it is appended, so a failed append leaks nothing.
    auto copy = std::make_unique<ZEnvelopePoint>(other[i]);
    points_.Append(copy.get());
    // The list owns the point now; keeping it here too would delete it twice.
    copy.release();
  }
}

void ZEnvelopePointArray::Clear() {
  for (int32_t i = 0; i < points_.Count(); ++i) delete points_[i];
  points_.Free();
}
