#include "plugin/parameters/ZEqualizer.h"

#include "plugin/parameters/ZParameterGroup.h"

#include <limits>

const char* const ZEqualizer::kHighPassTypes[12] = {"Off",   "HP 6",  "HP 12", "HP 24", "HP 36",  "HP 48",
                                                    "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
const char* const ZEqualizer::kLowPassTypes[12] = {"Off",   "LP 6",  "LP 12", "LP 24", "LP 36",  "LP 48",
                                                   "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};

namespace {

// The flag changes the equaliser's filter parameters get beside their registration.
void AdjustFlags(ZParameterBase& p, bool frequency) {
  p.SetFlag(ZParameterBase::kNotifyOwner, false);
  p.SetFlag(0x80, false);
  p.SetSecondFlags(uint8_t(p.GetSecondFlags() | 0x1));
  if (frequency) p.SetFlag(0x1, true);
}

ZString WithSuffix(const char* id, const ZString& suffix) {
  ZString text(id);
  text.Append(suffix);
  return text;
}

} // namespace

ZEqualizer::ZEqualizer() = default;
ZEqualizer::~ZEqualizer() = default;

void ZEqualizer::OnFilterParameterChanged(const ZParameterEvent&) { Changed = 1; }

void ZEqualizer::CopyBandPointsToWorking() {
  for (Band& band : Bands)
    for (int i = 0; i < Band::kPointValues; ++i) band.Working[i] = band.Points[i];
}

void ZEqualizer::CreateHighPassParameters(ZParameterGroup* owner, const ZString& suffix) {
  HighPassParameter = std::make_unique<ZParameterLogFrequencyLowOff>();
  HighPassTypeParameter = std::make_unique<ZParameterSelector>();
  ZParameterLogFrequencyLowOff& f = *HighPassParameter;
  f.InitWideValue(owner, ZString("High-pass"), WithSuffix("High-pass", suffix),
                  ZString("<name>High-pass</name> controls the high-pass filter frequency. Specify 20Hz to disable it."));
  AdjustFlags(f, true);
  f.DeferredChangeEvent().Subscribe(this, &ZEqualizer::OnFilterParameterChanged);
  ZParameterSelector& type = *HighPassTypeParameter;
  type.Value().SetOptions(kHighPassTypes, 12);
  type.Init(owner, ZString("High-pass type"), WithSuffix("HPType", suffix),
            ZString("<name>High-pass type</name> controls the slope of the high-pass filter."), 2);
  AdjustFlags(type, false);
  type.SetFlag(ZParameterBase::kStored, false);  // the equaliser stores its filters itself
  type.DeferredChangeEvent().Subscribe(this, &ZEqualizer::OnFilterParameterChanged);
  HighPassFrequency = f.Value().GetStorage().Pointer();
  HighPassPoint = FilterPoint{-std::numeric_limits<float>::infinity(), ZString("HP"), 0, 1, 1};
}

void ZEqualizer::CreateLowPassParameters(ZParameterGroup* owner, const ZString& suffix) {
  LowPassParameter = std::make_unique<ZParameterLogFrequencyHighOff>();
  LowPassTypeParameter = std::make_unique<ZParameterSelector>();
  ZParameterLogFrequencyHighOff& f = *LowPassParameter;
  f.InitWideValue(owner, ZString("Low-pass"), WithSuffix("Low-pass", suffix),
                  ZString("<name>Low-pass</name> controls the low-pass filter frequency. Specify 20kHz to disable it."));
  AdjustFlags(f, true);
  f.DeferredChangeEvent().Subscribe(this, &ZEqualizer::OnFilterParameterChanged);
  ZParameterSelector& type = *LowPassTypeParameter;
  type.Value().SetOptions(kLowPassTypes, 12);
  type.Init(owner, ZString("Low-pass type"), WithSuffix("LPType", suffix),
            ZString("<name>Low-pass type</name> controls the slope of the low-pass filter."), 2);
  AdjustFlags(type, false);
  type.SetFlag(ZParameterBase::kStored, false);
  type.DeferredChangeEvent().Subscribe(this, &ZEqualizer::OnFilterParameterChanged);
  LowPassFrequency = f.Value().GetStorage().Pointer();
  LowPassPoint = FilterPoint{-std::numeric_limits<float>::infinity(), ZString("LP"), 0, -1, 1};
}
