// Set-up, filter update and band stages of ZDynamicBandEqualizer.
#include "plugin/equalizer/ZDynamicBandEqualizer.h"

#include "plugin/equalizer/ZBandDynamics.h"
#include "plugin/equalizer/ZEqualizerTryLock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Band types whose stages follow the harmonic series: the peaks and the plain shelves.
bool IsHarmonicType(int32_t type) { return type == 0 || type == 1 || type == 6 || type == 7; }
// Low bands listen twice as long: their automatic attack is halved in frequency.
bool IsLowType(int32_t type) { return type == 4 || type == 6 || type == 8; }

} // namespace

ZDynamicBandEqualizer::ZDynamicBandEqualizer() = default;
ZDynamicBandEqualizer::~ZDynamicBandEqualizer() = default;

// The extra stage leaves one slot even with no bands, which frequency listening can use.
int32_t ZDynamicBandEqualizer::MaxStages() const {
  return std::clamp(BandCount, 0, kMaxBands) * kMaxStagesPerBand + 1;
}

void ZDynamicBandEqualizer::SetSampleRate(double rate, int32_t channelCount) {
  // Comes first, because the grid size, the reservation and the trial design below read the
  // channel count and rate.
  ZDynamicEqualizer::SetSampleRate(rate, channelCount);
  const int32_t n = ChannelCount >= 3 ? ChannelCount : 2;
  ZEqualizerBandList& bands = Bands();
  for (int32_t i = 0; i < bands.Count(); ++i) {
    bands[i].Dynamics.SetLinkGridSize(n, n);
    // Building the curve allocates, so it is done here during set-up and not when the stages run.
    if (bands[i].Dynamics.IsGainShapeStale()) bands[i].Dynamics.PrepareGainShape();
  }
  ReserveStages();
  // The current bands designed once here, so that their designs' storage is there
  // before the first filter update on the audio thread (which designs them again).
  if (SampleRate >= 1.0) BuildAllStages();
}

// Storage only grows here, so repeated calls with the same sizes cost little. BuildBandStages
// stops at the sizes made here and does not extend the lists.
void ZDynamicBandEqualizer::ReserveStages() {
  const int32_t most = MaxStages();
  const int32_t channels = std::clamp(ChannelCount, 1, kMaxChannels);
  if (int32_t(BandStages.size()) < most) {
    BandStages.reserve(size_t(most));
    while (int32_t(BandStages.size()) < most) BandStages.push_back(std::make_unique<BandStage>());
  }
  const int32_t grid = ChannelCount >= 3 ? ChannelCount : 2;
  for (auto& stage : BandStages) {
    stage->Reserve(channels, grid);
    if (SampleRate >= 1.0) stage->Transient.Setup(SampleRate, stage->Transient.Window);
    stage->LinkGrid.reserve(size_t(std::max(channels, 2)));
  }
  if (int32_t(Detectors.size()) < most) {
    Detectors.reserve(size_t(most));
    while (int32_t(Detectors.size()) < most) Detectors.push_back(std::make_unique<ZDynamicsDetector>());
  }
  if (int32_t(DetectorSettings.size()) < most) DetectorSettings.resize(size_t(most));
  GainStates.Reserve(most, channels);
  if (preparedChannels_ < channels || scratch_.Count() == 0) {
    // Three blocks per channel (dry, power, gain) and three shared ones (side, work, transient):
    // two channels need 9 chunks.
    scratch_.SetCount((3 * channels + 3) * kChunk);
    preparedChannels_ = channels;
  }
  // The pointers are set again on every call because the buffer may have moved. They are spaced by
  // preparedChannels_, the count it was sized for, which can exceed the current one.
  float* p = scratch_.Items();
  dry_ = p;
  power_ = dry_ + preparedChannels_ * kChunk;
  gain_ = power_ + preparedChannels_ * kChunk;
  side_ = gain_ + preparedChannels_ * kChunk;
  work_ = side_ + kChunk;
  transient_ = work_ + kChunk;
}

