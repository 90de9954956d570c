/*
 * Binds the catalogue id "Reverb" to the factory function ZReverb::Create.
 */
#include "modules/reverb/ZReverbModules.h"

#include "modules/reverb/ZReverb.h"
#include "plugin/engine/ZModuleConstructors.h"

void ZReverbModules::Register() {
  ZModuleConstructors::Register(ZString("Reverb"), &ZReverb::Create);
}
