// ZVST2Entry.h
//
// The VST 2.4 entry of the plug-in library. A host calls VSTPluginMain (exported by the
// library's own unit, tools/bundle/ZBundleVST2.cpp, also as "main" and "MAIN") with its
// callback and gets the effect record of a new instance; ZVST2DispatchCreateInstance
// serves callers that choose the instance name and unique id themselves and gets the
// effect object.
#pragma once

#include "library/platform/vst2/VST2Types.h"

class ZAudioPluginVSTAdapter;

#define VST2_EXPORT extern "C" __attribute__((visibility("default")))

// What VSTPluginMain does: null for a host that answers 0 to audioMasterVersion or when
// creation fails, else the new effect's record for "Sorvelin" with the id 'Sorv'.
vst2::AEffect* ZVST2PluginMain(vst2::audioMasterCallback host);

VST2_EXPORT ZAudioPluginVSTAdapter* ZVST2DispatchCreateInstance(const char* name, const char* second, int32_t uniqueId,
                                                                vst2::audioMasterCallback host);