void ZDynamicBandEqualizer::ResetChannelState(ZDynamicEqualizerChannelState& state) {
  ZDynamicEqualizer::ResetChannelState(state);
  for (auto& st : state.Stages) {
    for (BiquadState& s : st->Sections.States) s = BiquadState{};
    for (BiquadState& s : st->Focus.States) s = BiquadState{};
    st->Sections.Prepared = st->Focus.Prepared = -1;
    st->SideHighPass = st->SideLowPass = BiquadState{};
    ZDynamicsDetector::Reset(st->Detector);
    // The length is read first and put back after passing through 0, so a reset does not change
    // the detector's delay.
    const int32_t length = st->Delay.Length();
    st->Delay.SetLength(0);
    st->Delay.SetLength(length);
  }
  // No attachment counts as current after a reset, until the detectors are attached again.
  state.AttachedUpdate = -1;
  // The next build then starts each stage at its static gain instead of the gain it had reached.
  GainStatesValid = false;
}

void ZDynamicBandEqualizer::PrepareChannelState(ZDynamicEqualizerChannelState& state) {
  ReserveStages();
  const int32_t most = MaxStages();
  if (int32_t(state.Stages.size()) < most) {
    state.Stages.reserve(size_t(most));
    while (int32_t(state.Stages.size()) < most) {
      auto st = std::make_unique<ZDynamicStageChannelState>();
      st->Sections.Reserve(BandStage::kReservedSections);
      st->Focus.Reserve(BandStage::kReservedSections);
      state.Stages.push_back(std::move(st));
    }
  }
  // Without harmonics a band makes at most one stage, and stages follow the bands in
  // order: so the first records, one per band, serve every band's detector delay up to
  // the longest the parameter allows.
  const int32_t longest = int32_t(std::ceil(ZBandDynamics::kMaxDetectorTime * std::max(SampleRate, 0.0)));
  const int32_t delayed = std::min(std::clamp(BandCount, 0, kMaxBands), most);
  for (int32_t s = 0; s < delayed; ++s) state.Stages[size_t(s)]->Delay.Reserve(longest);
  // Harmonics can carry the stages past the one-per-band records reserved above, so the stages now
  // in use are covered separately.
  ReserveChannelRecords(state);
  // The reset has to precede the attachment, because it clears the detector states and sets
  // AttachedUpdate to -1.
  ResetChannelState(state);
  AttachChannelDetectors(state);
}

void ZDynamicBandEqualizer::ReserveChannelRecords(ZDynamicEqualizerChannelState& state) {
  const int32_t n = std::min(StageCount, int32_t(state.Stages.size()));
  for (int32_t s = 0; s < n; ++s) state.Stages[size_t(s)]->Delay.Reserve(BandStages[size_t(s)]->DelaySamples);
}

// Stage, detector and channel record share one index, so the shortest of the three lists bounds
// the loop. AttachedUpdate notes which filter update this state now matches.
void ZDynamicBandEqualizer::AttachChannelDetectors(ZDynamicEqualizerChannelState& state) {
  const int32_t n = std::min<int32_t>(std::min<int32_t>(StageCount, int32_t(state.Stages.size())), int32_t(Detectors.size()));
  for (int32_t s = 0; s < n; ++s)
    if (BandStages[size_t(s)]->Dynamic) Detectors[size_t(s)]->PrepareChannel(state.Stages[size_t(s)]->Detector);
  state.AttachedUpdate = UpdateCounter;
}

// Does the same work as AttachChannelDetectors but without growing storage. What does not fit is
// marked as pending and left for CompleteStorage.
void ZDynamicBandEqualizer::AttachWithinStorage(ZDynamicEqualizerChannelState& state) {
  const int32_t n = std::min<int32_t>(std::min<int32_t>(StageCount, int32_t(state.Stages.size())), int32_t(Detectors.size()));
  bool complete = true;
  // The call stands to the left of the &&, so the remaining dynamic stages are still tried after
  // one has failed.
  for (int32_t s = 0; s < n; ++s)
    if (BandStages[size_t(s)]->Dynamic)
      complete = Detectors[size_t(s)]->PrepareChannelWithinStorage(state.Stages[size_t(s)]->Detector) && complete;
  state.AttachedUpdate = UpdateCounter;
  if (!complete) MarkStoragePending();
}

void ZDynamicBandEqualizer::CompleteStorage(ZDynamicEqualizerChannelState* const* states, int32_t count) {
  // Cleared before the work, so that a mark made meanwhile stays set and leads to another round.
  storagePending_.store(false, std::memory_order_release);
  ZEqualizerBandList& bands = Bands();
  for (int32_t i = 0; i < bands.Count(); ++i)
    if (bands[i].Dynamics.IsGainShapeStale()) bands[i].Dynamics.PrepareGainShape();
  for (int32_t c = 0; c < count; ++c) {
    if (!states || !states[c]) continue;
    ReserveChannelRecords(*states[c]);
    AttachChannelDetectors(*states[c]);
  }
  // Stages designed while storage was short or the curve stale must be designed again.
  Changed = 1;
}

