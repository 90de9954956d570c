// HostComponentHandler.h
//
// Host side of our VST 3 layer: a component handler that records what the plug-in tells
// its host (edit gestures, values, restart requests) for the host to act on later.
// Thread-safe (one lock around the record).
#pragma once

#include "library/platform/ZMutex.h"
#include "library/platform/vst3/FObject.h"
#include "library/platform/vst3/VST3Controller.h"

#include <mutex>
#include <vector>

namespace vst3 {

class HostComponentHandler : public FObject, public IComponentHandler {
public:
  struct Edit {
    enum Kind { kBegin, kPerform, kEnd } kind;
    ParamID id;
    ParamValue value;
  };

  HostComponentHandler();
  ~HostComponentHandler() override;

  tresult beginEdit(ParamID id) override;
  tresult performEdit(ParamID id, ParamValue valueNormalized) override;
  tresult endEdit(ParamID id) override;
  tresult restartComponent(int32 flags) override;

  std::vector<Edit> edits() const;
  // The restart flags asked for since the last call, then cleared.
  int32 takeRestartFlags();

  VST3_OBJECT_METHODS(HostComponentHandler, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override;

private:
  mutable ZMutex lock_;
  std::vector<Edit> edits_;
  int32 restartFlags_ = 0;
};

} // namespace vst3
