// VST3Entry.h
//
// The exports a VST 3 module offers a Linux host, as function types, and the marker that
// gives an entry point default visibility and C linkage in a library built with hidden
// symbols. The module defines the functions itself:
//
//   VST3_EXPORT vst3::IPluginFactory* GetPluginFactory() { ... }
//   VST3_EXPORT bool ModuleEntry(void*) { return true; }
//   VST3_EXPORT bool ModuleExit() { return true; }
#pragma once

#include "library/platform/vst3/VST3Base.h"

#define VST3_EXPORT extern "C" __attribute__((visibility("default")))

namespace vst3 {

// "GetPluginFactory": the factory with one reference for the caller, or null.
using GetFactoryProc = IPluginFactory* (*)();
// "ModuleEntry": called once with the dlopen handle before anything else; false refuses.
using ModuleEntryFunc = bool (*)(void* sharedLibraryHandle);
// "ModuleExit": called once before the host unloads the module.
using ModuleExitFunc = bool (*)();
// "InitDll" / "ExitDll": older hosts' start and end calls.
using InitModuleFunc = bool (*)();

constexpr const char* kGetFactoryProcName = "GetPluginFactory";
constexpr const char* kModuleEntryName = "ModuleEntry";
constexpr const char* kModuleExitName = "ModuleExit";

// Texts of the factory's class information.
constexpr const char* kVstAudioEffectClass = "Audio Module Class";
constexpr const char* kVstComponentControllerClass = "Component Controller Class";
constexpr const char* kVstVersionString = "VST 3.6.5";

} // namespace vst3