void ZDynamicBandEqualizer::UpdateFilters() {
  if (!(SampleRate >= 1.0)) return;
  // Only tries the lock. If it is taken, Changed stays raised and the update is left to a later
  // call.
  ZEqualizerTryLock hold(Lock);
  if (!hold.Held()) {
    Changed = 1;
    return;
  }
  ZEqualizer::UpdateFilters();
  BandGraph.Lock = Lock;
  BuildAllStages();
  DisplayChanged = true;
  FiltersChanged = false;
  Changed = 0;
}

void ZDynamicBandEqualizer::BuildAllStages() {
  MeterStage[0] = MeterStage[1] = -1;
  MeasuresInput = false;
  ZEqualizerBandList& bands = Bands();
  const int32_t count = std::min(std::clamp(BandCount, 0, kMaxBands), bands.Count());
  int32_t first = 0;
  int32_t last = count - 1;
  // Narrows the range to the one listened band. If that band lies beyond the list, the loop below
  // finds nothing and no stage is made.
  if (IsListeningToBand()) first = last = std::min(ListenedBand, std::clamp(BandCount, 0, kMaxBands) - 1);
  int32_t used = 0;
  if (FrequencyListening) {
    if (!BandStages.empty()) {
      const double w = ListenWidth;
      // One stage in slot 0 replaces all bands. Its frequency stays just below half the rate: at
      // 48000 Hz it ends at 23952.
      BandStages[0]->SetupPlain(false, 15, 0.0, std::min(ListenFrequency, 0.499 * SampleRate), SampleRate,
                                ZEqualizerBand::QOfWidth(w), w, 1.0);
      BandStages[0]->Listen = true;
      used = 1;
    }
  } else if (WetShare - 1e-10f > 0.0f) {
    // Entered only with an audible wet share; at a share of zero StageCount ends at 0.
    for (int32_t i = std::max(first, 0); i <= last && i < count; ++i) {
      ZEqualizerBand& band = bands[i];
      if (!band.Enabled || band.Mute) continue;
      // used is the slot the band's first stage would take, so it has to be noted before
      // BuildBandStages moves it on.
      for (int32_t m = 0; m < 2; ++m)
        if (i == MeterBand[m]) MeterStage[m] = used;
      if (band.Dynamics.InputMeasurement) MeasuresInput = true;
      BuildBandStages(band, WetShare, used);
    }
  }
  StageCount = used;
}

