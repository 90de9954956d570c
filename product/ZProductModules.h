// ZProductModules.h
//
// The product's start-up registration of every effect module it links: the delays, the
// utility modules and, as their code arrives, the rest of the catalogue. A catalogue id
// whose module is not in this build yet gets the pass-through stand-in
// (ZUnavailableModule), so the product's patch still loads every cell; a module that is
// registered replaces its stand-in by id. Modules live in static libraries, so this is an
// explicit call (the product module's construction and the plug-in factory make it), never a
// static initialiser.
//
//   ZProductModules::Register();   // once per process; later calls do nothing
//
// Any thread but the audio thread.
#pragma once

#include "library/core/string/ZString.h"

#include <vector>

class ZProductModules {
public:
  static void Register();
  // The catalogue ids that are stand-ins in this build (empty once every module exists).
  static std::vector<ZString> StandInIds();
};
