// ZLFO's settings storage: the modulator's element and its kind elements.
#include "plugin/modulation/ZLFO.h"

#include "library/core/string/ZKey.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/variant/ZVariantName.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZFeedbackChannels.h"
#include "plugin/modulation/ZTargetParameter.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

constexpr const char* kModeNames[] = {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"};
constexpr const char* kReleaseTimeModes[] = {"Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto"};
constexpr const char* kFollowerModes[] = {"Linear", "Squared", "Logarithmic", "Direct"};
constexpr const char* kTransientModes[] = {"Enhanced", "Basic", "Enhanced (attack only)", "Basic (attack only)"};
constexpr const char* kActions[] = {"Start single", "Start", "Start forced", "Start legato",
                                    "Stop single",  "Stop",  "Ignore"};
constexpr const char* kTriggerSources[] = {"MIDI", "Audio"};
constexpr const char* kRandomModes[] = {"Smooth", "Steps", "Change on MIDI note"};

constexpr double kBandPassQ = 0.7071067811865476;
constexpr double kLog20 = 1.3010299956639813;
constexpr double kLog50 = 1.6989700043360187;
constexpr double kLog20000 = 4.301029995663981;
// The detector's custom shapes belong to attack and release modes from this one on.
constexpr int32_t kFirstCustomShapeMode = 6;

// An option by its name: always written; a missing key loads `fallback`, an empty or
// unknown text option 0 (names compared without regard to case).
template <size_t N>
void StoreName(const ZXMLStoreContext& c, const ZHashedString& hashed, int32_t& index, const char* const (&names)[N],
               int32_t fallback) {
  if (c.IsSaving()) {
    c.node->SetAttribute(hashed, ZVariant::FromString(ZString(names[std::clamp(index, 0, int32_t(N) - 1)])));
    return;
  }
  if (!c.node->HasAttribute(hashed)) {
    index = fallback;
    return;
  }
  index = std::max(FindNameNoCase(c.node->GetCachedAttribute(), names, int32_t(N)), 0);
}

// An integer written only away from its default, limited to [lo, hi] on load.
void StoreLimitedInt(const ZXMLStoreContext& c, const ZHashedString& key, int32_t& field, int32_t fallback, int32_t lo,
                     int32_t hi) {
  c.StoreUnlessDefault(key, field, fallback);
  if (c.IsLoading()) field = std::clamp(field, lo, hi);
}

// An integer parameter with a caller's default, limited to [lo, hi] on load.
void StoreLimitedInt(const ZXMLStoreContext& c, const ZHashedString& key, ZParameterInt& p, int32_t fallback, int32_t lo,
                     int32_t hi) {
  p.StoreValue(c, key, fallback);
  if (c.IsLoading()) p.Value().GetStorage().Write(std::clamp(p.Value().Get(), lo, hi));
}

void StoreParameter(const ZXMLStoreContext& c, const ZHashedString& key, ZValueParameter& p, double fallback) {
  p.StoreValue(c, key, fallback);
}

// With the parameter's own default.
void StoreParameter(const ZXMLStoreContext& c, const ZHashedString& key, ZValueParameter& p) { p.StoreAs(c, key); }

// A parameter back at its own default, held within its range, as its store loads it when
// the key is missing.
void ResetSetting(ZValueParameter& p) { p.LoadDefault(); }

void ResetSetting(ZParameterSelector& p) { p.LoadDefault(); }

void ResetSetting(ZParameterInt& p) {
  p.Value().ResetToDefault();
  p.Value().Clamp();
}

// Asks for the cache lines a load or reset of value parameters writes: the processing
// number and the embedded value's number and range. The kinds' parameters are large and lie
// far apart, so their loads were bound by cache misses one after another; asked for
// together, the misses overlap. Addresses only: nothing is read here.
template <class... P>
void PrefetchSettings(P&... parameters) {
  const auto ask = [](const void* at) {
    const char* line = static_cast<const char*>(at);
    __builtin_prefetch(line, 1);
    __builtin_prefetch(line + 64, 1);
  };
  (ask(&parameters.GetProcessingStorage()), ...);
  (ask(&parameters.Value().GetStorage()), ...);
}

// Parameters reset as a load of a missing key resets them.
template <class... P>
void ResetSettings(P&... parameters) {
  PrefetchSettings(parameters...);
  (parameters.LoadDefault(), ...);
}

constexpr auto kPrefetchAll = [](auto&... parameters) { PrefetchSettings(parameters...); };
constexpr auto kResetAll = [](auto&... parameters) { ResetSettings(parameters...); };

// The kinds' value parameters, each list both prefetched before a store and reset on a load
// of another kind.
auto FollowerSettings(ZLFOFollower& f) {
  return std::tie(f.LFOModulation, f.Attack, f.Release, f.Hold, f.RMSLength, f.Delay, f.PhaseShift, f.IntervalSize,
                  f.LevelMin, f.LevelMax, f.Threshold, f.BandPassMin, f.BandPassMax, f.BandPassQ);
}
auto EnvelopeSettings(ZLFOEnvelope& e) { return std::tie(e.LFOModulation, e.PhaseShift, e.IntervalSize); }
auto EnvelopeAudioSettings(ZLFOEnvelope& e) {
  return std::tie(e.ThresholdOn, e.ThresholdOff, e.Attack, e.Release, e.Hold, e.RMSLength, e.BandPassMin, e.BandPassMax,
                  e.BandPassQ);
}
auto RandomizerSettings(ZLFORandomizer& r) {
  return std::tie(r.LFOModulation, r.Speed, r.Smoothness, r.PhaseShift, r.IntervalSize);
}
auto PitchSettings(ZLFOPitch& p) {
  return std::tie(p.LFOModulation, p.Shift.ShiftCents, p.MinFrequency, p.MaxFrequency, p.MinFrequencyRec,
                  p.MaxFrequencyRec, p.Stabilization, p.Speed, p.Threshold, p.Accuracy, p.AutoTuneSpeed, p.AutoTuneDepth);
}

// A child element that is mostly left out. While `atDefaults` (the settings would write
// nothing, and a load of nothing would leave them as they are) a save skips the element and
// a load without it has nothing to do; otherwise such a load runs the store on an empty
// element outside the tree rather than adding one and deleting it again.
template <class F>
void StoreUsuallyEmptyChild(const ZXMLStoreContext& c, const ZString& name, bool atDefaults, F&& store) {
  if (c.IsSaving() ? atDefaults : !c.node->FindSubItem(name)) {
    if (atDefaults) return;
    ZXMLNode none(name);
    store(c.ForChild(&none));
    return;
  }
  c.StoreChild(name, std::forward<F>(store));
}

// The detector's dynamics settings, custom shapes and side-chain filter at their defaults.
void ResetDetector(ZLFODetector& d) {
  d.DetectorSettings.SetDefaults();
  d.Detector.ResetShapes();
  d.SetDefaults();
}

} // namespace

