/*
 * Configures the multiband base as a phaser: the constructor names the module, creates its ZPhaser
 * cores and sets its counts, and band processing stays in the base.
 */
#include "modules/phaser/ZPhaserMB.h"

#include "modules/phaser/ZPhaser.h"

ZPhaserMB::ZPhaserMB(const ZCreationContext& context) : ZMultiBandModule(context, ZString("ZPhaserMB")) {
  SetIdentity(ZString("ZPhaserMB"), ZString("Modulation"));
  CreateBandCores<ZPhaser>(kBandCores, false);
  SetModulatorCount(4);
  SetCapability(kPhaseSyncOption, true);
  SetMultiparameterCount(32);
  SetConfiguredMultiparameterCount(64);
  SetNameField(1, ZString("ZMultiBandPhaser"));
  SetNameField(2, ZString("ZMultiBandPhaser"));
}

// Runs before the base destructor, while virtual calls still reach this class.
ZPhaserMB::~ZPhaserMB() { DestroyParameters(); }

ZAudioPlugin* ZPhaserMB::Create(const ZCreationContext& context) { return new ZPhaserMB(context); }
