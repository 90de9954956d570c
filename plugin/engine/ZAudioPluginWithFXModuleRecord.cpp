/*
 * Owns one hosted module from its factory call to its teardown and turns the peaks of audio blocks
 * into meter values. The constructor gives the meters their ranges, then creates the module,
 * attaches it to the parent and lists the record last. In a block, a peak scanned here or handed
 * in by the caller moves one linear and one decibel meter through the parent's decay, provided the
 * parent is metering. The sides computed last are remembered between blocks, so a side that
 * resumes starts from its defaults, not from a stale level.
 */
#include "plugin/engine/ZAudioPluginWithFXModuleRecord.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/engine/ZMeterPeak.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The constructor indexes this table by the meter enum, so the rows must keep its order; a swapped
// pair would give a linear meter a decibel range.
struct MeterRow {
  const char* name;
  double min, max, start;
};
// "Parameter default" ranges are the plain value's 0..1 starting at 0.
constexpr MeterRow kMeters[ZAudioPluginWithFX::ModuleRecord::kMeterCount] = {
    {"Meters - In", 0.0, 1.0, 0.0},        {"Meters - In dB", -80.0, 0.0, -80.0},
    {"Meters - Out", 0.0, 1.0, 0.0},       {"Meters - Out dB", -80.0, 0.0, -80.0},
    {"Meters - Gain reduction", -40.0, 0.0, 0.0}, {"Meters - Level detector", 0.0, 1.0, 0.0}};

// 20 log10(max(x, 1e-10)), as ln(x) times 20 / ln 10.
double Decibels(double peak) { return std::log(std::max(peak, 1e-10)) * 8.685889638065037; }

// An upper bound of Decibels(peak) without the logarithm: log2(1 + f) <= f / ln 2 on the
// mantissa, at most 0.11 of a bit (0.7 dB) above.
double DecibelsAtMost(float peak) {
  // The negated test also sends NaN here. Levels up to 1e-10 are about -200 dB at most, so -199
  // bounds them, and what passes is a positive normal float or infinity.
  if (!(peak > 1e-10f)) return -199.0;
  uint32_t bits;
  std::memcpy(&bits, &peak, sizeof bits);
  const int32_t exponent = int32_t(bits >> 23) - 127;
  if (exponent > 127) return HUGE_VAL;  // infinity or NaN
  const double fraction = double(bits & 0x7FFFFFu) * (1.0 / 8388608.0);
  // At a power of two the estimate is exact, so the small addend keeps rounding from dropping it
  // below the true level: 0.25 has exponent -2 and fraction 0, giving about -12.041.
  return (double(exponent) + fraction * 1.4426950408889634) * 6.020599913279624 + 1e-6;
}

} // namespace

ZAudioPluginWithFX::ModuleRecord::ModuleRecord(ZAudioPluginWithFX& parent, const ZString& shortName,
                                               const ZString& fullName, const ZString& name,
                                               const ZModuleFactory& factory, bool append)
    : parent_(&parent), shortName_(shortName), fullName_(fullName), name_(name) {
  enabled_.Init(nullptr, ZString("Enabled"), ZString("~"), ZString(), true, 0, false);
  for (int32_t i = 0; i < kMeterCount; ++i) {
    ZValue& value = meters_[i].Value();
    value.SetRange(kMeters[i].min, kMeters[i].max);
    value.SetDefault(kMeters[i].start);
    value.Set(kMeters[i].start);
    meters_[i].Init(nullptr, ZString(kMeters[i].name), ZString("~"), ZString());
  }

  if (!factory) throw ZException(Format("Module {0} has no factory.").Arg(name));
  // The pointer owns the module until attaching has succeeded: a throw before the release deletes
  // it, since the destructor does not run for a half-built record.
  std::unique_ptr<ZAudioPlugin> module(factory(parent.GetCreationContext()));
  if (!module) throw ZException(Format("Module {0} could not be created.").Arg(name));
  // The module shares its host's context: feedback channels, messages, options.
  module->SetHostingFlag(kModuleSharesContext, true);
  parent.AttachModule(*module, (parent.engineOptions_ & kAttachOption) != 0);
  module_ = module.release();
  if (append) {
    parent.records_.Append(this);
    module_->SetIndexInParent(parent.records_.Count() - 1);
  }
}

// The record does not take itself off the parent's list; whoever deletes it has to.
// DestroyParameters runs while the module is whole, as virtual calls from a base destructor would
// miss its overrides.
ZAudioPluginWithFX::ModuleRecord::~ModuleRecord() {
  if (!module_) return;
  ZGuardVoid("ZAudioPluginWithFX::ModuleRecord::~ModuleRecord", [&] { module_->DestroyParameters(); });
  delete module_;
}

void ZAudioPluginWithFX::ModuleRecord::SetupModule() { parent_->ConfigureChild(*module_, true); }