bool ZLFO::HasEnabledTarget() const {
  ZScopedLock hold(listLock_);
  for (const auto& link : links_)
    if (link && link->ParameterEnabled) return true;
  return false;
}

int32_t ZLFO::GetFeedbackSlots() const { return FeedbackSlotsOf(OwnerPlugin()); }

const ZAudioPlugin* ZLFO::OwnerPlugin() const {
  if (!ownerPlugin_) ownerPlugin_ = dynamic_cast<const ZAudioPlugin*>(owner_);
  return ownerPlugin_;
}

int32_t ZLFO::FeedbackSlotsOf(const ZAudioPlugin* plugin) {
  return plugin && plugin->OffersFeedbackToModulators() ? ZFeedbackChannels::kCount : 0;
}

void ZLFO::Store(const ZXMLStoreContext& c) {
  const bool loading = c.IsLoading();
  const int32_t inputs = owner_ ? owner_->GetInputCount() : 0;
  const ZAudioPlugin* plugin = OwnerPlugin();

  // 1 to 5: the main element's common keys. The format's frequency default (0.1) is not
  // the parameter's initial 1; a damaged number loads the default, held within the range.
  Frequency.StoreValue(c, ZKey("Frequency"), 0.1);
  c.Store(ZKey("RestoreWhenDisabled"), RestoreWhenDisabled, false);
  StoreLimitedInt(c, ZKey("PhaseSyncGroup"), PhaseSyncGroup, 0, 0, 4);
  StoreName(c, ZKey("Mode"), Mode, kModeNames, kShape);
  if (inputs == 2) SideChain.StoreValue(c, ZKey("SideChain"), false);

  // 6: the retrigger settings; an empty element never stays.
  const bool arp = plugin && plugin->GetArp();
  const bool retriggerAtDefaults = ZMIDIRetrigger::HoldsDefaults() && !(arp && ArpReset);
  StoreUsuallyEmptyChild(c, ZString("MIDIReset"), retriggerAtDefaults, [&](const ZXMLStoreContext& sub) {
    ZMIDIRetrigger::Store(sub);
    if (arp) sub.Store(ZKey("ArpReset"), ArpReset, false);
  });

  // 7 to 10: the kind elements.
  if (inputs > 0) StoreFollowerElement(c, FeedbackSlotsOf(plugin));
  StoreEnvelopeElements(c, inputs > 0);
  StoreRandomizerElement(c);
  if (inputs > 0) StorePitchElement(c);

  // 11, 12: the shape generator and the tempo sync.
  Generator.Store(c.OpenChild(ZString("Signal")));
  TempoSync.Store(c.OpenChild(ZString("Sync")));

  // 13 to 16.
  if (loading) {
    UpdatesSuspended = 0;
    if (owner_) owner_->RequestInterpolationReset();
  }
  Suspended = false;
  bool ranges = ParameterRangesEnabled.load();
  c.Store(ZKey("ParameterRangesEnabled"), ranges, true);
  if (loading) {
    // Ranges without stored targets would only expose empty links.
    const ZXMLNode* list = c.node->FindSubItem(ZString("ParameterListPreset"));
    if (!list || !list->FindSubItem(ZString("Parameter"))) ranges = false;
    ParameterRangesEnabled = ranges;
  }
}

