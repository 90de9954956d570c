/*
 * Builds and names the automation parameters of an equaliser's bands and ties them to the band
 * fields. CreateBandParameters makes a row for each band and runs Configure on it, which sets
 * ranges, defaults, identifiers and flags; Bind then points the row at one band's fields and can
 * run again when the bands are laid out anew. RegisterParameters enters the members into a
 * plug-in's table in the order Member gives. Rows hold raw pointers to the equaliser and the band,
 * so both must outlive their use.
 */
#include "plugin/equalizer/ZEqualizerParameters.h"

#include "library/core/string/ZTextCompare.h"
#include "library/dsp/equalizer/ZEqualizerNames.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/equalizer/ZEqualizerBandParameters.h"

#include <algorithm>

namespace {

ZString Id(const char* word, int32_t n) {
  ZString id(word);
  id.Append(" ");
  id.Append(ZString::Int(n));
  return id;
}

// A numeric member: range (the value clamped, steps from the range), default as value.
void Prepare(ZValue& v, double min, double max, double fallback) {
  v.SetRange(min, max);
  v.SetDefault(fallback);
  v.Set(fallback);
}

// Sets what the members share after their Init: ramped picks kSubBlock, otherwise kImmediate. The
// cast to ZParameter is unchecked, so p must really be one.
void Finish(ZParameterBase& p, const char* shortName, int32_t order, bool ramped) {
  static_cast<ZParameter&>(p).SetShortName(ZString(shortName));
  p.SetOrderNumber(order);
  p.SetFlag(ramped ? ZParameterBase::kSubBlock : ZParameterBase::kImmediate, true);
}

} // namespace

ZEqualizerBandParameters::ZEqualizerBandParameters()
    : Frequency(1.3010299956639813, 4.301029995663981), Harmonics(-1.0, 1.0),
      HarmonicsSemitones(ZParameterNumber::PlainValue{}), Attack(0.0, 1.0), Release(0.0, 10.0), RMSLength(0.0, 1.0),
      PeakHold(0.0, 1.0), Threshold(0.0, 1.0), LinkChannels(0.0, 1.0), DetectorDelay(0.0, 1.0), Transient(0.0, 1.0) {}

// The array order is the table order within a band. The plain members must stay in front, because
// RegisterParameters cuts the list at kMembers: index 7, Dynamics, is the first one a plain
// equaliser leaves out. An index outside the array gives null.
ZParameterBase* ZEqualizerBandParameters::Member(int32_t i) {
  ZParameterBase* members[kDynamicMembers] = {&Enable,    &Frequency, &Gain,      &Q,         &Type,
                                              &Harmonics, &HarmonicsSemitones,    &Dynamics,  &Attack,
                                              &Release,   &RMSLength, &PeakHold,  &Threshold, &LevelGain,
                                              &LinkChannels,          &DetectorDelay,         &Transient};
  return i >= 0 && i < kDynamicMembers ? members[i] : nullptr;
}

