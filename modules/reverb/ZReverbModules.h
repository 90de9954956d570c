// ZReverbModules.h
//
// Puts the reverb module behind its catalogue id "Reverb" (the catalogue marks that row
// hosted; "ReverbEx" shares the constructor unmarked). The product's start-up calls it
// once; tests call it before they create the module by id.
//
//   ZReverbModules::Register();
//
// Any thread but the audio thread.
#pragma once

class ZReverbModules {
public:
  static void Register();
};
