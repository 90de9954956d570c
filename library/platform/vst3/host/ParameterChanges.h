// ParameterChanges.h
//
// Host side of our VST 3 layer: the parameter changes of one block (`IParameterChanges`),
// one value queue per parameter id (`IParamValueQueue`), points kept in sample-offset
// order (a second point at the same offset replaces the first). Queues are reused after
// `clear`, so a host that reserves room allocates nothing while it processes.
//
//   vst3::ParameterChanges changes(8);
//   int32 index;
//   changes.addParameterData(0, index)->addPoint(0, 0.5, index);
//   data.inputParameterChanges = &changes;
#pragma once

#include "library/platform/vst3/FObject.h"
#include "library/platform/vst3/VST3Processor.h"

#include <vector>

namespace vst3 {

class ParameterValueQueue : public FObject, public IParamValueQueue {
public:
  explicit ParameterValueQueue(ParamID id = 0, int32 reservedPoints = 16);
  ~ParameterValueQueue() override;

  ParamID getParameterId() override { return id_; }
  int32 getPointCount() override { return int32(points_.size()); }
  tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
  tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

  void reset(ParamID id);

  VST3_OBJECT_METHODS(ParameterValueQueue, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override;

private:
  struct Point {
    int32 offset;
    ParamValue value;
  };
  ParamID id_;
  std::vector<Point> points_;
};

class ParameterChanges : public FObject, public IParameterChanges {
public:
  explicit ParameterChanges(int32 reservedQueues = 16);
  ~ParameterChanges() override;

  int32 getParameterCount() override { return used_; }
  IParamValueQueue* getParameterData(int32 index) override;
  // The queue of `id` (a new one when the block has none yet); index set to its position.
  IParamValueQueue* addParameterData(const ParamID& id, int32& index) override;

  // Empties the block's changes, keeping the queues for reuse.
  void clear() { used_ = 0; }

  VST3_OBJECT_METHODS(ParameterChanges, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override;

private:
  std::vector<IPtr<ParameterValueQueue>> queues_;
  int32 used_ = 0;
};

} // namespace vst3
