// ZFaultyTestPlugin.cpp
//
// A broken plug-in library for the development host's refusal tests. Built twice: with
// SORVELIN_NO_ENTRY_POINTS it exports nothing a host looks for; otherwise its entry
// points misbehave as the environment variable SORVELIN_FAULT says:
//   "null"  GetPluginFactory and VSTPluginMain return null;
//   "magic" VSTPluginMain returns an effect record with a wrong magic number;
//   "entry" ModuleEntry refuses to start.
#include "library/platform/vst2/VST2Types.h"
#include "library/platform/vst3/VST3Entry.h"

#include <cstdlib>
#include <cstring>

#ifdef SORVELIN_NO_ENTRY_POINTS

extern "C" __attribute__((visibility("default"))) int SorvelinNotAPlugin() { return 0; }

#else

namespace {

bool FaultIs(const char* name) {
  const char* fault = std::getenv("SORVELIN_FAULT");
  return fault && std::strcmp(fault, name) == 0;
}

vst2::AEffect badEffect;

} // namespace

VST3_EXPORT vst3::IPluginFactory* GetPluginFactory() { return nullptr; }

VST3_EXPORT bool ModuleEntry(void*) { return !FaultIs("entry"); }

VST3_EXPORT bool ModuleExit() { return true; }

VST3_EXPORT vst2::AEffect* VSTPluginMain(vst2::audioMasterCallback) {
  if (!FaultIs("magic")) return nullptr;
  std::memset(&badEffect, 0, sizeof(badEffect));
  badEffect.magic = vst2::FourCC('N', 'o', 'p', 'e');
  return &badEffect;
}

#endif
