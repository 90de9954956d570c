/*
 * Enters the module's static Create function in the constructor table under its id.
 */
#include "modules/rotary/ZRotaryModules.h"

#include "modules/rotary/ZRotaryPlugin.h"
#include "plugin/engine/ZModuleConstructors.h"

void ZRotaryModules::Register() { ZModuleConstructors::Register(ZString("Rotary"), &ZRotaryPlugin::Create); }
