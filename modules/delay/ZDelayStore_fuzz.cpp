// Random attribute sets into the delay's Store, then the parameters-changed hook: no
// crash, and every parameter and the processing state stay in range.
#include "library/core/string/ZException.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/variant/testing/ZFuzzValue.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/delay/ZDelay.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A data byte picks its key modulo the table's 39 entries, so byte 40 gives index 1, "#Dry".
// Adding, removing or reordering entries changes which keys an existing input selects.
const char* const kKeys[] = {
    "#", "#Dry", "#DelayMode", "#FilterMode", "#MinFrequency", "#MaxFrequency", "#Resonance", "#Saturation",
    "#tap", "#feedback", "#gain", "#panorama", "#delay", "#LeftOffset", "#RightOffset", "#Algorithm", "#mode",
    "#Freeze", "#Silence", "#Shuffle", "#tap1", "#delay1", "#mode1", "#Shuffle1", "#LeftOffset1",
    "#RightOffset1", "#sync1", "#synclength__1", "#synctype1", "#synccount1", "#sync2", "#synclength__2",
    "parameterclassicmode", "parameterclassicmode1", "parameterserialmode", "parameterdelay", "parametermode1",
    "#X", "Bypass"};
constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

// Built on the first call and then shared by every later input in the process. State left by one
// input carries into the next, so a failure may need the earlier inputs to reproduce.
ZDelay& Delay() {
  static std::unique_ptr<ZDelay> delay = [] {
    auto made = std::make_unique<ZDelay>();
    made->PrepareParameters();
    made->SetSampleRate(44100.0);
    made->Setup();
    return made;
  }();
  return *delay;
}

// Calls abort instead of using assert, so the checks still run in builds that define NDEBUG.
void Check(bool ok) {
  if (!ok) std::abort();
}

// A NaN fails both comparisons, so it aborts just like a value outside the range.
void CheckValue(ZValue& value) {
  const double x = value.Get();
  Check(x >= value.GetMin() && x <= value.GetMax());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZDelay& delay = Delay();
  ZXMLNode node(ZString("Delay"));
  size_t i = 0;
  // A record needs at least a key byte and a kind byte. An input of 0 or 1 bytes therefore stores
  // a node without attributes.
  while (i + 2 <= size) {
    const char* key = kKeys[data[i] % kKeyCount];
    const uint8_t kind = data[i + 1];
    i += 2;
    const ZVariant value = ZFuzzReadValue(data, size, i, kind, 2);
    node.SetAttribute(ZHashedString(key), value);
  }
  // Only ZException counts as a rejection; any other exception type escapes and ends the run.
  try {
    delay.Store({0, &node});
  } catch (const ZException&) {
    // A rejected state is fine; what matters is the state after it.
  }
  // Runs after a rejected Store too, so the checks below also cover whatever that Store left
  // behind.
  delay.ParametersChanged();

  CheckValue(delay.Dry.Value());
  CheckValue(delay.MinFrequency.Value());
  CheckValue(delay.MaxFrequency.Value());
  CheckValue(delay.Resonance.Value());
  CheckValue(delay.Saturation.Value());
  Check(delay.DelayMode.Value().Get() >= 0 && delay.DelayMode.Value().Get() <= 1);
  Check(delay.FilterMode.Value().Get() >= 0 && delay.FilterMode.Value().Get() <= 1);
  for (int32_t t = 0; t < ZDelay::kTaps; ++t) {
    ZDelay::ZTap& tap = delay.Taps[t];
    // The casts give the braced list a single element type, which the range-for needs to deduce
    // it.
    for (ZValue* v : {static_cast<ZValue*>(&tap.Feedback.Value()), static_cast<ZValue*>(&tap.Gain.Value()),
                      static_cast<ZValue*>(&tap.Panorama.Value()), static_cast<ZValue*>(&tap.Delay.Value()),
                      static_cast<ZValue*>(&tap.LeftOffset.Value()), static_cast<ZValue*>(&tap.RightOffset.Value()),
                      static_cast<ZValue*>(&tap.Shuffle.Value())})
      CheckValue(*v);
    Check(tap.Mode.Value().Get() >= 0 && tap.Mode.Value().Get() <= 2);
    Check(tap.Algorithm.Value().Get() >= 0 && tap.Algorithm.Value().Get() <= 1);
    Check(delay.TapSync[t].Length.Value().Get() >= 0 && delay.TapSync[t].Length.Value().Get() < 15);
    // NaN already fails the first test, but infinity passes it and needs isfinite.
    Check(delay.TapSync[t].RateFactor > 0.0 && std::isfinite(delay.TapSync[t].RateFactor));
    for (const ZVariableDelayLine& line : delay.ProcessState.OffsetLines[t]) Check(line.Length >= 0 && line.Length <= 8822);
  }
  return 0;
}
