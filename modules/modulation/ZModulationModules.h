// ZModulationModules.h
//
// Puts the LFO-driven effect modules behind their catalogue ids: "Chorus", "ChorusMB",
// "Flanger", "FlangerMB", "Phaser" and "PhaserMB". The product's start-up calls it once (effect modules live in
// static libraries, so registration is an explicit call); tests call it before they
// create modules by id.
//
//   ZModulationModules::Register();
//   ZAudioPlugin* flanger = engine.FindModuleInfo("Flanger")->factory(engine.GetCreationContext());
//
// Any thread but the audio thread (the constructor table takes its own lock).
#pragma once

class ZModulationModules {
public:
  static void Register();
};
