#include "library/platform/vst3/ComponentBase.h"

namespace vst3 {

ComponentBase::~ComponentBase() = default;

tresult ComponentBase::initialize(FUnknown* context) {
  if (hostContext_) return kResultFalse;
  hostContext_ = IPtr<FUnknown>(context);
  return kResultOk;
}

tresult ComponentBase::terminate() {
  hostContext_.reset();
  return kResultOk;
}

tresult ComponentBase::connect(IConnectionPoint* other) {
  if (!other) return kInvalidArgument;
  if (peerConnection_) return kResultFalse;
  peerConnection_ = IPtr<IConnectionPoint>(other);
  return kResultOk;
}

tresult ComponentBase::disconnect(IConnectionPoint* other) {
  if (!peerConnection_ || other != peerConnection_.get()) return kResultFalse;
  peerConnection_.reset();
  return kResultOk;
}

tresult ComponentBase::notify(IMessage*) { return kResultFalse; }

} // namespace vst3