// n counts from 1 and becomes part of each identifier, as in "Enable 12".
void ZEqualizerBandParameters::Configure(ZEqualizer& eq, int32_t n, int32_t count, int32_t order, bool dynamics) {
  Enable.Equalizer = Frequency.Equalizer = Gain.Equalizer = Q.Equalizer = Type.Equalizer = Harmonics.Equalizer =
      HarmonicsSemitones.Equalizer = &eq;
  Dynamics.Equalizer = Attack.Equalizer = Release.Equalizer = RMSLength.Equalizer = PeakHold.Equalizer =
      Threshold.Equalizer = LevelGain.Equalizer = LinkChannels.Equalizer = DetectorDelay.Equalizer =
          Transient.Equalizer = &eq;
  const double f0 = 1.3010299956639813;
  const double f1 = 4.301029995663981;
  const ZString none;
  const ZString unnamed("~");

  Enable.Init(nullptr, unnamed, Id("Enable", n), none, true, 0, false);
  Finish(Enable, "Enable", order, false);
  Enable.SetFlag(ZParameterBase::kImmediate, true);

  // The default frequencies split the log10 range into count + 1 equal parts, so no band starts on
  // a limit. With one band, 1.30103 + 3 * 1 / 2 = 2.80103, about 632 Hz.
  Prepare(Frequency.Value(), f0, f1, f0 + (f1 - f0) * double(n) / double(count + 1));
  Frequency.Init(nullptr, unnamed, Id("Frequency", n), none);
  Finish(Frequency, "Frequency", order, true);

  Prepare(Gain.Value(), -24.0, 24.0, 0.0);
  Gain.Init(nullptr, unnamed, Id("Gain", n), none);
  Finish(Gain, "Gain", order, true);

  Q.Value().PercentForShelves = dynamics;
  Q.InitLargerValue(nullptr, unnamed, Id("Q", n), none);
  Finish(Q, "Q", order, true);

  if (dynamics) Type.Value().SetOptions(kDynamicEqualizerBandTypeNames, 15);
  else Type.Value().SetOptions(kEqualizerBandTypeNames, 10);
  Type.Init(nullptr, unnamed, Id("Type", n), none, 0);
  Finish(Type, "Type", order, false);

  Prepare(Harmonics.Value(), -1.0, 1.0, 0.0);
  Harmonics.Init(nullptr, unnamed, Id("Harmonics", n), none);
  Finish(Harmonics, "Harmonics", order, false);

  Prepare(HarmonicsSemitones.Value(), 1.0, 48.0, 12.0);
  HarmonicsSemitones.Init(nullptr, unnamed, Id("Harmonics semitones", n), none);
  Finish(HarmonicsSemitones, "Semitones", order, false);
  // A plain equaliser stops here; its row still has the dynamics members, but they get no Init and
  // are not registered.
  if (!dynamics) return;

  // Lower bounds for the order number: an order of 0 gives 120000 and 150000, one of 130000 gives
  // 130000 and 150000.
  const int32_t o1 = std::max(order, 120000);
  const int32_t o2 = std::max(order, 150000);
  Prepare(Dynamics.Value(), -24.0, 24.0, 0.0);
  Dynamics.Init(nullptr, unnamed, Id("Dynamics", n), none);
  Finish(Dynamics, "Dynamics", order, true);
  Prepare(Attack.Value(), 0.0, 1.0, 0.0);
  Attack.InitWideValue(nullptr, unnamed, Id("Attack", n), none);
  Finish(Attack, "Attack", order, false);
  Prepare(Release.Value(), 0.0, 10.0, 0.0);
  Release.InitWideValue(nullptr, unnamed, Id("Release", n), none);
  Finish(Release, "Release", order, false);
  Prepare(RMSLength.Value(), 0.0, 1.0, 0.002);
  RMSLength.Init(nullptr, unnamed, Id("RMS Length", n), none);
  Finish(RMSLength, "RMS Length", o1, false);
  Prepare(PeakHold.Value(), 0.0, 1.0, 0.002);
  PeakHold.Init(nullptr, unnamed, Id("Peak hold", n), none);
  Finish(PeakHold, "Peak hold", o1, false);
  Prepare(Threshold.Value(), 0.0, 1.0, 0.0);
  Threshold.Init(nullptr, unnamed, Id("Threshold", n), none);
  Finish(Threshold, "Threshold", order, false);
  Prepare(LevelGain.Value(), -24.0, 24.0, 0.0);
  LevelGain.Init(nullptr, unnamed, Id("Level gain", n), none);
  Finish(LevelGain, "Level gain", o1, false);
  LinkChannels.Value().SetDefault(1.0);
  LinkChannels.Value().Set(1.0);
  LinkChannels.Init(nullptr, unnamed, Id("Link channels", n), none);
  Finish(LinkChannels, "Link channels", o1, false);
  Prepare(DetectorDelay.Value(), 0.0, 1.0, 0.0);
  DetectorDelay.Init(nullptr, unnamed, Id("Detector delay", n), none);
  Finish(DetectorDelay, "Detector delay", o1, false);
  Prepare(Transient.Value(), 0.0, 1.0, 0.0);
  Transient.Init(nullptr, unnamed, Id("Transient", n), none);
  Finish(Transient, "Transient", o2, false);
}

