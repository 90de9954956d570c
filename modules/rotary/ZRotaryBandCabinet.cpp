/*
 * Turns a band's stored material and reflection settings into response names for its engines. Both
 * setters follow one path: compare with the stored values, store a change, pass all names on
 * through ApplyIRNames, then request an update only from the engines the change concerns. Setup
 * afterwards prepares all engines for the channel count and rate.
 */
#include "modules/rotary/ZRotaryBandCabinet.h"

#include "library/core/string/ZTextCompare.h"

#include <cmath>

namespace {

bool SameName(const ZString& a, const ZString& b) { return CompareTextNoCase(a, 0, b, 0, INT32_MAX) == 0; }

bool SameValue(double a, double b) { return std::fabs(a - b) < 1e-10; }

ZString WithSuffix(const ZString& name, const char* suffix) {
  // An empty name must stay empty: with the suffix it would become "A" or "B" and no longer mean
  // that there is no response.
  if (name.IsEmpty()) return ZString();
  ZString s = name;
  s.Append(ZString(suffix));
  return s;
}

} // namespace

ZRotaryBandCabinet::ZRotaryBandCabinet(ZTaskPool* pool)
    : engines{ZRotarySpeaker(pool), ZRotarySpeaker(pool), ZRotarySpeaker(pool), ZRotarySpeaker(pool)} {}

void ZRotaryBandCabinet::SetCabinetIR(const ZString& name, bool regenerate, double air, double bandAbsorption) {
  if (SameName(name, materialName) && SameValue(air, materialAir) && SameValue(bandAbsorption, absorption)) return;
  materialName = name;
  materialAir = air;
  absorption = bandAbsorption;
  // Only the away engine is damped, but both material engines are updated below because name and
  // air reach both.
  engines[kAway].SetDamping(bandAbsorption);
  ApplyIRNames();
  if (!regenerate) return;
  engines[kFacing].RequestUpdate();
  engines[kAway].RequestUpdate();
}

void ZRotaryBandCabinet::SetReflectionIR(const ZString& name, bool regenerate, double air) {
  if (SameName(name, reflectionName) && SameValue(air, reflectionAir)) return;
  reflectionName = name;
  reflectionAir = air;
  ApplyIRNames();
  if (regenerate) engines[kReflection].RequestUpdate();
}

void ZRotaryBandCabinet::ApplyIRNames() {
  engines[kFacing].SetIR(WithSuffix(materialName, "A"), materialAir);
  engines[kAway].SetIR(WithSuffix(materialName, "B"), materialAir);
  engines[kReflection].SetIR(reflectionName, reflectionAir);
  engines[kUnused].SetIR(thirdName, thirdValue);
}

void ZRotaryBandCabinet::Setup(int32_t channels, double rate) {
  for (ZRotarySpeaker& engine : engines) engine.Setup(channels, rate);
}
