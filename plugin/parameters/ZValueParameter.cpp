/*
 * Keeps a parameter's number in two places, value_ and the processing_ copy that rendering reads,
 * with previous_ as the starting point of a ramp, and moves it between them, XML and sample
 * blocks. In FillBlock and RenderRamp a number becomes a linear position and then a curved one;
 * ramp and modulation work on curved positions, and the curve and range turn these back into
 * numbers. Gain ramps skip positions and run straight between two gains. Loading goes through
 * SetBoth, which limits the number and writes both copies.
 */
#include "plugin/parameters/ZValueParameter.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLKeyedSave.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/kernels/ZVectorArithmetic.h"
#include "library/kernels/ZVectorRamp.h"
#include "library/modulation/ZModulationVoice.h"
#include "library/modulation/ZParameterModulation.h"
#include "plugin/parameters/ZValueCurves.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kEqual = 1e-10;
// 20 / ln 10 and ln 10 / 20.
constexpr double kDecibelsPerLn = 8.685889638065037;
constexpr double kLnPerDecibel = 0.11512925464970228;

double FromDecibels(double decibels) { return std::exp(decibels * kLnPerDecibel); }

void Ramp(float* values, int32_t count, double start, double step) { FillRamp(values, count, start, step); }
void Ramp(double* values, int32_t count, double start, double step) { FillRampDouble(values, count, start, step); }

void Modulate(ZParameterModulation& block, ZModulationVoice* voice, float* values, int32_t count) {
  block.ApplyToFloatBlock(voice, values, count);
}
void Modulate(ZParameterModulation& block, ZModulationVoice* voice, double* values, int32_t count) {
  block.ApplyToBlock(voice, values, count);
}

} // namespace

// value_ has to exist already, as its default is read here. previous_ and processing_ start equal,
// so a first ramp stays flat.
void ZValueParameter::Init(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help) {
  Register(owner, name, id, help);
  flags_ &= ~kImmediate;
  kindOptions_ &= uint8_t(~0x7);
  const double start = value_->GetDefault();
  previous_ = start;
  processing_.Write(start);
}

// An empty range gives 0, which avoids a division by zero. The curve is not applied yet: 5 in 0 to
// 20 gives 0.25, which a square-root curve then turns into 0.5.
double ZValueParameter::LinearPosition(double x) const {
  const double min = value_->GetMin(), max = value_->GetMax();
  if (max == min) return 0.0;
  return ZLimitUnit((x - min) / (max - min));
}

void ZValueParameter::StartPlainNumber(const ZString& format) {
  value_->SetId(ZString("value"));
  value_->SetSteps(0.00025, 0.0025);
  value_->SetDefault(0.0);
  value_->SetFormat(format);
  processing_.Write(0.0);
  previous_ = 0.0;
}

// Writes processing_ alone, so value_ keeps its number; SetValueNormalized goes to value_ instead.
void ZValueParameter::SetNormalized(double n) {
  const double min = value_->GetMin(), max = value_->GetMax();
  processing_.Write(min + (max - min) * value_->CurveFromNormalized(n));
  NotifyChanged();
}

// Posts the change even when the number stays the same; SetNormalizedQuiet is the form without the
// post.
bool ZValueParameter::SetValueNormalized(double n) {
  const bool changed = SetNormalizedQuiet(n);
  PostChange();
  return changed;
}

bool ZValueParameter::SetNormalizedQuiet(double n) { return value_->SetNormalized(n); }

double ZValueParameter::GetNormalized() const { return value_->CurveToNormalized(LinearPosition(processing_.Get())); }

// Reads value_, where GetNormalized reads processing_, and goes through the kind's own
// ValueToNormalized, which can pass 1: a frequency value of 20 Hz to 20 kHz gives 4/3 for 200 kHz.
double ZValueParameter::GetAutomationValue() const {
  if (value_->GetMax() == value_->GetMin()) return 0.0;
  return value_->ValueToNormalized(value_->Get());
}

// Moving previous_ along makes the new number take effect at once, with no ramp from previous_
// towards it.
void ZValueParameter::SyncProcessing() {
  processing_.Write(value_->Get());
  previous_ = value_->Get();
}

void ZValueParameter::ResetPrevious() { previous_ = value_->Get(); }

double ZValueParameter::GetDefaultNormalized() const {
  return value_->CurveToNormalized(LinearPosition(value_->GetDefault()));
}

// Limits first, so both copies get the same number. previous_ stays behind, and a ramp that starts
// there glides to the new number.
void ZValueParameter::SetBoth(double x) {
  x = InRange(x);
  processing_.Write(x);
  value_->GetStorage().Change(x);
}

void ZValueParameter::Store(const ZXMLStoreContext& context, bool full) {
  if (!TakesPartInStore(context)) return;
  if (context.IsSaving()) SaveNumber(context, ZHashedString(GetStoreName(true, full)), full);
  else LoadNumber(context, ZHashedString(GetStoreName((context.flags & ZXMLStoreContext::kOption) != 0, full)));
  StoreModulation(context, full);
}

