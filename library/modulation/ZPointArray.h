// ZPointArray.h
//
// An envelope: the owned control points (ZShapePoint) of a drawn curve inside an X range
// and a Y range, kept valid (inside the ranges, ordered by X) by Validate, with a change
// stamp that evaluators compare to know when to rebuild, and a snapshot of the first 32
// points for evaluation while an automation object moves the live points. The curve
// between two points is the left point's type; ZPointArrayEvaluator builds and evaluates
// it.
//
//   ZPointArray shape;
//   shape.SetLine(0.0, 1.0);                       // (0, 0) to (1, 1), both fixed
//   shape.Insert(new ZShapePoint(0.5, 0.8, 0.3));  // taken over by the list
//   shape.Refresh();                               // validate, snapshot, new stamp
//   double y = shape.GetValue(0.25);
//   shape.Store(context, true);                    // saves or loads (ZPointArrayStore.cpp)
//
// Threads: the list has no lock of its own; `Lock` is the owner's. Callers that share an
// envelope with the audio thread hold it exclusively around changes; loading takes it
// exclusively and evaluator builds take it shared. Editing operations may allocate and are
// not for the audio thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"
#include "library/modulation/ZEnvelopePoint.h"

#include <cstdint>

class ZLockable;
struct ZXMLStoreContext;

// The payload of an envelope's editor events: the sending editor and a point index or -1.
struct ZPointsChangedInfo {
  ZEventQueue* queue = nullptr;
  int32_t zero1 = 0;
  void* sender = nullptr;
  int32_t zero2 = 0;
  int32_t index = -1;
};

// Control-point types and their parameter flags (1: CurvatureX matters, 2: Curvature
// matters, 4: a single-curve type).
namespace ZShapePointTypes {
inline constexpr int32_t kCount = 13;
extern const char* const kNames[kCount];
extern const char* const kHelp[kCount];
extern const uint8_t kParameterFlags[kCount];
extern const char* const kSmoothingNames[2];
// The index of a stored type or smoothing name (case-insensitive), or -1.
int32_t FindType(const ZString& name);
int32_t FindSmoothing(const ZString& name);
} // namespace ZShapePointTypes

// The editors' label of a point's curvature ("-35%", "20% x 40%", "4 teeth", "1 wave" ...).
ZString GetCurvatureText(const ZShapePoint& point);
// Saves or loads one "Point" element (the context's flag bits 0 and 1 decide).
void StoreShapePoint(ZShapePoint& point, const ZXMLStoreContext& context);

class ZPointArray {
public:
  enum : uint8_t {
    kUseSnapshot = 0x01,
    kReserved1 = 0x02,
    kStoreRanges = 0x04,
    kNoAutoSnapshot = 0x08,
  };
  static constexpr int32_t kSnapshotCount = 32;
  // Stored envelopes with more points than this are refused.
  static constexpr int32_t kMaxStoredPoints = 65536;

  ZPointArray();
  ~ZPointArray();
  ZPointArray(const ZPointArray&) = delete;
  ZPointArray& operator=(const ZPointArray&) = delete;

  int32_t Count() const { return points_.Count(); }
  ZShapePoint& operator[](int32_t i) { return *points_[i]; }
  const ZShapePoint& operator[](int32_t i) const { return *points_[i]; }

  // Takes ownership of `point` and appends it (no validation, no stamp step).
  void Append(ZShapePoint* point);
  // Takes ownership of `point` and puts it before the first point with a larger X.
  void Insert(ZShapePoint* point);
  // Deletes every point and frees the storage.
  void Clear();

  // Two fixed points (MinX, yStart) and (MaxX, yEnd) with flags 0x8D.
  void SetLine(double yStart, double yEnd);
  // Copies of the other's points, its ranges, options, snapshot and flag bits 1 to 3;
  // UseSnapshot cleared, Assignable set, a new random stamp.
  void Assign(const ZPointArray& other);
  // Deep copies of the other's points, nothing else.
  void CopyPoints(const ZPointArray& other);
  // Validate, then the snapshot and the stamp.
  void Refresh();
  void Validate();
  void SortPoints();
  // Throws "Index out of range." outside 0..count-1.
  void DeletePoint(int32_t index, bool keepObject = false, bool shrink = true);
  int32_t RemoveDuplicatePoints();
  // -1 left of the first point; k for X[k] <= x < X[k+1]; the count at or right of the
  // last point and for an empty list.
  int32_t FindSegment(double x) const;
  void ScaleX(double factor, bool alsoRange);
  void ScaleY(double factor, bool alsoRange);
  void Offset(double dx, double dy, bool alsoRanges);
  void NormalizeY(bool keepFirst);
  bool IsFlat(double value) const;
  int32_t CountSelected() const;
  void SelectAll();
  void DeselectAll();
  void DeleteSelected();
  // The curve at x through a temporary evaluator (allocates).
  double GetValue(double x) const;
  void RefreshSnapshot();
  // The stamp's step: +1, a negative stamp below -1 restarting at 0; never -1.
  void StepStamp() { ChangeStamp = NextStamp(ChangeStamp); }
  static int32_t NextStamp(int32_t stamp);
  static int32_t RandomStamp();

  // Saves or loads the envelope in the context's element (ZPointArrayStore.cpp). Loading
  // replaces the points as one step: a refused document keeps the previous points.
  void Store(const ZXMLStoreContext& context, bool refresh);
  void StorePoints(const ZXMLStoreContext& context, const ZString& elementName, bool clear);

  int32_t ChangeStamp;
  ZLockable* Lock = nullptr;
  ZEventT<ZPointsChangedInfo> PointsChanged;
  ZEventT<ZPointsChangedInfo> OwnerEvent;
  ZShapePoint Snapshot[kSnapshotCount];
  double MinX = 0.0, MaxX = 1.0, MinY = 0.0, MaxY = 1.0;
  double ReferenceY = 0.0;
  int32_t OverrideUnitsX = 0, OverrideUnitsY = 0;
  bool SnapToGridX = false, SnapToGridY = false, DrawingMode = false;
  bool Assignable = true;
  uint8_t EnvelopeFlags = kReserved1 | kNoAutoSnapshot;

private:
  friend class ZPointArrayStoreAccess;
  uint64_t XSignature() const;
  void ShrinkStorage();

  ZInlineArray<ZShapePoint*, 8> points_;
};
