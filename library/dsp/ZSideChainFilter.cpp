/*
 * Designs the side-chain filters and runs audio through them. SetSampleRate computes the
 * coefficients from the settings, and Process cuts a block into pieces and hands each to
 * ProcessChunk, where the first stage that is on reads the input and later ones work in place on
 * the output. Coefficients belong to ZSideChainFilter while the memories are in the caller's
 * ZSideChainChannel, so one design can serve several channels. Settings changed directly or by
 * Store reach the range filters only through SetSampleRate or UpdateRangeFilters. The equaliser
 * stage forwards to its engine when it has one and otherwise copies the signal.
 */
#include "library/dsp/ZSideChainFilter.h"

#include "library/core/string/ZKey.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Also the length of the two scratch arrays in ProcessChunk, so a chunk must not be longer.
// Together they take 8 KiB of stack.
constexpr int32_t kPiece = 1024;
constexpr float kHalfRoot2 = 0.70710677f;
constexpr float kQuarterRoot2 = 0.35355338f;

// The psychoacoustic prefilter: type, log10 of the frequency, Q, gain in dB.
struct PrefilterSection {
  int32_t type;
  double logFrequency, q, gain;
} const kPrefilter[4] = {
    {ZBiquadFilter::kHighPass, 1.973123, 0.273167, 0.0},
    {ZBiquadFilter::kLowShelf, 1.347759, 0.457839, -17.494531},
    {ZBiquadFilter::kPeak, 3.137128, 2.248291, -3.0},
    {ZBiquadFilter::kHighShelf, 3.805944, 0.41, 13.152},
};

// With B0 at 1 and the rest at 0 a section returns its input. This lets a cascade keep its fixed
// number of sections when one of them can't be designed.
void MakePassThrough(ZBiquadFilter& f) {
  f.B0 = 1.0;
  f.B1 = f.B2 = f.C1 = f.C2 = 0.0;
}

void StoreSwitch(const ZXMLStoreContext& context, const ZHashedString& key, bool& field) {
  if (context.IsSaving()) {
    // False is stored by leaving the attribute out, which loading reads back as false.
    if (!field) return;
    ZVariant value;
    value.SetBool(true);
    context.node->SetAttribute(key, std::move(value));
    return;
  }
  field = context.node->HasAttribute(key) ? context.node->GetCachedAttribute().GetBool() : false;
}

// Loaded values outside [lowest, highest] are brought into it; values that are not finite
// take the default.
void StoreAmount(const ZXMLStoreContext& context, const ZHashedString& key, double& field, double fallback,
                 double lowest, double highest) {
  if (context.IsSaving()) {
    // A value at its default is not written, so the fallback passed on loading has to be the same
    // number, or a round trip would change the setting.
    if (std::fabs(field - fallback) < 1e-10) return;
    ZVariant value;
    value.SetDouble(field);
    context.node->SetAttribute(key, std::move(value));
    return;
  }
  field = context.node->HasAttribute(key) ? context.node->GetCachedAttribute().GetDouble() : fallback;
  // The finite test comes first because clamp would let NaN through. An infinite value takes the
  // default too, rather than the nearer limit.
  field = std::isfinite(field) ? std::clamp(field, lowest, highest) : fallback;
}

// One chain of four sections of the phase network (sections first, first + 2, ...).
void RunChain(ZBiquadFilter* network, BiquadState* states, int32_t first, const float* in, float* out, int32_t n) {
  // The two chains are interleaved in one array of eight: first = 0 takes indices 0, 2, 4, 6 and
  // first = 1 takes 1, 3, 5, 7.
  ZBiquadFilter* stages[4] = {&network[first], &network[first + 2], &network[first + 4], &network[first + 6]};
  BiquadState* histories[4] = {&states[first], &states[first + 2], &states[first + 4], &states[first + 6]};
  ProcessFilterCascadeIndirect(stages, histories, 4, in, out, n, true);
}

} // namespace

ZSideChainEqualizer::ZSideChainEqualizer() = default;
ZSideChainEqualizer::~ZSideChainEqualizer() = default;

