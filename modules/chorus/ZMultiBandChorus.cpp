/*
 * Sets up the multiband chorus on top of ZMultiBandModule: the constructor creates the band cores
 * and fixes counts and names, and SetupParameters then gives the base's temporary gain its own
 * start.
 */
#include "modules/chorus/ZMultiBandChorus.h"

#include "modules/chorus/ZChorus.h"

ZMultiBandChorus::ZMultiBandChorus(const ZCreationContext& context) : ZMultiBandModule(context, ZString("ZChorusMB")) {
  SetIdentity(ZString("ZChorusMB"), ZString("Modulation"));
  CreateBandCores<ZChorus>(kBandCores, false);
  SetModulatorCount(4);
  SetMultiparameterCount(16);
  SetConfiguredMultiparameterCount(32);
  SetNameField(1, ZString("ZMultiBandChorus"));
  SetNameField(2, ZString("ZMultiBandChorus"));
}

// Called while the object is still a ZMultiBandChorus; after this body, virtual calls reach the
// base versions.
ZMultiBandChorus::~ZMultiBandChorus() { DestroyParameters(); }

ZAudioPlugin* ZMultiBandChorus::Create(const ZCreationContext& context) { return new ZMultiBandChorus(context); }

void ZMultiBandChorus::SetupParameters() {
  // The base goes first, as the range of tempGain is read right after.
  ZMultiBandModule::SetupParameters();
  ZValue& gain = tempGain.Value();
  const double initial = TemporaryGainStart(gain.GetMin(), gain.GetMax());
  gain.SetDefault(-6.0);
  gain.Set(initial);
  // Value, processing value and previous value get the same number, so the first block does not
  // ramp the gain.
  tempGain.GetProcessingStorage().Set(initial);
  tempGain.SetPrevious(initial);
}
