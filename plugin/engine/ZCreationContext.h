// ZCreationContext.h
//
// What a host adapter hands the plug-in factory, and what an engine hands the factories
// of the modules it hosts: the library's module object, the instance name (used in
// failure messages) and a second text. Engines keep their own context and pass it on
// unchanged to every module they create.
//
//   ZCreationContext context{module, ZString("Sorvelin"), ZString()};
//   ZAudioPlugin* delay = info.factory(context);
#pragma once

#include "library/core/string/ZString.h"

class ZModule;

struct ZCreationContext {
  ZModule* module = nullptr;
  ZString instanceName;
  ZString second;
};