// Points the parameters at the band's fields, so from here the band's values replace the defaults
// Configure set. Frequency, Gain, Q and Dynamics have a second, processing field: automation
// writes that one and leaves the edited value alone. The band must stay at its address until the
// next Bind.
void ZEqualizerBandParameters::Bind(ZEqualizerBand& band, bool dynamics) {
  Enable.BindState(ZBoolStorage::Bind(&band.Enabled, true));
  Frequency.Value().GetStorage() = ZValueStorage::Bind(&band.Frequency, true);
  Frequency.GetProcessingStorage() = ZValueStorage::Bind(&band.ProcessingFrequency, true);
  Gain.Value().GetStorage() = ZValueStorage::Bind(&band.Gain, true);
  Gain.GetProcessingStorage() = ZValueStorage::Bind(&band.ProcessingGain, true);
  Q.Value().GetStorage() = ZValueStorage::Bind(&band.Width, true);
  Q.GetProcessingStorage() = ZValueStorage::Bind(&band.ProcessingWidth, true);
  Q.Value().Band = &band;
  Type.Value().GetStorage() = ZIntValueStorage::Bind(&band.Type, true);
  // Must follow the binding, because the clamp writes through to the band: with ten options a type
  // of 10 becomes 9.
  Type.Clamp();
  Harmonics.Value().GetStorage() = ZValueStorage::Bind(&band.HarmonicsDepth, true);
  HarmonicsSemitones.Value().GetStorage() = ZValueStorage::Bind(&band.HarmonicsSemitones, true);
  if (!dynamics) return;
  ZBandDynamics& d = band.Dynamics;
  Dynamics.Value().GetStorage() = ZValueStorage::Bind(&d.Depth, true);
  Dynamics.GetProcessingStorage() = ZValueStorage::Bind(&band.ProcessingDepth, true);
  struct Field {
    ZValueParameter* p;
    double* field;
  } fields[] = {{&Attack, &d.Attack},       {&Release, &d.Release},     {&RMSLength, &d.RMSLength},
                {&PeakHold, &d.PeakHold},   {&Threshold, &d.Threshold}, {&LevelGain, &d.LevelGain},
                {&LinkChannels, &d.LinkChannels}, {&DetectorDelay, &d.DetectorDelay}, {&Transient, &d.Transient}};
  // Value and processing storage share one double here, so automation of these nine members
  // changes the record itself and a snap has no separate copy to restore.
  for (const Field& f : fields) {
    static_cast<ZValue*>(f.p->GetValue())->GetStorage() = ZValueStorage::Bind(f.field, true);
    f.p->GetProcessingStorage() = ZValueStorage::Bind(f.field, true);
  }
}

// Defined here because the header knows ZEqualizerBandParameters by name only, and destroying the
// vector of unique_ptr needs the full type.
ZEqualizerParameters::ZEqualizerParameters() = default;
ZEqualizerParameters::~ZEqualizerParameters() = default;

// Reads OrderNumber and BandCount now, so set both before the call. A null equaliser returns early
// with equalizer_ cleared, after which RegisterParameters enters nothing.
void ZEqualizerParameters::CreateBandParameters(ZEqualizer* eq, const ZString& prefix) {
  equalizer_ = eq;
  if (!prefix.IsEmpty()) NamePrefix = prefix;
  if (!eq) return;
  for (int32_t n = 1; n <= eq->BandCount; ++n) {
    auto row = std::make_unique<ZEqualizerBandParameters>();
    row->Configure(*eq, n, eq->BandCount, OrderNumber, eq->HasBandDynamics());
    rows_.push_back(std::move(row));
  }
}

void ZEqualizerParameters::RegisterParameters(ZAudioPluginBase& plugin) {
  const int32_t n = equalizer_ ? std::min(equalizer_->BandCount, RowCount()) : 0;
  for (int32_t i = 0; i < n; ++i) {
    ZString group("EQ ");
    group.Append(ZString::Int(i + 1));
    group = ConcatWithDash(NamePrefix, group);
    ZEqualizerBandParameters& row = Row(i);
    const int32_t members =
        equalizer_->HasBandDynamics() ? ZEqualizerBandParameters::kDynamicMembers : ZEqualizerBandParameters::kMembers;
    // The table gets pointers into the row, which stays their owner. Rows sit on the heap, so
    // their addresses hold while rows_ grows.
    for (int32_t m = 0; m < members; ++m) plugin.AddParameter(row.Member(m), group);
  }
}