void ZLFO::StoreFollowerElement(const ZXMLStoreContext& c, int32_t feedbackSlots) {
  const bool loading = c.IsLoading();
  const ZXMLStoreContext envelope = c.OpenChild(ZString("Envelope"));
  // Settings of an earlier format kept the follower switch here.
  if (loading && envelope.node->HasAttribute(ZKey("Enabled")))
    Mode = envelope.node->GetCachedAttribute().GetInt32() != 0 ? kFollower : kShape;

  ZLFOFollower& f = Follower;
  if (Mode == kFollower) {
    std::apply(kPrefetchAll, FollowerSettings(f));
    const ZXMLStoreContext& e = envelope;
    StoreParameter(e, ZKey("LFOModulation"), f.LFOModulation, 0.0);
    StoreParameter(e, ZKey("Attack"), f.Attack, 0.01);
    StoreParameter(e, ZKey("Release"), f.Release, 0.1);
    StoreName(e, ZKey("ReleaseTimeMode"), f.ReleaseTimeMode, kReleaseTimeModes, 0);
    StoreParameter(e, ZKey("Hold"), f.Hold, 0.0);
    StoreParameter(e, ZKey("RMSLength"), f.RMSLength, 0.01);
    StoreParameter(e, ZKey("Delay"), f.Delay, 0.0);
    e.Store(ZKey("Project"), f.Project, true);
    StoreParameter(e, ZKey("PhaseShift"), f.PhaseShift, 0.75);
    StoreParameter(e, ZKey("IntervalSize"), f.IntervalSize, 0.5);
    e.Store(ZKey("Maximize"), f.Maximize, false);
    StoreName(e, ZKey("FollowerMode"), f.FollowerMode, kFollowerModes, 0);
    StoreParameter(e, ZKey("LevelMin"), f.LevelMin, -50.0);
    StoreParameter(e, ZKey("LevelMax"), f.LevelMax, 0.0);
    StoreParameter(e, ZKey("Threshold"), f.Threshold, 0.025);
    // A load without the element still marks the meters as loaded: only saves skip.
    StoreUsuallyEmptyChild(e, ZString("Meters2"), e.IsSaving() && f.Meters2.HoldsDefaults(),
                           [&](const ZXMLStoreContext& sub) { f.Meters2.Store(sub); });
    StoreParameter(e, ZKey("BandPassMin"), f.BandPassMin);
    StoreParameter(e, ZKey("BandPassMax"), f.BandPassMax);
    StoreParameter(e, ZKey("BandPassQ"), f.BandPassQ, kBandPassQ);
  } else if (loading) {
    f.ReleaseTimeMode = 0;
    f.Project = true;
    f.Maximize = false;
    f.FollowerMode = 0;
    std::apply(kResetAll, FollowerSettings(f));
  }

  if (Mode == kFollower || Mode == kEnvelope) {
    if (!Detector) Detector = std::make_unique<ZLFODetector>();
    StoreParameter(c, ZKey("PitchModulation"), PitchModulation, 0.0);
    StoreParameter(c, ZKey("TransientModulation"), TransientModulation, 0.0);
    StoreName(c, ZKey("TransientMode"), TransientMode, kTransientModes, 0);
    StoreDetectorElement(envelope);
  } else if (loading) {
    ResetSetting(PitchModulation);
    ResetSetting(TransientModulation);
    TransientMode = 0;
    if (Mode == kPitch) FeedbackChannel = 0;
    if (Detector) ResetDetector(*Detector);
  }

  if (feedbackSlots > 0) StoreLimitedInt(envelope, ZKey("FeedbackChannel"), FeedbackChannel, 0, 0, feedbackSlots);
}

