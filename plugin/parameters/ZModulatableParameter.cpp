#include "plugin/parameters/ZModulatableParameter.h"

#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZParameterModulation.h"

ZModulatableParameter::~ZModulatableParameter() { delete modulation_; }

bool ZModulatableParameter::GetGainRamp(int32_t, double& start, double& increment, double) {
  start = 0.0;
  increment = 0.0;
  return false;
}

void ZModulatableParameter::EnableModulation(ZModulationSourceList* sources) {
  if (modulation_) return;
  modulation_ = CreateModulation(sources);
  modulation_->SetTarget(this);
  flags_ |= kModulatable;
}

ZParameterModulation* ZModulatableParameter::CreateModulation(ZModulationSourceList* sources) {
  return new ZParameterModulation(sources);
}

void ZModulatableParameter::StoreModulation(const ZXMLStoreContext& context, bool full) {
  if (!modulation_) return;
  ZString name("MOD");
  name.Append(GetStoreName(true, full));
  context.StoreChild(name, [this](ZXMLStoreContext& child) { modulation_->Store(child); });
}
