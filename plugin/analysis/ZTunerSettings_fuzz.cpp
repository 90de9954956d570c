// Random and truncated elements loaded into ZTunerSettings: whole documents in any stored
// form (first byte odd) or attributes of its keys with values of every type (first byte
// even). No crash, failures only as ZException, and the values the tuners depend on
// inside their limits.
#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/variant/testing/ZFuzzValue.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/analysis/ZPolyTuner.h"
#include "plugin/analysis/ZTunerSettings.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char* const kKeys[] = {"BaseFrequency", "HighAccuracy",   "MinFrequency",   "MaxFrequency", "Stabilization",
                             "PitchDetectionMode", "Note0",     "Note3",          "Note7",        "LevelThreshold",
                             "MinAverageLevel", "HarmonicCount", "MaxHarmonicDeviation", "TunerEnabled",
                             "PolyTunerEnabled"};
constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

void Check(bool ok) {
  if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ZXMLNode root(ZString("TunerSettings"));
  if (data[0] & 1) {
    ZMemoryStream stream;
    stream.Attach(data + 1, int32_t(size - 1));
    try {
      root.Load(stream);
    } catch (const ZException&) {
      return 0;
    }
  } else {
    size_t i = 1;
    while (i + 2 <= size) {
      const uint8_t pick = data[i], kind = data[i + 1];
      i += 2;
      const ZVariant value = ZFuzzReadValue(data, size, i, kind, 3);
      root.SetAttribute(ZHashedString(kKeys[pick % kKeyCount]), value);
    }
  }
  ZTunerSettings settings;
  try {
    settings.Store({0, &root});
  } catch (const ZException&) {
    return 0;
  }
  Check(settings.HarmonicCount >= 1 && settings.HarmonicCount <= ZTunerSettings::kMaxHarmonics);
  for (int32_t note : settings.Note) Check(note >= -1 && note <= 127);
  Check(std::isfinite(settings.BaseFrequency) && settings.BaseFrequency > 0.0);
  Check(settings.PitchDetectionMode >= 0 && settings.PitchDetectionMode < ZTunerSettings::kModeCount);
  // The polytuner's targets from whatever loaded.
  ZPolyTuner poly(&settings);
  for (double target : poly.Targets) Check(target == -1.0 || target > 0.0);
  ZXMLNode saved(ZString("TunerSettings"));
  settings.Store({ZXMLStoreContext::kSave, &saved});
  return 0;
}