void ZLFO::StoreDetectorElement(const ZXMLStoreContext& envelope) {
  ZLFODetector& d = *Detector;
  const bool loading = envelope.IsLoading();
  const ZString name("Advanced");
  ZXMLNode* element = envelope.node->FindSubItem(name);
  if (loading && !element) {
    ResetDetector(d);
    d.Equalizer.Changed = true;
    return;
  }
  const ZXMLStoreContext advanced = envelope.ForChild(element ? element : envelope.node->GetOrAddSubItem(name));
  d.DetectorSettings.Store(advanced);
  if (d.DetectorSettings.AttackMode >= kFirstCustomShapeMode)
    d.Detector.AttackShape.Store(advanced.OpenChild(ZString("CustomAttackShape")), true);
  if (d.DetectorSettings.ReleaseMode >= kFirstCustomShapeMode)
    d.Detector.ReleaseShape.Store(advanced.OpenChild(ZString("CustomReleaseShape")), true);
  d.ZSideChainFilter::Store(advanced, true);
  if (loading) d.Equalizer.Changed = true;
}

void ZLFO::StoreEnvelopeElements(const ZXMLStoreContext& c, bool inputBus) {
  ZLFOEnvelope& e = Envelope;
  if (Mode == kEnvelope) {
    const ZXMLStoreContext midi = c.OpenChild(ZString("MIDIEnvelope"));
    e.ADSR.Store(midi);
    StoreName(midi, ZKey("ActionOn"), e.ActionOn, kActions, ZLFOEnvelope::kStartSingle);
    StoreName(midi, ZKey("ActionOff"), e.ActionOff, kActions, ZLFOEnvelope::kStopSingle);
    StoreLimitedInt(midi, ZKey("MIDIChannel"), e.MIDIChannel, 0, 0, 16);
    StoreLimitedInt(midi, ZKey("MIDINoteMin"), e.MIDINoteMin, 0, 0, 127);
    StoreLimitedInt(midi, ZKey("MIDINoteMax"), e.MIDINoteMax, 127, 0, 127);

    std::apply(kPrefetchAll, EnvelopeSettings(e));
    if (inputBus) std::apply(kPrefetchAll, EnvelopeAudioSettings(e));
    const ZXMLStoreContext a = c.OpenChild(ZString("AudioEnvelope"));
    StoreParameter(a, ZKey("LFOModulation"), e.LFOModulation, 0.0);
    e.Trigger.StoreValue(a, ZKey("Trigger"), false);
    if (inputBus) {
      StoreName(a, ZKey("Threshold"), e.TriggerSource, kTriggerSources, ZLFOEnvelope::kTriggerAudio);
      StoreParameter(a, ZKey("ThresholdOn"), e.ThresholdOn);
      StoreParameter(a, ZKey("ThresholdOff"), e.ThresholdOff);
      StoreParameter(a, ZKey("Attack"), e.Attack);
      StoreParameter(a, ZKey("Release"), e.Release);
      StoreName(a, ZKey("ReleaseTimeMode"), e.ReleaseTimeMode, kReleaseTimeModes, 0);
      StoreParameter(a, ZKey("Hold"), e.Hold);
      StoreParameter(a, ZKey("RMSLength"), e.RMSLength);
      StoreParameter(a, ZKey("BandPassMin"), e.BandPassMin);
      StoreParameter(a, ZKey("BandPassMax"), e.BandPassMax);
      StoreParameter(a, ZKey("BandPassQ"), e.BandPassQ, kBandPassQ);
    }
    a.Store(ZKey("Project"), e.Project, true);
    StoreParameter(a, ZKey("PhaseShift"), e.PhaseShift, 0.75);
    StoreParameter(a, ZKey("IntervalSize"), e.IntervalSize, 0.5);
    StoreUsuallyEmptyChild(a, ZString("Meters2"), a.IsSaving() && e.Meters2.HoldsDefaults(),
                           [&](const ZXMLStoreContext& sub) { e.Meters2.Store(sub); });
    return;
  }
  if (!c.IsLoading()) return;
  e.ActionOn = ZLFOEnvelope::kStartSingle;
  e.ActionOff = ZLFOEnvelope::kStopSingle;
  std::apply(kResetAll, EnvelopeSettings(e));
  e.Trigger.SetOn(e.Trigger.GetDefault());
  if (inputBus) {
    e.TriggerSource = ZLFOEnvelope::kTriggerAudio;
    std::apply(kResetAll, EnvelopeAudioSettings(e));
    e.ReleaseTimeMode = 0;
  }
  e.Project = true;
}