// Designs one band's stages from slot used onwards and moves used past them. The result tells
// whether the band's gain can move, not whether a stage was made.
bool ZDynamicBandEqualizer::BuildBandStages(ZEqualizerBand& band, float gainScale, int32_t& used) {
  const int32_t type = band.Type;
  const int32_t kind = ZBandFilterDesign::KindOfBandType(type);
  if (kind < 0) return false;
  const bool gainKind = ZBandFilterDesign::KindHasGain(kind);
  const double r = SampleRate;
  double f = std::pow(10.0, band.ProcessingFrequency) * FrequencyRatio;
  // At 48000 Hz this keeps the centre between 20 and 23999 Hz.
  f = std::max(std::min(f, r / 2.0 - 1.0), 20.0);
  // The wet share scales the static gain here and the depth below alike, so a smaller share
  // shrinks both in proportion.
  const double e = ShapeGain(band.ProcessingGain, double(GainCurve)) * double(gainScale);
  const ZBandDynamics& d = band.Dynamics;
  const double depth = d.Enabled ? ShapeGain(band.ProcessingDepth, double(GainCurve)) * double(gainScale) : 0.0;
  const double w = band.ProcessingWidth;
  const double q = ZEqualizerBand::QOfWidth(w);
  // Copies that are not numbers (reachable only from code) design nothing.
  if (!std::isfinite(f) || !std::isfinite(e) || !std::isfinite(depth) || !std::isfinite(q)) return false;
  const bool listening = IsListeningToBand();
  // A gain band with neither static gain nor depth would be flat and takes no slot. While
  // listening it still needs one, since the band is to be heard.
  if (gainKind && std::fabs(e) < 1e-10 && std::fabs(depth) < 1e-10 && !listening) return false;
  const bool dynamics = gainKind && std::fabs(depth) >= 1e-10;
  // Set at each build, because a band record that has moved would leave an old address here.
  band.Dynamics.Owner = &band;

  ZDynamicsDetectorSettings settings;
  settings.SetDefaults();
  if (gainKind) {
    settings.SampleRate = r;
    settings.RMSLength = d.RMSLength;
    settings.PeakHold = d.PeakHold;
    settings.Attack = d.Attack;
    if (std::fabs(d.Attack) < 1e-10) {
      // An attack of zero means automatic: one period of the centre, held to 40 to 1000 Hz. 100 Hz
      // gives 10 ms, or 20 ms for a low type, and 5000 Hz gives 1 ms.
      const double fa = std::clamp(f, 40.0, 1000.0);
      settings.Attack = 1.0 / (IsLowType(type) ? 0.5 * fa : fa);
    }
    if (std::fabs(d.Release) >= 1e-10) {
      settings.Release = d.Release;
    } else {
      settings.Threshold = 0.0;
      // Without a set release, five times the attack is used: 10 ms gives 50 ms. Attacks under 1
      // ms count as 1 ms, so the release is at least 5 ms.
      settings.Release = 5.0 * std::max(settings.Attack, 0.001);
      settings.ReleaseTimeMode = 5;
    }
  }
  const double order = double(band.Order);
  const int32_t most = int32_t(BandStages.size());
  // Listening takes a single stage without harmonics and returns before any detector is set up.
  if (listening) {
    if (used >= most) return dynamics;
    BandStages[size_t(used)]->SetupListen(d, type, e, f, r, q, w, order);
    ++used;
    return dynamics;
  }

  ZEqualizerHarmonic series[kMaxStagesPerBand];
  // The fundamental counts as one, so a maximum of 3 harmonics asks for a series of 4. Types
  // without harmonics get the fundamental alone.
  const int32_t n = IsHarmonicType(type) ? std::clamp(band.HarmonicsMaxCount, 0, ZEqualizerBand::kHarmonicSwitches) + 1 : 1;
  const int32_t made = HarmonicSeries(band, f, e, q, n, series);
  const int32_t channels = std::max(ChannelCount, 1);
  for (int32_t k = 0; k < made; ++k) {
    const ZEqualizerHarmonic& h = series[k];
    // Silent members take no slot, so k and used can drift apart.
    if (!h.Sounding) continue;
    if (used >= most || used >= int32_t(Detectors.size())) break;  // beyond what set-up sized
    // Read before the resize, so that a row added just now counts as fresh below.
    const int32_t had = GainStates.Count();
    if (had <= used || int32_t(GainStates[0].size()) != channels) GainStates.Resize(used + 1, channels);
    BandStage::Harmonic in;
    in.StaticGain = h.Gain;
    // Each harmonic moves by its share of the depth: -6 dB at a factor of 0.5 gives -3 dB.
    in.Depth = depth * h.Factor;
    const bool fresh = used >= had;
    // A running stage continues from the gain it has reached, so that a redesign does not make the
    // level jump. A fresh one, or any after a reset, starts at its static gain.
    if (GainStatesValid && !fresh) {
      in.StartGain = GainStates[used][0];
      in.ChannelGains = GainStates[used].data();
    } else {
      in.StartGain = h.Gain;
    }
    in.Frequency = h.Frequency;
    in.ChannelCount = channels;
    in.SampleRate = r;
    in.Q = h.Q;
    in.Width = w;
    in.Order = order;
    in.ChannelEnabled[0] = band.ActiveOnChannel[0];
    in.ChannelEnabled[1] = band.ActiveOnChannel[1];
    // With the flag on, each harmonic's detector listens at the fundamental, series[0], so they
    // all react to the same signal range.
    const ZEqualizerHarmonic& detector = d.HarmonicsByFundamental ? series[0] : h;
    in.DetectorFrequency = detector.Frequency;
    in.DetectorQ = detector.Q;
    in.DetectorWidth = w;
    in.Owner = &band;
    // The stage could not be set up fully within its storage; CompleteStorage later finishes the
    // job and asks for a new update.
    if (!BandStages[size_t(used)]->Setup(d, type, in)) MarkStoragePending();
    // Other kinds have no gain to move, so their detector slot is left as it was.
    if (gainKind) {
      DetectorSettings[size_t(used)] = settings;
      Detectors[size_t(used)]->Setup(settings);
    }
    ++used;
  }
  return dynamics;
}
