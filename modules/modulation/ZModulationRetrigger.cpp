/*
 * Passes a restart of the MIDI block on to its owner's LFO.
 */
#include "modules/modulation/ZModulationRetrigger.h"

#include "modules/modulation/ZModulationPluginBase.h"

void ZModulationRetrigger::Retrigger() {
  if (Owner) Owner->RetriggerLFO();
}
