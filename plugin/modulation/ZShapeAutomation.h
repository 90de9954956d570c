// ZShapeAutomation.h
//
// The automation of one point curve of the signal generator: the point parameters it
// owns ("Point {0} X", "Point {0} Y", ...) and a flat snapshot of at most 32 points of
// the automated curve, which the point parameters read.
//
//   ZShapeAutomation automation;
//   automation.Name = ZString("Curve 1");
//   automation.AddPointParameter(new ZParameterPercent(0.0, 1.0));   // owned
//   automation.Snapshot(curve);
//
// Built and torn down with the shape block's generator parameters, off the audio thread.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/modulation/ZEnvelopePoint.h"

#include <cstdint>
#include <vector>

class ZParameter;
class ZPointArray;

class ZShapeAutomation : public ZEventReceiver {
public:
  static constexpr int32_t kMaxPoints = 32;

  ZShapeAutomation() = default;
  // Releases the name, deletes the owned point parameters in list order, then detaches
  // from every event.
  ~ZShapeAutomation() override;
  ZShapeAutomation(const ZShapeAutomation&) = delete;
  ZShapeAutomation& operator=(const ZShapeAutomation&) = delete;

  // Takes ownership.
  void AddPointParameter(ZParameter* parameter) { parameters_.push_back(parameter); }
  int32_t GetPointParameterCount() const { return int32_t(parameters_.size()); }
  ZParameter* GetPointParameter(int32_t i) const { return parameters_[size_t(i)]; }

  // Copies at most 32 points of `curve` (coordinates, kind and shape data).
  void Snapshot(const ZPointArray& curve);
  int32_t GetSnapshotCount() const { return count_; }
  const ZEnvelopePoint& GetSnapshotPoint(int32_t i) const { return points_[i]; }

  ZString Name;

private:
  std::vector<ZParameter*> parameters_;
  ZEnvelopePoint points_[kMaxPoints];
  int32_t count_ = 0;
};