void ZSideChainEqualizer::SetEngine(std::unique_ptr<ZSideChainEqualizerEngine> engine) {
  engine_ = std::move(engine);
  // Brings an engine that arrives late up to the band count and rate already set. Values not set
  // yet are skipped and reach it through Initialize and SetSampleRate.
  if (engine_ && BandCount > 0) engine_->Setup(BandCount);
  if (engine_ && SampleRate >= 1.0) engine_->SetSampleRate(SampleRate, ChannelCount);
}

void ZSideChainEqualizer::SetSampleRate(double sampleRate) {
  SampleRate = sampleRate;
  Changed = true;
  if (engine_ && sampleRate >= 1.0) engine_->SetSampleRate(sampleRate, ChannelCount);
}

void ZSideChainEqualizer::SetChannelCount(int32_t channels) {
  channels = std::max(channels, 1);
  // An unchanged count returns early, since preparing the engine again allocates.
  if (channels == ChannelCount) return;
  ChannelCount = channels;
  if (engine_ && SampleRate >= 1.0) engine_->SetSampleRate(SampleRate, ChannelCount);
}

void ZSideChainEqualizer::ResetChannel(int32_t channel) {
  if (engine_) engine_->ResetChannel(channel);
}

void ZSideChainEqualizer::Initialize(ZSharedProcessingContext* context, int32_t bandCount, int32_t flags) {
  Context = context;
  BandCount = std::clamp(bandCount, 0, kMaxBands);
  Flags = flags;
  // Comes before the early return below, so the engine is set up even when the band list stays as
  // it is.
  if (engine_) engine_->Setup(BandCount);
  // Bands the owner already has (and may have edited) stay as they are.
  if (int32_t(Bands.size()) == BandCount) return;
  const int32_t n = BandCount;
  Bands.assign(size_t(n), ZSideChainEqualizerBand{});
  constexpr double f0 = 1.3010299956639813;  // log10 20 Hz
  constexpr double f1 = 4.301029995663981;   // log10 20 kHz
  if (n == 3) {
    const double low = 2.3010299956639813;  // 200 Hz
    Bands[0] = {false, low, -3.0, 0.9, ZSideChainEqualizerBand::kLowShelf};
    // Halfway between 200 Hz and 10 kHz on the logarithmic axis: 0.5 * 2.3010 + 2 = 3.1505, about
    // 1414 Hz.
    Bands[1] = {false, 0.5 * low + 2.0, 3.0, 0.9, ZSideChainEqualizerBand::kPeak};
    Bands[2] = {false, 4.0, -3.0, 0.9, ZSideChainEqualizerBand::kHighShelf};
    return;
  }
  // Evenly spaced on the logarithmic axis strictly inside 20 Hz .. 20 kHz, the middle one on.
  for (int32_t j = 0; j < n; ++j) {
    ZSideChainEqualizerBand& band = Bands[size_t(j)];
    band.Enabled = j == n / 2;
    // Dividing by n + 1 keeps both ends free. For six bands the step is 3 / 7 = 0.4286, so the
    // first lies at 1.7296, about 54 Hz, and the band switched on is index 3.
    band.Frequency = f0 + double(j + 1) * (f1 - f0) / double(n + 1);
  }
  if (n > 0) {
    Bands.front().Type = ZSideChainEqualizerBand::kLowShelf;
    // Set after the front band, so a single band, which is both front and back, ends up as a high
    // shelf.
    Bands.back().Type = ZSideChainEqualizerBand::kHighShelf;
  }
}

void ZSideChainEqualizer::Store(const ZXMLStoreContext& context) {
  if (engine_)
    engine_->Store(context);
  else
    stored_.Store(context);
}

void ZSideChainEqualizer::Process(int32_t channel, const float* in, float* out, int32_t count) {
  Changed = false;
  if (engine_) {
    engine_->Process(channel, in, out, count);
    return;
  }
  // memmove, because the two buffers may overlap without being the same.
  if (in != out && count > 0) std::memmove(out, in, size_t(count) * sizeof(float));
}

ZSideChainFilter::ZSideChainFilter() {
  SetDefaults();
  SampleRate = 0.0;
}

ZSideChainFilter::~ZSideChainFilter() = default;

void ZSideChainFilter::SetDefaults() {
  EnabledSideChain = false;
  SideChainMinF = 20.0;
  SideChainMaxF = 20000.0;
  SideChainResonance = 0.7071067811865476;
  SideChainMaxQ = 0.5;
  SideChainGain = 1.0;
  DynamicsPsychoAcousticPrefiltering = false;
  DynamicsPsychoAcousticPrefilteringITU1770 = false;
  ThreePhaseFiltering = false;
  SideChainEqEnabled = false;
}

