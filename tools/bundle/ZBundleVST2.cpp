// ZBundleVST2.cpp
//
// The plug-in library's VST 2.4 entry, under the three names hosts look for:
// VSTPluginMain and the older "main" and "MAIN", aliases of the one function (g++
// refuses a global main of another type, so those two are given by assembler name).
// Only the plug-in library has this unit: a test or benchmark program that links the
// adapter's archive must never find a main there.
#include "library/vst2/ZVST2Entry.h"

VST2_EXPORT vst2::AEffect* VSTPluginMain(vst2::audioMasterCallback host) { return ZVST2PluginMain(host); }

VST2_EXPORT vst2::AEffect* ZVST2Main(vst2::audioMasterCallback host) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
VST2_EXPORT vst2::AEffect* ZVST2MAIN(vst2::audioMasterCallback host) __asm__("MAIN")
    __attribute__((alias("VSTPluginMain")));
