// ZUtilityModules.h
//
// Puts the utility modules behind their catalogue ids: "Crossover", "VolPan", "Ratio",
// "RatioMB", "LR to MS", "MS to LR", "LR to L&R", "L&R to LR" and "Mixer". The product's
// start-up calls it once (effect modules live in static libraries, so registration is an
// explicit call); tests call it before they create modules by id.
//
//   ZUtilityModules::Register();
//   ZAudioPlugin* mixer = engine.FindModuleInfo("Mixer")->factory(engine.GetCreationContext());
//
// Any thread but the audio thread (the constructor table takes its own lock).
#pragma once

class ZUtilityModules {
public:
  static void Register();
};
