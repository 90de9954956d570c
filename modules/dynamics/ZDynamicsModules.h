// ZDynamicsModules.h
//
// Puts the dynamics modules behind their catalogue ids: "Dynamics" (the catalogue marks it
// hosted; "DynamicsEx" shares its constructor unmarked) and "DynamicsMB". The product's
// start-up calls it once; tests call it before they create the modules by id.
//
//   ZDynamicsModules::Register();
//
// Any thread but the audio thread.
#pragma once

class ZDynamicsModules {
public:
  static void Register();
};