void ZLFO::StoreRandomizerElement(const ZXMLStoreContext& c) {
  ZLFORandomizer& r = Randomizer;
  if (Mode == kRandomizer) {
    std::apply(kPrefetchAll, RandomizerSettings(r));
    const ZXMLStoreContext s = c.OpenChild(ZString("Random"));
    StoreParameter(s, ZKey("LFOModulation"), r.LFOModulation, 0.0);
    StoreParameter(s, ZKey("Speed"), r.Speed, 0.0);
    StoreParameter(s, ZKey("Smoothness"), r.Smoothness, 1.0);
    StoreName(s, ZKey("Mode"), r.Mode, kRandomModes, ZLFORandomizer::kSmooth);
    s.Store(ZKey("SyncToLFO"), r.SyncToLFO, false);
    s.Store(ZKey("EachTargetDifferent"), r.EachTargetDifferent, false);
    s.Store(ZKey("Project"), r.Project, true);
    StoreParameter(s, ZKey("PhaseShift"), r.PhaseShift, 0.75);
    StoreParameter(s, ZKey("IntervalSize"), r.IntervalSize, 0.5);
    s.Store(ZKey("TrueRandom"), r.TrueRandom, false);
    return;
  }
  if (!c.IsLoading()) return;
  std::apply(kResetAll, RandomizerSettings(r));
  r.Mode = ZLFORandomizer::kSmooth;
  r.SyncToLFO = false;
  r.EachTargetDifferent = false;
  r.Project = true;
  r.TrueRandom = false;
}

void ZLFO::StorePitchElement(const ZXMLStoreContext& c) {
  ZLFOPitch& p = Pitch;
  if (Mode == kPitch) {
    std::apply(kPrefetchAll, PitchSettings(p));
    const ZXMLStoreContext s = c.OpenChild(ZString("Pitch"));
    StoreParameter(s, ZKey("LFOModulation"), p.LFOModulation, 0.0);
    StoreLimitedInt(s, ZKey("ShiftOctaves"), p.Shift.ShiftOctaves, 0, -10, 10);
    StoreLimitedInt(s, ZKey("ShiftSemitones"), p.Shift.ShiftSemitones, 0, -24, 24);
    StoreParameter(s, ZKey("ShiftCents"), p.Shift.ShiftCents, 0.0);
    StoreParameter(s, ZKey("MinFrequency"), p.MinFrequency, kLog20);
    StoreParameter(s, ZKey("MaxFrequency"), p.MaxFrequency, kLog20000);
    StoreParameter(s, ZKey("MinFrequencyRec"), p.MinFrequencyRec, kLog50);
    StoreParameter(s, ZKey("MaxFrequencyRec"), p.MaxFrequencyRec, kLog20000);
    p.PitchDetectionMode.StoreAs(s, ZKey("PitchDetectionMode"));
    StoreParameter(s, ZKey("Stabilization"), p.Stabilization, 0.0);
    StoreParameter(s, ZKey("Speed"), p.Speed, 1.0);
    StoreParameter(s, ZKey("Threshold"), p.Threshold, 0.0);
    StoreParameter(s, ZKey("Accuracy"), p.Accuracy, 0.8);
    StoreLimitedInt(s, ZKey("FFTSize"), p.FFTSize, 12, ZLFOPitch::kMinFFTSize, ZLFOPitch::kMaxFFTSize);
    s.Store(ZKey("AutoTuneEnable"), p.AutoTuneEnable, false);
    StoreParameter(s, ZKey("AutoTuneSpeed"), p.AutoTuneSpeed, 0.5);
    StoreParameter(s, ZKey("AutoTuneDepth"), p.AutoTuneDepth, 0.5);
    return;
  }
  if (!c.IsLoading()) return;
  std::apply(kResetAll, PitchSettings(p));
  ResetSetting(p.Shift.ShiftOctaves);
  ResetSetting(p.Shift.ShiftSemitones);
  ResetSetting(p.PitchDetectionMode);
  p.AutoTuneEnable = false;
}
