/*
 * Builds a six-band module from ZRatio cores and brings their input bus count into line with its
 * own before each block.
 */
#include "modules/utility/ZRatioMB.h"

#include "modules/utility/ZRatio.h"

#include <algorithm>

ZRatioMB::ZRatioMB(const ZCreationContext& context) : ZMultiBandModule(context, ZString("ZRatioMB")) {
  SetIdentity(ZString("ZRatioMB"), ZString("Tools"));
  CreateBandCores<ZRatio>(kBandCores, false);
  SetModulatorCount(4);
  SetInputCount(2);
  SetNameField(1, ZString("ZRatioMB"));
  SetNameField(2, ZString("ZRatioMB"));
  SetConfiguredMultiparameterCount(64);
}

ZRatioMB::~ZRatioMB() { DestroyParameters(); }

ZAudioPlugin* ZRatioMB::Create(const ZCreationContext& context) { return new ZRatioMB(context); }

void ZRatioMB::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  const int32_t buses = std::clamp(GetInputCount(), 1, 2);
  // Set before the base runs the cores, so none expects a side-chain bus its band inputs lack; a
  // count of 0 becomes 1.
  for (ZAudioPlugin* core : Cores()) core->SetInputCount(buses);
  ZMultiBandModule::ProcessBasicPlugin(inputs, outputs, count);
}