void ZSideChainFilter::Initialize(ZSharedProcessingContext* context) {
  // Has to come first: it clears EnabledSideChain, which makes UpdateRangeFilters below switch
  // both filters off whatever they were designed for.
  SetDefaults();
  Equalizer.Initialize(context, 6, 0);
  // With the side chain off this leaves both range filters off and no sample rate, so no
  // stale design from an earlier rate keeps the filter active.
  UpdateRangeFilters(0.0);
}

void ZSideChainFilter::Store(const ZXMLStoreContext& context, bool range) {
  if (!context.node) return;
  StoreSwitch(context, ZKey("EnabledSideChain"), EnabledSideChain);
  if (range) {
    StoreAmount(context, ZKey("SideChainMinF"), SideChainMinF, 20.0, 1.0, 1e6);
    StoreAmount(context, ZKey("SideChainMaxF"), SideChainMaxF, 20000.0, 1.0, 1e6);
    StoreAmount(context, ZKey("SideChainResonance"), SideChainResonance, 0.7071067811865476, 0.01, 100.0);
    StoreAmount(context, ZKey("SideChainMaxQ"), SideChainMaxQ, 0.5, 0.01, 100.0);
    StoreAmount(context, ZKey("SideChainGain"), SideChainGain, 1.0, 0.0, 1000.0);
  }
  StoreSwitch(context, ZKey("DynamicsPsychoAcousticPrefiltering"), DynamicsPsychoAcousticPrefiltering);
  StoreSwitch(context, ZKey("DynamicsPsychoAcousticPrefilteringITU1770"), DynamicsPsychoAcousticPrefilteringITU1770);
  StoreSwitch(context, ZKey("ThreePhaseFiltering"), ThreePhaseFiltering);
  StoreSwitch(context, ZKey("SideChainEqEnabled"), SideChainEqEnabled);
  // The switch was loaded just above, so on loading it is the stored value that decides whether
  // the equaliser's element is read.
  if (SideChainEqEnabled) {
    ZXMLNode* child = context.node->GetOrAddSubItem(ZString("SideChainEq"));
    Equalizer.Store(context.ForChild(child));
  }
}

void ZSideChainFilter::SetSampleRate(double R) {
  SampleRate = R;
  // Written as a negation so that NaN is turned away as well. The rate is kept, but the earlier
  // designs stay.
  if (!(R >= 1.0)) return;
  for (int32_t i = 0; i < 4; ++i) {
    const PrefilterSection& p = kPrefilter[i];
    const double frequency = std::pow(10.0, p.logFrequency);
    // The fourth section lies near 6397 Hz, so at a rate of 8000 Hz, with its limit of 4000 Hz, it
    // passes the signal unchanged.
    if (frequency > 0.5 * R) MakePassThrough(Prefilter[i]);
    else Prefilter[i].Setup(p.type, frequency, R, p.q, p.gain);
  }
  PrefilterCount = 4;
  KWeighting[0].Setup(ZBiquadFilter::kHighShelf, 1501.5, R, 0.7072, 4.0);
  KWeighting[1].Setup(ZBiquadFilter::kHighPass, 38.05, R, 0.5, 0.0);
  // Scaling the three feed-forward coefficients alone raises the level by about 0.043 dB and
  // leaves the shape of the response as it is.
  for (double* b : {&KWeighting[1].B0, &KWeighting[1].B1, &KWeighting[1].B2}) *b *= 1.0049859725991726;
  KWeightingCount = 2;
  ZBiquadFilter::SetupAllpassBank(PhaseNetwork, 0);
  Equalizer.SetSampleRate(R);
  UpdateRangeFilters(R);
}

