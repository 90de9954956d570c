/*
 * Owns the optional modulation block and the parameters that edit it. EnableModulation creates
 * both together, and registration and storage then skip a parameter that has none.
 */
#include "plugin/parameters/ZModulatableParameter.h"

#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZParameterModulation.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/parameters/ZModulationBlockParameters.h"

#include <memory>

ZModulatableParameter::~ZModulatableParameter() {
  // The parameters are bound to numbers inside the block, so they go before it.
  delete blockParameters_;
  delete modulation_;
}

bool ZModulatableParameter::GetGainRamp(int32_t, double& start, double& increment, double) {
  start = 0.0;
  increment = 0.0;
  return false;
}

void ZModulatableParameter::EnableModulation(ZModulationSourceList* sources) {
  if (modulation_) return;
  // The block stays in the unique_ptr until its parameters exist, so an exception in their
  // constructor does not leak it.
  std::unique_ptr<ZParameterModulation> block(CreateModulation(sources));
  block->SetTarget(this);
  blockParameters_ = new ZModulationBlockParameters(*this, *block);
  modulation_ = block.release();
  flags_ |= kModulatable;
}

void ZModulatableParameter::AddToPlugin(ZAudioPluginBase& plugin, const ZString& groupText) {
  plugin.AddParameter(this, groupText);
  // The block's parameters follow directly, so EnableModulation must have run before this call for
  // them to be registered.
  if (blockParameters_) blockParameters_->AddParameters(plugin, groupText);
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
