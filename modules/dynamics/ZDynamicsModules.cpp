/*
 * Ties two catalogue ids to the static Create functions, so that a module can be made by id.
 */
#include "modules/dynamics/ZDynamicsModules.h"

#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZDynamicsMB.h"
#include "plugin/engine/ZModuleConstructors.h"

void ZDynamicsModules::Register() {
  ZModuleConstructors::Register(ZString("Dynamics"), &ZDynamics::Create);
  ZModuleConstructors::Register(ZString("DynamicsMB"), &ZDynamicsMB::Create);
}
