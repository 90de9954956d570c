// ZVST3Entry.h
//
// The VST 3 exports of the plug-in library (GetPluginFactory, InitDll, ExitDll,
// ModuleEntry, ModuleExit) and the create path they share with the maker's dispatch
// export: acquire the product module, create the product plug-in, wrap it in a
// ZAudioPluginVST3Adapter.
//
//   FUnknown* instance = ZVST3DispatchCreateInstance(0, "Sorvelin", "");   // or null
#pragma once

#include "library/platform/vst3/VST3Entry.h"

#include <cstdint>

namespace ZVST3Entry {
// The one class: the words 'VeDi' 'apro' 'Sorv' 'Sorv', stored most significant byte first.
extern const vst3::FUID kClassId;
vst3::PClassInfo2 MakeClassInfo();
} // namespace ZVST3Entry

// A new adapter with one reference (its IAudioProcessor interface), or null after a
// reported failure; nothing is left behind. The first argument is not used.
VST3_EXPORT vst3::FUnknown* ZVST3DispatchCreateInstance(int32_t, const char* name, const char* data);
VST3_EXPORT vst3::IPluginFactory* GetPluginFactory();
VST3_EXPORT bool InitDll();
VST3_EXPORT bool ExitDll();
VST3_EXPORT bool ModuleEntry(void*);
VST3_EXPORT bool ModuleExit();