void ZAudioPluginWithFX::ModuleRecord::RegisterParameters(ZAudioPluginWithFX& owner, const ZString& prefix) {
  if (!owner.IsMetering()) return;
  for (int32_t i : {kIn, kInDB, kOut, kOutDB}) owner.AddParameter(&meters_[i], prefix);
  const uint8_t flags = module_->GetPluginFlags();
  if (flags & kGainReductionMeterFlag) owner.AddParameter(&meters_[kGainReduction], prefix);
  if (flags & kLevelDetectorFlag) owner.AddParameter(&meters_[kLevelDetector], prefix);
  // The flag is only raised here, so one listed, host-exposed meter of any record is enough, and a
  // table build has to start with it false.
  for (const ZParameterNumber& meter : meters_)
    if (meter.HasFlag(ZParameterBase::kHostExposed) && meter.GetTableIndex() >= 0) owner.metersOffered_ = true;
}

void ZAudioPluginWithFX::ModuleRecord::Rename() {
  renameFlag_ = true;
  parent_->InvalidateEditor();
}

void ZAudioPluginWithFX::ModuleRecord::UpdateLevelMeters(float* const* buffers, int32_t count, int32_t channels,
                                                         int32_t linear, int32_t decibels) {
  if (!parent_->IsMetering() || !buffers || !buffers[0]) return;
  ShowLevels(count >= 1 ? ZMeterPeak(buffers, channels, count) : 0.0f, count, linear, decibels);
}

void ZAudioPluginWithFX::ModuleRecord::ShowLevels(float peak, int32_t count, int32_t linear, int32_t decibels) {
  parent_->DecayMeterExponential(meters_[linear], std::sqrt(double(peak)), count);
  // The decibel meter shows the larger of its fallen value and the block's level: a level
  // surely below the fallen value needs no logarithm (the meter shows the same either way).
  const double fallen = meters_[decibels].GetProcessing() - (count > 0 ? double(count) * parent_->GetMeterFallRate() : 0.0);
  // With the meter at -10 and a fall of 0.5 over the block, fallen is -10.5; a peak of 0.25 is
  // bounded by about -12.04, so fallen is passed on without a logarithm.
  parent_->DecayMeterLinear(meters_[decibels], DecibelsAtMost(peak) < fallen ? fallen : Decibels(peak), count);
}

void ZAudioPluginWithFX::ModuleRecord::UpdateInputMeters(float* const* buffers, int32_t count, int32_t channels) {
  UpdateLevelMeters(buffers, count, channels, kIn, kInDB);
}

void ZAudioPluginWithFX::ModuleRecord::UpdateOutputMeters(float* const* buffers, int32_t count, int32_t channels) {
  UpdateLevelMeters(buffers, count, channels, kOut, kOutDB);
}

void ZAudioPluginWithFX::ModuleRecord::UpdateOutputMetersFromPeak(float peak, int32_t count) {
  if (parent_->IsMetering()) ShowLevels(peak, count, kOut, kOutDB);
}

void ZAudioPluginWithFX::ModuleRecord::UpdateInputMetersFromPeak(float peak, int32_t count) {
  if (parent_->IsMetering()) ShowLevels(peak, count, kIn, kInDB);
}

uint8_t ZAudioPluginWithFX::ModuleRecord::FollowedSides(const ZParameterBase* const* targets, int32_t count) const {
  uint8_t sides = 0;
  for (int32_t i = 0; i < count; ++i) {
    const ZParameterBase* t = targets[i];
    for (int32_t m = 0; m < kMeterCount; ++m)
      if (t == &meters_[m]) sides |= m <= kInDB ? kInputSide : m <= kOutDB ? kOutputSide : kDetectorSide;
  }
  return sides;
}

bool ZAudioPluginWithFX::ModuleRecord::BeginMeters(uint8_t side, uint8_t sides) {
  if (!(sides & side)) {
    // Clearing the bit is what makes the next computed block restart the meters.
    computedSides_ &= uint8_t(~side);
    return false;
  }
  if (computedSides_ & side) return true;
  computedSides_ |= side;
  const int32_t first = side == kInputSide ? kIn : side == kOutputSide ? kOut : kGainReduction;
  // Relies on the enum placing the two meters of a side next to each other: kOutputSide starts at
  // 2 and resets meters 2 and 3.
  for (int32_t m = first; m < first + 2; ++m) {
    ZValue& value = meters_[m].Value();
    const double start = value.GetDefault();
    value.GetStorage().Write(start);
    ZValueStorage& shown = meters_[m].GetProcessingStorage();
    if (shown.Get() != start) {
      shown.Set(start);
      // What still shows an older level repaints: in silence no later block moves it.
      meters_[m].MarkShownChange();
    }
  }
  return true;
}

void ZAudioPluginWithFX::ModuleRecord::StoreBase(const ZXMLStoreContext& context) {
  context.Store("Renamed", renameFlag_, false);
  context.StoreChild(ZString("PluginSettings"),
                     [&](const ZXMLStoreContext& settings) { module_->StoreLockAsState(settings); });
}
