// ZPluginFactory.h
//
// The one road by which every host adapter gets a plug-in object: the adapter builds the
// creation context (the module it acquired, the instance name, a second text), calls
// CreatePluginInstance and wraps what it gets; from then on the adapter owns the object
// and deletes it through its virtual destructor.
//
//   ZCreationContext context{ZModuleAcquire("Sorvelin"), ZString("Sorvelin"), ZString()};
//   ZAudioPlugin* plugin = CreatePluginInstance(context);   // throws when it cannot
#pragma once

#include "plugin/engine/ZCreationContext.h"

class ZAudioPlugin;

// A new product plug-in; exceptions of its construction pass on, nothing left behind.
ZAudioPlugin* CreatePluginInstance(const ZCreationContext& context);
