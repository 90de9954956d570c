// ComponentBase.h
//
// The common base of a VST 3 component and edit controller: keeps the host context
// handed to `initialize` (a second `initialize` answers kResultFalse and keeps the first
// context), releases it in `terminate`, and holds one connected peer.
#pragma once

#include "library/platform/vst3/FObject.h"
#include "library/platform/vst3/VST3Component.h"

namespace vst3 {

class ComponentBase : public FObject, public IPluginBase, public IConnectionPoint {
public:
  ComponentBase() = default;
  ~ComponentBase() override;

  // Stores the context with a reference; kResultFalse when one is stored already.
  tresult initialize(FUnknown* context) override;
  // Releases the context; kResultOk.
  tresult terminate() override;

  // One peer at a time: kResultFalse while another is connected, kInvalidArgument for null.
  tresult connect(IConnectionPoint* other) override;
  tresult disconnect(IConnectionPoint* other) override;
  tresult notify(IMessage* message) override;

  FUnknown* getHostContext() const { return hostContext_.get(); }
  IConnectionPoint* getPeer() const { return peerConnection_.get(); }

  VST3_OBJECT_METHODS(ComponentBase, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override;

protected:
  IPtr<FUnknown> hostContext_;
  IPtr<IConnectionPoint> peerConnection_;
};

// Inline: hosts and the layer query often, and the chain of bases should cost no calls.
inline tresult ComponentBase::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IPluginBase>(this, iid, obj)) return kResultOk;
  if (QueryAs<IConnectionPoint>(this, iid, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

} // namespace vst3
