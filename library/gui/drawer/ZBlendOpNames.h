// ZBlendOpNames.h
//
// The 27 names of the blend operations, indexed by their value ("None" 0, "AlphaBlend" 1,
// ... "DarkenByContrast" 26): the keys by which styles and GUI descriptions select one.
//
//   ZBlendOpFromName(ZString("alphablend"));        // 1 (case is ignored)
//   ZReadBlendOp(ZString("Sparkle"), 12);           // 1: an unknown name reads AlphaBlend
//   ZReadBlendOp(ZString(), 12);                    // 12: empty keeps the value
//
// Thread-safe; the lookup table is built on first use and nothing allocates after it.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

inline constexpr int32_t kBlendOpCount = 27;

// The name of a value 0..26, null outside.
const char* ZBlendOpName(int32_t op);
// The value of a name, or -1.
int32_t ZBlendOpFromName(const ZString& name);
// An attribute's blend operation: empty keeps current, an unknown name gives 1.
int32_t ZReadBlendOp(const ZString& text, int32_t current);
