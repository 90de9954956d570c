// ZEqualizerNames.h
//
// The names under which equaliser settings store their enumerations, and their lookup
// without regard to case: band filter types of the plain equaliser (ten names, values
// 0 .. 9) and of the equaliser with band dynamics (fifteen), and the high-pass and
// low-pass slope types ("Off", "HP 6" .. "HP 120"; "LP ..." alike).
//
//   int32_t type = FindBandTypeName(ZString("lowshelf"));      // 2
//   int32_t slope = FindHighPassTypeName(ZString("hp 24"));    // 3
//
// Lookups return -1 for a text that is none of the names; they never allocate and may
// run on any thread (the first lookup builds a table once).
#pragma once

#include "library/core/containers/ZStringSwitch.h"
#include "library/core/string/ZString.h"

#include <cstdint>

using ZNameTable10 = ZStringSwitch<10>;
using ZNameTable12 = ZStringSwitch<12>;
using ZNameTable15 = ZStringSwitch<15>;

extern const char* const kEqualizerBandTypeNames[10];
extern const char* const kDynamicEqualizerBandTypeNames[15];
extern const char* const kEqualizerHighPassTypeNames[12];
extern const char* const kEqualizerLowPassTypeNames[12];

int32_t FindBandTypeName(const ZString& text);
int32_t FindDynamicBandTypeName(const ZString& text);
int32_t FindHighPassTypeName(const ZString& text);
int32_t FindLowPassTypeName(const ZString& text);

// The tables themselves (their prefix length and chains).
ZNameTable10& BandTypeNameTable();
ZNameTable15& DynamicBandTypeNameTable();
ZNameTable12& HighPassTypeNameTable();
ZNameTable12& LowPassTypeNameTable();