void ZValueParameter::StoreAs(const ZXMLStoreContext& context, const ZString& key) {
  StoreAs(context, ZHashedString(key));
}

void ZValueParameter::StoreAs(const ZXMLStoreContext& context, const ZHashedString& key) {
  if (context.IsSaving()) SaveNumber(context, key, false);
  else LoadNumber(context, key);
}

void ZValueParameter::StoreValue(const ZXMLStoreContext& context, const ZString& key, double fallback) {
  StoreValue(context, ZHashedString(key), fallback);
}

// Compares with the caller's fallback and not the value's default, so loading needs the same
// fallback as saving: an omitted number comes back as that.
void ZValueParameter::StoreValue(const ZXMLStoreContext& context, const ZHashedString& hashed, double fallback) {
  if (context.IsSaving()) {
    SaveUnlessDefault(*context.node, hashed, std::fabs(value_->Get() - fallback) < kEqual,
                      [&](ZVariant& v) { v.SetDouble(ToStored(value_->Get())); });
    return;
  }
  // GetCachedAttribute takes no key, so it has to follow the HasAttribute call for the wanted one.
  LoadValue(context.node->HasAttribute(hashed) ? &context.node->GetCachedAttribute() : nullptr, fallback);
}

// Refuses infinities as well as NaN; LoadNumber refuses NaN alone and leaves an infinity to the
// limiting in SetBoth.
void ZValueParameter::LoadValue(const ZVariant* stored, double fallback) {
  double x = fallback;
  if (stored) {
    const double number = FromStored(stored->GetDouble());
    if (std::isfinite(number)) x = number;
  }
  SetBoth(x);
}

void ZValueParameter::Store(const ZXMLStoreContext& context) {
  StoreAs(context, GetId().IsEmpty() ? GetDisplayName(false) : ZString(GetId()));
}

// A number within 1e-10 of the default is left out unless always is set; LoadNumber fills the gap
// by starting from the default.
void ZValueParameter::SaveNumber(const ZXMLStoreContext& context, const ZHashedString& key, bool always) {
  if (!always && std::fabs(value_->Get() - value_->GetDefault()) < kEqual) return;
  ZVariant number;
  number.SetDouble(ToStored(value_->Get()));
  context.node->SetAttribute(key, std::move(number));
}

void ZValueParameter::LoadNumber(const ZXMLStoreContext& context, const ZHashedString& hashed) {
  double x = value_->GetDefault();
  if (context.node->HasAttribute(hashed)) {
    const double stored = FromStored(context.node->GetCachedAttribute().GetDouble());
    // An unreadable number loads as the default, like a missing one.
    if (!std::isnan(stored)) x = stored;
  }
  SetBoth(x);
}

// Writes curved positions, not numbers; the caller applies the curve and range afterwards. A step
// smaller than 1e-10 counts as flat.
template <class T>
void ZValueParameter::FillPositions(ZModulationVoice* voice, T* values, int32_t count, double start, double step,
                                    int32_t first) {
  // A modulated parameter that is not changing holds still under its modulation, however
  // far start and end lie apart.
  const bool modulated = IsModulated();
  // A piece of a longer block starts at its own position, computed rather than summed.
  if (std::fabs(step) >= kEqual && (!modulated || IsChanging())) Ramp(values, count, start + double(first) * step, step);
  else std::fill_n(values, count, T(start));
  if (modulated && GetModulation()) {
    // A piece of a block reads the modulators at its own sample positions.
    const int32_t base = voice ? voice->GetPosition() : 0;
    if (voice) voice->SetPosition(base + first);
    Modulate(*GetModulation(), voice, values, count);
    // Put back so that the voice's position is unchanged for whatever is rendered next.
    if (voice) voice->SetPosition(base);
  }
}

void ZValueParameter::FillBlock(ZModulationVoice* voice, int32_t count, float* values) {
  FillBlock(voice, 0, count, count, values);
}

void ZValueParameter::FillBlock(ZModulationVoice* voice, int32_t first, int32_t count, int32_t total, float* values) {
  if (count <= 0 || total <= 0) return;
  const double start = value_->CurveToNormalized(LinearPosition(GetBlockStart()));
  const double end = value_->CurveToNormalized(LinearPosition(GetBlockEnd()));
  // Divided by the whole block and not the piece, so pieces join up: from 0 to 1 over 64 samples,
  // the piece with first = 32 starts at 0.5 and keeps the step of 1/64.
  const double step = (end - start) / double(total);
  FillPositions(voice, values, count, start, step, first);
  value_->CurveFromNormalizedBlockFloat(values, count);
  const double min = value_->GetMin(), max = value_->GetMax();
  ScaleAndOffset(values, values, count, float(max - min), float(min));
}

