/*
 * Records the plug-in's edit calls in order and merges its restart requests, all under one lock,
 * so calls may come from several threads. The host reads the edits as a copy, which leaves the
 * record in place, but takes the restart flags, which clears them.
 */
#include "library/platform/vst3/host/HostComponentHandler.h"

namespace vst3 {

HostComponentHandler::HostComponentHandler() = default;

HostComponentHandler::~HostComponentHandler() = default;

tresult HostComponentHandler::beginEdit(ParamID id) {
  std::lock_guard<ZMutex> lock(lock_);
  edits_.push_back({Edit::kBegin, id, 0.});
  return kResultOk;
}

tresult HostComponentHandler::performEdit(ParamID id, ParamValue valueNormalized) {
  std::lock_guard<ZMutex> lock(lock_);
  edits_.push_back({Edit::kPerform, id, valueNormalized});
  return kResultOk;
}

tresult HostComponentHandler::endEdit(ParamID id) {
  std::lock_guard<ZMutex> lock(lock_);
  edits_.push_back({Edit::kEnd, id, 0.});
  return kResultOk;
}

tresult HostComponentHandler::restartComponent(int32 flags) {
  std::lock_guard<ZMutex> lock(lock_);
  // Requests add up as bits: 1 followed by 4 leaves 5 for the next take.
  restartFlags_ |= flags;
  return kResultOk;
}

std::vector<HostComponentHandler::Edit> HostComponentHandler::edits() const {
  std::lock_guard<ZMutex> lock(lock_);
  return edits_;
}

int32 HostComponentHandler::takeRestartFlags() {
  std::lock_guard<ZMutex> lock(lock_);
  // Read and reset share one lock, so a request arriving between them cannot be lost.
  int32 flags = restartFlags_;
  restartFlags_ = 0;
  return flags;
}

tresult HostComponentHandler::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IComponentHandler>(this, iid, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

} // namespace vst3
