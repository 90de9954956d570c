/*
 * Translates between stored enumeration texts and their indices. Each Find function keeps its own
 * lookup table built from a fixed array, and the Get functions index the same arrays, so both
 * directions agree.
 */
#include "plugin/analysis/ZAnalyzerNames.h"

#include "library/core/containers/ZStringSwitch.h"

namespace {

// Position is the index: inserting or reordering names changes what every later index means.
const char* const kWindowTypes[kWindowTypeNameCount] = {"Rectangular", "Hamming", "Hann",     "Blackman", "Cosine",
                                                        "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
const char* const kChannelModes[kChannelModeNameCount] = {"Left", "Right", "Mix", "Left and right"};
const char* const kCrossoverTypes[kCrossoverTypeNameCount] = {
    "Analog", "Analog LP", "Linear-phase",    "Hybrid", "Level",      "Panorama",   "Mid/Side",
    "Parallel", "Spectrum", "Tonal/Transient", "Serial", "Reserved 2", "Reserved 3", "Reserved 4"};

} // namespace

int32_t FindWindowTypeName(const ZString& text) {
  // Built once, on the first call; C++ makes this initialisation safe when several threads arrive
  // together.
  static ZStringSwitch<kWindowTypeNameCount> table(kWindowTypes);
  return table.Find(text);
}

int32_t FindChannelModeName(const ZString& text) {
  static ZStringSwitch<kChannelModeNameCount> table(kChannelModes);
  return table.Find(text);
}

int32_t FindCrossoverTypeName(const ZString& text) {
  static ZStringSwitch<kCrossoverTypeNameCount> table(kCrossoverTypes);
  return table.Find(text);
}

const char* GetWindowTypeName(int32_t index) {
  // The range test also turns the -1 of a failed lookup into an empty text.
  return index >= 0 && index < kWindowTypeNameCount ? kWindowTypes[index] : "";
}

const char* GetChannelModeName(int32_t index) {
  return index >= 0 && index < kChannelModeNameCount ? kChannelModes[index] : "";
}
