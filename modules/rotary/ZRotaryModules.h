// ZRotaryModules.h
//
// Puts the rotary speaker behind its catalogue id "Rotary". The product's start-up calls
// it once (effect modules live in static libraries, so registration is an explicit
// call); tests call it before they create the module by id.
//
//   ZRotaryModules::Register();
//
// Any thread but the audio thread (the constructor table takes its own lock).
#pragma once

class ZRotaryModules {
public:
  static void Register();
};
