/*
 * Ties each catalogue id to the static Create function of a module class, so that an engine can
 * make the effect from its name. Layout elements carry the same ids in their "Name" attribute, so
 * changing one affects the loading of stored layouts.
 */
#include "modules/modulation/ZModulationModules.h"

#include "modules/chorus/ZChorus.h"
#include "modules/chorus/ZMultiBandChorus.h"
#include "modules/flanger/ZFlanger.h"
#include "modules/flanger/ZFlangerMB.h"
#include "modules/phaser/ZPhaser.h"
#include "modules/phaser/ZPhaserMB.h"
#include "plugin/engine/ZModuleConstructors.h"

void ZModulationModules::Register() {
  ZModuleConstructors::Register(ZString("Chorus"), &ZChorus::Create);
  ZModuleConstructors::Register(ZString("ChorusMB"), &ZMultiBandChorus::Create);
  ZModuleConstructors::Register(ZString("Flanger"), &ZFlanger::Create);
  ZModuleConstructors::Register(ZString("FlangerMB"), &ZFlangerMB::Create);
  ZModuleConstructors::Register(ZString("Phaser"), &ZPhaser::Create);
  ZModuleConstructors::Register(ZString("PhaserMB"), &ZPhaserMB::Create);
}
