// Random attribute sets for the detector settings: each record is a key byte, a length
// byte and that many bytes of text. The settings load them, the detector is set up from
// them and runs one block of power values; the envelope must stay finite.
#include "library/dsp/ZDynamicsDetector.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

const char* const kKeys[] = {"Attack",   "Release",   "ReleaseMin", "AutoReleaseSpeed", "Threshold",
                             "RMSLength", "PeakHold", "TrueRMS",    "TrueHold",         "LimitLevel",
                             "ReleaseTimeMode", "AttackMode", "ReleaseMode"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLNode node("Advanced");
  size_t at = 0;
  while (at + 2 <= size) {
    const char* key = kKeys[data[at] % (sizeof(kKeys) / sizeof(kKeys[0]))];
    const size_t length = data[at + 1];
    at += 2;
    if (length > size - at) break;
    char16_t units[256];
    for (size_t i = 0; i < length; ++i) units[i] = char16_t(data[at + i] & 0x7f);
    const ZString text(units, int32_t(length));
    at += length;
    node.SetAttribute(ZHashedString(key), ZVariant::FromString(text));
  }
  ZDynamicsDetectorSettings settings;
  settings.Store({0, &node});
  settings.SampleRate = 44100.0;
  // Keep the windows the settings ask for within what one test run can allocate.
  if (settings.RMSLength > 1.0) settings.RMSLength = 1.0;
  if (settings.PeakHold > 1.0) settings.PeakHold = 1.0;
  ZDynamicsDetector detector;
  detector.Setup(settings);
  ZLevelDetector channel;
  detector.PrepareChannel(channel);
  float block[256];
  for (int i = 0; i < 256; ++i) block[i] = size > 0 ? float(data[size_t(i) % size]) / 64.0f : 0.0f;
  detector.Process(channel, block, 256);
  for (float v : block) {
    if (!std::isfinite(v)) std::abort();
  }
  ZXMLNode saved("Advanced");
  settings.Store({ZXMLStoreContext::kSave, &saved});
  return 0;
}
