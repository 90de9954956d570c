/*
 * Holds the name lists and one lookup table for each, built when first asked for and then shared
 * by all callers. The Find functions return a name's position in its list, so the order of the
 * lists fixes the numeric values.
 */
#include "library/dsp/equalizer/ZEqualizerNames.h"

const char* const kEqualizerBandTypeNames[10] = {"Peak",     "PeakAnalog", "LowShelf",  "HighShelf", "LowPass",
                                                 "HighPass", "LowPass6",   "HighPass6", "BandPass",  "Notch"};
// The two band lists number shared names differently: "LowShelf" is 6 here but 2 in the plain
// list, so an index from one must not be used with the other.
const char* const kDynamicEqualizerBandTypeNames[15] = {
    "Peak",      "PeakAnalog", "BandShelfHO", "BandShelfOrderHO", "LowShelfHO", "HighShelfHO", "LowShelf", "HighShelf",
    "LowSlope",  "HighSlope",  "BandPass",    "Notch",            "LowPass",    "HighPass",    "AllPass"};
// Positions agree with the order index of DesignCutCascade: "HP 24" at 3 is order 4, at 6 dB per
// octave for each order.
const char* const kEqualizerHighPassTypeNames[12] = {"Off",   "HP 6",  "HP 12", "HP 24", "HP 36",  "HP 48",
                                                     "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
const char* const kEqualizerLowPassTypeNames[12] = {"Off",   "LP 6",  "LP 12", "LP 24", "LP 36",  "LP 48",
                                                    "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};

ZNameTable10& BandTypeNameTable() {
  // A local static is initialised once even when several threads make the first call together.
  static ZNameTable10 table(kEqualizerBandTypeNames);
  return table;
}

ZNameTable15& DynamicBandTypeNameTable() {
  static ZNameTable15 table(kDynamicEqualizerBandTypeNames);
  return table;
}

ZNameTable12& HighPassTypeNameTable() {
  static ZNameTable12 table(kEqualizerHighPassTypeNames);
  return table;
}

ZNameTable12& LowPassTypeNameTable() {
  static ZNameTable12 table(kEqualizerLowPassTypeNames);
  return table;
}

int32_t FindBandTypeName(const ZString& text) { return BandTypeNameTable().Find(text); }
int32_t FindDynamicBandTypeName(const ZString& text) { return DynamicBandTypeNameTable().Find(text); }
int32_t FindHighPassTypeName(const ZString& text) { return HighPassTypeNameTable().Find(text); }
int32_t FindLowPassTypeName(const ZString& text) { return LowPassTypeNameTable().Find(text); }
