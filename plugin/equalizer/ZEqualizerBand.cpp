/*
 * Puts a band back to its starting settings, keeping its position, enabled state and selection,
 * then refreshes the copies the filter design reads.
 */
#include "plugin/equalizer/ZEqualizerBand.h"

void ZEqualizerBand::ResetSettings(bool dynamics) {
  Width = kDefaultWidth;
  Type = 0;
  Order = dynamics ? 5 : 0;
  HarmonicsDepth = 0.0;
  HarmonicsMaxCount = 16;
  HarmonicsSemitones = 12.0;
  for (bool& on : HarmonicSwitches) on = true;
  HarmonicsLinear = false;
  ActiveOnChannel[0] = ActiveOnChannel[1] = true;
  Mute = false;
  if (dynamics) Dynamics.SetDefaults(kDefaultWidth);
  CopyToProcessing();
}
