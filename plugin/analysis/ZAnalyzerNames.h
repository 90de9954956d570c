// ZAnalyzerNames.h
//
// The fixed name lists of the analyzer's and the multiband plug-in's stored enumerations,
// looked up without regard to case: the index of the name, or -1.
//
//   FindWindowTypeName(ZString("hann"));            // 2
//   GetChannelModeName(3);                          // "Left and right"
//
// Any thread; nothing allocates.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

inline constexpr int32_t kWindowTypeNameCount = 9;
inline constexpr int32_t kChannelModeNameCount = 4;
inline constexpr int32_t kCrossoverTypeNameCount = 14;

// "Rectangular", "Hamming", "Hann", "Blackman", "Cosine", "Lanczos", "Bartlett", "Gauss",
// "Kaiser".
int32_t FindWindowTypeName(const ZString& text);
// "Left", "Right", "Mix", "Left and right".
int32_t FindChannelModeName(const ZString& text);
// "Analog" ... "Tonal/Transient", "Serial", "Reserved 2" to "Reserved 4".
int32_t FindCrossoverTypeName(const ZString& text);

// The name of an index, or an empty text outside the list.
const char* GetWindowTypeName(int32_t index);
const char* GetChannelModeName(int32_t index);
