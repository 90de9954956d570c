/*
 * Fills the engine's constructor table with the utility modules, pairing each catalogue id with
 * the Create function of its class. No module is built here; that happens when the catalogue is
 * asked for an id.
 */
#include "modules/utility/ZUtilityModules.h"

#include "modules/utility/ZCrossover.h"
#include "modules/utility/ZLR2LandR.h"
#include "modules/utility/ZLR2MS.h"
#include "modules/utility/ZLandR2LR.h"
#include "modules/utility/ZMS2LR.h"
#include "modules/utility/ZMixer.h"
#include "modules/utility/ZRatio.h"
#include "modules/utility/ZRatioMB.h"
#include "modules/utility/ZSFVolumePanorama.h"
#include "plugin/engine/ZModuleConstructors.h"

void ZUtilityModules::Register() {
  ZModuleConstructors::Register(ZString("Crossover"), &ZCrossover::Create);
  ZModuleConstructors::Register(ZString("VolPan"), &ZSFVolumePanorama::Create);
  ZModuleConstructors::Register(ZString("Ratio"), &ZRatio::Create);
  ZModuleConstructors::Register(ZString("RatioMB"), &ZRatioMB::Create);
  // The id is the lookup text, spaces and ampersand included, and differs from the class name.
  ZModuleConstructors::Register(ZString("LR to MS"), &ZLR2MS::Create);
  ZModuleConstructors::Register(ZString("MS to LR"), &ZMS2LR::Create);
  ZModuleConstructors::Register(ZString("LR to L&R"), &ZLR2LandR::Create);
  ZModuleConstructors::Register(ZString("L&R to LR"), &ZLandR2LR::Create);
  ZModuleConstructors::Register(ZString("Mixer"), &ZMixer::Create);
}
