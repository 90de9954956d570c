/*
 * Collects parameter edits in a pool of queues of which the first used_ are live. A caller gets a
 * queue from addParameterData and adds its points there. Clearing only sets used_ back to 0, so
 * idle queues keep their old id and points until reset wipes them on reuse.
 */
#include "library/platform/vst3/host/ParameterChanges.h"

namespace vst3 {

ParameterValueQueue::ParameterValueQueue(ParamID id, int32 reservedPoints) : id_(id) {
  if (reservedPoints > 0) points_.reserve(size_t(reservedPoints));
}

ParameterValueQueue::~ParameterValueQueue() = default;

tresult ParameterValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (index < 0 || index >= int32(points_.size())) return kResultFalse;
  sampleOffset = points_[size_t(index)].offset;
  value = points_[size_t(index)].value;
  return kResultOk;
}

tresult ParameterValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  // Searches from the back, so points arriving in rising order are appended without shifting. With
  // offsets 0, 10 and 20, both 15 and 10 stop at i = 2: 15 is inserted before 20, while 10
  // replaces the value at index 1.
  size_t i = points_.size();
  while (i > 0 && points_[i - 1].offset > sampleOffset) --i;
  if (i > 0 && points_[i - 1].offset == sampleOffset) {
    points_[i - 1].value = value;
    index = int32(i - 1);
    return kResultOk;
  }
  points_.insert(points_.begin() + std::ptrdiff_t(i), Point{sampleOffset, value});
  index = int32(i);
  return kResultOk;
}

void ParameterValueQueue::reset(ParamID id) {
  id_ = id;
  // Clearing a vector keeps its capacity, so a reused queue allocates only when it outgrows its
  // earlier size.
  points_.clear();
}

tresult ParameterValueQueue::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IParamValueQueue>(this, iid, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

ParameterChanges::ParameterChanges(int32 reservedQueues) {
  for (int32 i = 0; i < reservedQueues; ++i) queues_.emplace_back(new ParameterValueQueue, false);
}

ParameterChanges::~ParameterChanges() = default;

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
  if (index < 0 || index >= used_) return nullptr;
  return queues_[size_t(index)].get();
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) {
  // Stops at used_, since idle queues beyond it may still carry the same id from an earlier block.
  for (int32 i = 0; i < used_; ++i) {
    if (queues_[size_t(i)]->getParameterId() == id) {
      index = i;
      return queues_[size_t(i)].get();
    }
  }
  // The vector holds pointers, so growing it does not move the queues already handed out.
  if (used_ == int32(queues_.size())) queues_.emplace_back(new ParameterValueQueue, false);
  ParameterValueQueue* queue = queues_[size_t(used_)].get();
  queue->reset(id);
  index = used_++;
  return queue;
}

tresult ParameterChanges::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IParameterChanges>(this, iid, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

} // namespace vst3
