/*
 * Configures the multiband base as a flanger: the constructor creates the ZFlanger band cores and
 * sets identity, modulators and options, while splitting the signal and processing the bands stay
 * in the base class.
 */
#include "modules/flanger/ZFlangerMB.h"

#include "modules/flanger/ZFlanger.h"

ZFlangerMB::ZFlangerMB(const ZCreationContext& context) : ZMultiBandModule(context, ZString("ZFlangerMB")) {
  SetIdentity(ZString("ZFlangerMB"), ZString("Modulation"));
  CreateBandCores<ZFlanger>(kBandCores, false);
  SetModulatorCount(4);
  SetCapability(kSincOption | kPhaseSyncOption, true);
  SetMultiparameterCount(32);
  SetNameField(1, ZString("ZMultiBandFlanger"));
  SetNameField(2, ZString("ZMultiBandFlanger"));
}

ZFlangerMB::~ZFlangerMB() { DestroyParameters(); }

ZAudioPlugin* ZFlangerMB::Create(const ZCreationContext& context) { return new ZFlangerMB(context); }