void ZSideChainFilter::UpdateRangeFilters(double R) {
  SampleRate = R;
  // Cleared before any test, so each return below leaves a filter off unless it has just been
  // designed.
  LowPassActive = HighPassActive = false;
  if (!EnabledSideChain) return;
  // Within 1 Hz of the default counts as off. So does a frequency above 0.499 of the rate: 15000
  // Hz at 22050 Hz is over the limit of about 11003 Hz.
  if (std::fabs(SideChainMaxF - 20000.0) >= 1.0 && SideChainMaxF <= 0.499 * R) {
    LowPassActive = true;
    LowPassSection.Setup(ZBiquadFilter::kLowPass, SideChainMaxF, R, SideChainResonance, 0.0);
  }
  if (std::fabs(20.0 - SideChainMinF) >= 1.0 && SideChainMinF <= 0.499 * R) {
    HighPassActive = true;
    HighPassSection.Setup(ZBiquadFilter::kHighPass, SideChainMinF, R, SideChainMaxQ, 0.0);
  }
}

void ZSideChainFilter::ResetChannel(ZSideChainChannel& channel) const { channel = ZSideChainChannel{}; }

bool ZSideChainFilter::IsActive() const {
  // EnabledSideChain is missing on purpose of this test's logic: it acts only through the two
  // range flags. Three-phase filtering counts here even if a later Process call doesn't allow it.
  return DynamicsPsychoAcousticPrefiltering || DynamicsPsychoAcousticPrefilteringITU1770 || ThreePhaseFiltering ||
         LowPassActive || HighPassActive || SideChainEqEnabled || std::fabs(SideChainGain - 1.0) >= 1e-10;
}

void ZSideChainFilter::Process(ZSideChainChannel& channel, int32_t index, const float* in, float* out, int32_t n,
                               bool allowThreePhase) {
  if (n <= 0) return;
  for (int32_t done = 0; done < n; done += kPiece)
    ProcessChunk(channel, index, in + done, out + done, std::min(kPiece, n - done), allowThreePhase);
}

void ZSideChainFilter::ProcessChunk(ZSideChainChannel& channel, int32_t index, const float* in, float* out, int32_t n,
                                    bool allowThreePhase) {
  // Points at the newest signal: the caller's input until a stage has run, then out. The end of
  // the method relies on it to tell whether a copy is still due.
  const float* current = in;
  if (DynamicsPsychoAcousticPrefiltering) {
    ProcessFilterCascade(Prefilter, channel.Prefilter, PrefilterCount, current, out, n, true);
    current = out;
  }
  if (DynamicsPsychoAcousticPrefilteringITU1770) {
    ProcessFilterCascade(KWeighting, channel.KWeighting, KWeightingCount, current, out, n, true);
    current = out;
  }
  if (LowPassActive) {
    ProcessFilterCascade(&LowPassSection, &channel.LowPass, 1, current, out, n, true);
    current = out;
  }
  if (HighPassActive) {
    ProcessFilterCascade(&HighPassSection, &channel.HighPass, 1, current, out, n, true);
    current = out;
  }
  if (SideChainEqEnabled) {
    Equalizer.Process(index, current, out, n);
    current = out;
  }
  if (allowThreePhase && ThreePhaseFiltering) {
    // Both chains read the same current signal, which may already be in out, so their results need
    // buffers of their own until both are done.
    alignas(32) float a[kPiece];
    alignas(32) float b[kPiece];
    RunChain(PhaseNetwork, channel.PhaseNetwork, 1, current, a, n);  // chain A: sections 2, 4, 6, 8
    RunChain(PhaseNetwork, channel.PhaseNetwork, 0, current, b, n);  // chain B: sections 1, 3, 5, 7
    for (int32_t i = 0; i < n; ++i) {
      const float sum = std::fabs(kHalfRoot2 * b[i] + kHalfRoot2 * a[i]);
      const float difference = std::fabs(kHalfRoot2 * b[i] + -kHalfRoot2 * a[i]);
      // Adds four rectified copies of the signal spaced 45 degrees apart, given chains a quarter
      // turn apart. For a unit sine the sum moves only between 2.414 and 2.613, which the factor
      // brings to 0.854 and 0.924, so the detector sees little ripple. The result is not negative.
      out[i] = (((sum + difference) + std::fabs(b[i])) + std::fabs(a[i])) * kQuarterRoot2;
    }
    current = out;
  }
  if (std::fabs(SideChainGain - 1.0) >= 1e-10) {
    const float gain = float(SideChainGain);
    // Reads from current, so this also does the copy when no stage has run.
    for (int32_t i = 0; i < n; ++i) out[i] = current[i] * gain;
  } else if (current != out) {
    std::memmove(out, current, size_t(n) * sizeof(float));
  }
}