double ZValueParameter::GetBlockValue(ZModulationVoice* voice, int32_t /*length*/) const {
  const double current = processing_.Get();
  const ZParameterModulation* block = GetModulation();
  if (!block || !block->IsActive()) return current;
  double position = value_->CurveToNormalized(LinearPosition(current));
  const double amount = block->GetBlockAmount(voice);
  if (block->GetDomain() == ZParameterModulation::kDomainLinearFrequency) {
    // Positions span 20 Hz .. 20 kHz logarithmically: f = 20 * 1000^position.
    const double f = std::clamp(amount * 10000.0 + std::exp(position * 6.907755278982137 + 2.995732273553991), 20.0,
                                20000.0);
    // The inverse of the formula above. Position 0.5 is about 632.5 Hz; an amount of 0.1 adds 1000
    // Hz, and 1632.5 Hz is position 0.637.
    position = std::log(f) * 0.14476482730108395 - 0.4336766652213271;
  } else {
    position += amount;
  }
  // A circular range wraps: -0.25 becomes 9.75 and then 0.75, and 1 lands on 0. Other ranges stop
  // at their ends.
  if (block->IsCircular()) {
    position += 10.0;
    position -= std::floor(position);
  } else {
    position = ZLimitUnit(position);
  }
  const double min = value_->GetMin(), max = value_->GetMax();
  return min + (max - min) * value_->CurveFromNormalized(position);
}

// Leaves previous_ where it is, so the caller has to move it on or the next block repeats the
// glide. Unlike FillPositions, it ramps under modulation without asking IsChanging.
void ZValueParameter::RenderRamp(ZModulationVoice* voice, int32_t count, double* values) {
  if (count <= 0) return;
  const double start = value_->CurveToNormalized(LinearPosition(previous_));
  const double end = value_->CurveToNormalized(LinearPosition(processing_.Get()));
  const double step = (end - start) / double(count);
  if (std::fabs(step) >= kEqual) Ramp(values, count, start, step);
  else std::fill_n(values, count, start);
  ZParameterModulation* block = GetModulation();
  if (block && block->IsActive()) block->ApplyToBlock(voice, values, count);
  value_->CurveFromNormalizedBlock(values, count);
  const double min = value_->GetMin(), max = value_->GetMax();
  ScaleAndOffset(values, values, count, max - min, min);
}

// a and b are the natural logarithms of the scale's ends, so positions are linear in log x: with
// ln 20 and ln 20000, 632.5 is at 0.5. Numbers below min count as min, which has to be above 0 for
// the logarithm.
void ZValueParameter::RenderLogarithmic(ZModulationVoice* voice, int32_t count, double* values, double a, double b) {
  if (count <= 0) return;
  const double min = value_->GetMin(), span = b - a;
  auto position = [&](double x) { return span != 0.0 ? (std::log(x > min ? x : min) - a) / span : 0.0; };
  const double start = position(GetBlockStart()), end = position(GetBlockEnd());
  FillPositions(voice, values, count, start, (end - start) / double(count), 0);
  value_->CurveFromNormalizedBlock(values, count);
  ExponentialBlock(values, count, a, b);
}

// Multiplying a gain adds decibels: a factor of 2 adds about 6.02 to the number.
bool ZValueParameter::ApplyDecibelGainFactor(double factor) {
  SetBoth(value_->Get() + kDecibelsPerLn * std::log(factor));
  return true;
}

// The number's square is the gain, so a factor of 4 doubles the number. A negative number comes
// out positive.
bool ZValueParameter::ApplySquareRootGainFactor(double factor) {
  SetBoth(std::sqrt(factor) * std::fabs(value_->Get()));
  return true;
}

// Interpolates the gains and not the numbers: with x * x and scale 1, going from 0.5 to 1 over 100
// samples gives start 0.25 and increment 0.0075. Moving previous_ to p uses the change up, so a
// second call returns false with a flat gain.
template <class Gain>
bool ZValueParameter::GainRamp(int32_t length, double& start, double& increment, double scale, Gain gain) {
  const double p = processing_.Get(), q = previous_;
  if (std::fabs(p - q) < kEqual) {
    start = scale * gain(p);
    increment = 0.0;
    return false;
  }
  start = scale * gain(q);
  const double end = scale * gain(p);
  // A block without samples has no per-sample step.
  increment = length > 0 ? (end - start) / double(length) : 0.0;
  previous_ = p;
  return true;
}

bool ZValueParameter::GetDecibelGainRamp(int32_t length, double& start, double& increment, double scale) {
  return GainRamp(length, start, increment, scale, FromDecibels);
}

bool ZValueParameter::GetSquareRootGainRamp(int32_t length, double& start, double& increment, double scale) {
  return GainRamp(length, start, increment, scale, [](double x) { return x * x; });
}
