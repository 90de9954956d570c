// HostApplication.h
//
// Host side of our VST 3 layer: the context object a host hands to `initialize`. It
// answers `IHostApplication` with its name and creates messages and attribute lists for
// the plug-in.
//
//   vst3::IPtr<vst3::HostApplication> host(new vst3::HostApplication(u"Dev Host"), false);
//   component->initialize(host->unknownCast());
#pragma once

#include "library/platform/vst3/FObject.h"
#include "library/platform/vst3/VST3Component.h"

#include <string>

namespace vst3 {

class HostApplication : public FObject, public IHostApplication {
public:
  explicit HostApplication(std::u16string name);
  ~HostApplication() override;

  tresult getName(String128 name) override;
  // IMessage and IAttributeList objects (class id = interface id); kResultFalse else.
  tresult createInstance(TUID cid, TUID iid, void** obj) override;

  VST3_OBJECT_METHODS(HostApplication, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override;

private:
  std::u16string name_;
};

} // namespace vst3
