/*
 * Builds a multiband module on ZDynamics cores and, ahead of each block, derives one gain factor
 * from the cores' first processors, which the multiband base then works with.
 */
#include "modules/dynamics/ZDynamicsMB.h"

#include "modules/dynamics/ZDynamics.h"

#include <algorithm>

ZDynamicsMB::ZDynamicsMB(const ZCreationContext& context, const ZString& creationId)
    : ZMultiBandModule(context, creationId) {
  SetIdentity(ZString("ZDynamicsMB"), ZString("Dynamics"));
  if (creationId == ZString("ZDynamicsMBLarge")) SetNameField(0, creationId);
  SetNameField(2, ZString("ZMultiBandDynamics"));
  CreateBandCores<ZDynamics>(kBandCores, false);
  SetModulatorCount(4);
  SetMultiparameterCount(32);
  SetConfiguredMultiparameterCount(64);
}

ZDynamicsMB::~ZDynamicsMB() { DestroyParameters(); }

ZAudioPlugin* ZDynamicsMB::Create(const ZCreationContext& context) { return new ZDynamicsMB(context); }

void ZDynamicsMB::UpdateTempGainCompensation() {
  double factor = 1.0;
  const int32_t bands = std::min(GetActiveBandCount(), Cores().Count());
  if (tempGain.GetProcessing() >= 0.0 && bands >= 1) {
    int32_t k = 0;
    double sum = 0.0;
    for (int32_t i = 0; i < bands; ++i) {
      // The cast holds because the constructor creates the cores as ZDynamics.
      auto* core = static_cast<ZDynamics*>(Cores()[i]);
      if (!core->Processors[0].Panel.IsOn()) continue;
      ++k;
      sum += core->Processors[0].Ratio.GetProcessing();
    }
    // Ratios 4 and 2 average 3 and give 1/3. Ratios can go down to -1, so the floor of 1 prevents
    // a division by zero and a factor above 1.
    if (k > 0) factor = 1.0 / std::max(sum / double(k), 1.0);
  }
  tempGainCompensation = factor;
}

void ZDynamicsMB::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  UpdateTempGainCompensation();
  ZMultiBandModule::ProcessBasicPlugin(inputs, outputs, count);
}
