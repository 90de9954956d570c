// The crossover module: construction, parameters, settings, reset, latency and tail.
// The configuration of the splitters and the block split are in ZCrossoverSplit.cpp.
#include "modules/utility/ZCrossover.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/ZRealTimeGuard.h"
#include "modules/modulation/ZModuleSupport.h"

#include <algorithm>
#include <cmath>

// The parameter holds an index into this table, so the order must match the type values. The
// reserved names come after Tonal/Transient, and ParametersChanged caps them to that type.
const char* const ZCrossover::kTypeNames[kTypeCount] = {
    "Analog",   "Analog LP", "Linear-phase", "Hybrid",     "Level",      "Panorama",  "Mid/Side",
    "Spectrum", "Tonal/Transient", "Reserved 1", "Reserved 2", "Reserved 3", "Reserved 4"};

namespace {

const char* const kSlopeNames[] = {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct",
                                   "48dB/oct",  "72dB/oct",  "96dB/oct", "120dB/oct"};

ZString Numbered(const char* text, int32_t n) {
  ZString s(text);
  s.Append(ZString::Int(n));
  return s;
}

} // namespace

ZCrossover::ZCrossover(const ZCreationContext&, const ZString& creationId) : ZAudioPlugin(creationId) {
  SetIdentity(ZString("ZCrossover"), ZString("Filter"));
  reconfigureRequest_.Subscribe(this, &ZCrossover::OnReconfigureRequest);
}

// A request still queued carries this object's pointer, so it is cancelled before the members go.
ZCrossover::~ZCrossover() { reconfigureRequest_.CancelPending(); }

ZAudioPlugin* ZCrossover::Create(const ZCreationContext& context) {
  auto* module = new ZCrossover(context);
  module->SetPluginFlag(kHostedModuleFlag, true);
  return module;
}

void ZCrossover::SetupParameters() {
  ZAudioPlugin::SetupParameters();
  using S = ZModuleSupport;
  // Everything per band is sized for the largest output count, not the current one, so a change in
  // the number of bands needs no new parameters.
  const int32_t m = maxOutputs_ = kHostMaxOutputs;
  mute_.assign(size_t(m), 0);
  solo_.assign(size_t(m), 0);

  CrossoverType.Value().SetOptions(kTypeNames, kTypeCount);
  CrossoverType.Init(this, ZString("Crossover"), ZString("Crossover"), S::SharedText("F_BandMenuCrossover"), 0);
  // The count is written out and must follow the length of kSlopeNames.
  Slope.Value().SetOptions(kSlopeNames, 8);
  Slope.Init(this, ZString("Slope"), ZString("Slope"), S::SharedText("Cross_Slope"), 3);

  S::PrepareValue(LevelValue.Value(), 0.0, 1.0, 0.5);
  LevelValue.Init(this, ZString("Level value"), ZString("LevelValue"), S::SharedText("Cross_Level"));
  // Read by every block of "Level": no reconfiguration.
  LevelValue.SetFlag(ZParameterBase::kNotifyOwner, false);
  S::PrepareValue(LevelSlope.Value(), 0.0, 1.0, 0.5);
  LevelSlope.Init(this, ZString("Level slope"), ZString("LevelSlope"), S::SharedText("Cross_LevelSlope"));
  S::PrepareValue(TransientRelease.Value(), 0.0, 1.0, 0.05);
  TransientRelease.Init(this, ZString("Transient release"), ZString("TransientRelease"),
                        S::SharedText("Cross_TransientRelease"));
  S::PrepareValue(TransientResolution.Value(), 0.0, 0.2, 0.05);
  TransientResolution.Init(this, ZString("Transient resolution"), ZString("TransientResolution"),
                           S::SharedText("Cross_TransientResolution"));
  S::PrepareValue(Smoothing.Value(), 0.0, 1.0, 0.0);
  Smoothing.Init(this, ZString("Smoothing"), ZString("Smoothing"), S::SharedText("Cross_Smoothing"));
  S::PrepareValue(SpectralResolution.Value(), 0.0, 1.0, 0.5);
  SpectralResolution.Init(this, ZString("Spectral resolution"), ZString("SpectralResolution"),
                          S::SharedText("Cross_SpectralResolution"));
  S::PrepareValue(Tone.Value(), -12.0, 12.0, 0.0);
  Tone.Init(this, ZString("Tone"), ZString("Tone"), S::SharedText("Cross_Tone"));

  marker_.Value = &LevelValue.Value();

  // Limits lie between neighbouring bands, hence one fewer than the outputs.
  bandLimits_.resize(size_t(m - 1));
  for (int32_t k = 1; k < m; ++k) {
    auto& limit = bandLimits_[size_t(k - 1)];
    // A repeated call keeps the parameter objects it already made and only initialises them again,
    // so pointers to them stay valid.
    if (!limit) limit = std::make_unique<ZParameterCrossoverLimit>();
    // Spreads the limits evenly and in ascending order over 3 units above the minimum: with m = 6
    // they stand 0.5 apart, from 0.5 to 2.5 above it.
    const double initial = ZParameterCrossoverLimit::kMinimum + 3.0 * double(k) / double(m);
    S::PrepareValue(limit->Value(), ZParameterCrossoverLimit::kMinimum, ZParameterCrossoverLimit::kMaximum, initial);
    limit->InitExtendedValue(this, Numbered("Band limit ", k), Numbered("BandLimit", k), ZString());
  }
  bandGains_.resize(size_t(m));
  for (int32_t k = 1; k <= m; ++k) {
    auto& gain = bandGains_[size_t(k - 1)];
    if (!gain) gain = std::make_unique<ZParameterGain>();
    S::PrepareValue(gain->Value(), -12.0, 12.0, 0.0);
    gain->Init(this, Numbered("Band gain ", k), Numbered("BandGain", k), ZString());
    // As with LevelValue, a gain change alone asks for no reconfiguration.
    gain->SetFlag(ZParameterBase::kNotifyOwner, false);
  }
}

// While the depth is above zero, ParametersChanged takes its set-up branch and configures without
// trying the locks. The count must drop on an exception too, or later blocks would take that
// branch as well.
void ZCrossover::Setup_Locked() {
  ++setupDepth_;
  try {
    ZAudioPlugin::Setup_Locked();
  } catch (...) {
    --setupDepth_;
    throw;
  }
  --setupDepth_;
}

void ZCrossover::ResetProcessing() {
  ZAudioPlugin::ResetProcessing();
  const int32_t channels = GetChannelCount();
  splitters_.IIRStates.SetCount(channels, true);
  for (ZCrossoverState* state : splitters_.IIRStates) state->Clear();
  splitters_.FIRStates.SetCount(channels, true);
  ResetFIRStates();
  splitters_.Panorama.Reset();
  for (ZSpectralCrossover* spectral : splitters_.Spectral) spectral->Reset();
  // Bands beyond maxOutputs_ would have no gain, limit or mute flag, so the count is capped there;
  // zero outputs are allowed.
  bandCount_ = std::clamp(GetOutputCount(), 0, maxOutputs_);
  blockCapacity_ = std::max({GetPreparedBlockSize(), GetMaxBlockSize(), 256});
  const int32_t stride = GetChannelStride();
  // Room for each band on each channel: a stride of 2 with 4 bands reserves 2 and 8. With no
  // outputs one band's worth is still reserved.
  chunks_.Reserve(stride, std::max(bandCount_, 1) * stride);
  // The next configuration sizes the states for the new layout.
  sizes_ = Sizes{};
}

void ZCrossover::ResetFIRStates() {
  for (ZFIRFilterStateArray* states : splitters_.FIRStates)
    for (ZFIRFilterState* state : *states) state->Reset();
}

// Applies changed parameters in one of two ways. Inside a set-up it configures at once. In a block
// it only tries, and what Configure declines there is posted to the set-up queue, where
// OnReconfigureRequest does it under both locks.
void ZCrossover::ParametersChanged() {
  const int32_t type = std::min(CrossoverType.Value().Get(), int32_t(kTonalTransient));
  if (setupDepth_ > 0) {
    Configure(type, true);
    // The set-up did what a posted request asked for.
    reconfigurePending_.store(false, std::memory_order_release);
  } else {
    // A block: the locks are tried; busy, the change waits for the next block.
    ZLockable& processing = ProcessingLock();
    ZLockable& parameters = ParameterLock();
    // Processing lock first, then parameter lock, the same order as in OnReconfigureRequest;
    // reversing one of them could deadlock. If the second is busy, the first is given back before
    // leaving.
    if (!processing.Lock(false, true, false)) {
      MarkParametersChanged();
      return;
    }
    if (!parameters.Lock(false, true, false)) {
      processing.Unlock(true);
      MarkParametersChanged();
      return;
    }
    bool done = false;
    try {
      done = Configure(type, false);
    } catch (...) {
      // An exception must not leave the block, and it counts as done so that no request is posted
      // for it.
      done = true;
    }
    parameters.Unlock(true);
    processing.Unlock(true);
    if (!done) {
      // The exchange lets one request stand for many blocks: if three blocks in a row get false
      // from Configure before the queue runs, the first posts and the other two find the flag set.
      if (!reconfigurePending_.exchange(true, std::memory_order_acq_rel) &&
          !reconfigureRequest_.TryExecuteLater(&SetupQueue(), {nullptr, this, 0})) {
        // Refused: the next block posts again.
        reconfigurePending_.store(false, std::memory_order_release);
        MarkParametersChanged();
      }
      // The latency is left for OnReconfigureRequest to report once the new configuration is in
      // place.
      return;
    }
  }
  if (latency_ != lastReportedLatency_) ReportLatencyChange();
}

void ZCrossover::OnReconfigureRequest(const ZPluginRequest&) {
  ZGuardVoid("ZCrossover::ParametersChanged", [&] {
    // Done by a set-up since it was posted (a reset, a new rate): the set-up locks stay
    // free, as taking them would pass the running blocks dry for nothing.
    if (!reconfigurePending_.load(std::memory_order_acquire)) return;
    const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kCrossoverResize);
    ZScopedLock processing(ProcessingLock());
    ZScopedLock parameters(ParameterLock());
    // Asked again under the locks, because a set-up may have finished while this call waited for
    // them. The exchange also claims the request, so a change after this point can post a new one.
    if (!reconfigurePending_.exchange(false, std::memory_order_acq_rel)) return;
    // The type is read now, not when the request was posted, so the latest choice wins.
    Configure(std::min(CrossoverType.Value().Get(), int32_t(kTonalTransient)), true);
    if (latency_ != lastReportedLatency_) ReportLatencyChange();
  });
}

void ZCrossover::ReportLatencyChange() {
  // Recorded before the event goes out, so a listener that leads back into ParametersChanged finds
  // the values equal and does not report again.
  lastReportedLatency_ = latency_;
  ZAudioPlugin* host = GetParent();
  // Inside a parent the event is raised on the parent, otherwise on this module.
  if (host) host->LatencyChangeEvent().ExecuteImmediately({nullptr, host, 1});
  else LatencyChangeEvent().ExecuteImmediately({nullptr, this, 1});
  ResetFIRStates();
}

int32_t ZCrossover::GetTailLength() {
  switch (mode_) {
    // Recursive filters ring without a definite end, so a fixed length stands in for it.
    case kAnalog: return 4096;
    case kAnalogLP:
    case kLinearPhase:
    case kHybrid:
    case kSpectrum:
    // A linear-phase filter is symmetric about its delay, so its response ends at twice the
    // latency: 512 gives 1024.
    case kTonalTransient: return 2 * latency_;
    default: return 0;
  }
}

bool ZCrossover::IsMuted(int32_t output) const { return output >= 0 && size_t(output) < mute_.size() && mute_[size_t(output)]; }

void ZCrossover::SetMuted(int32_t output, bool on) {
  if (output < 0 || size_t(output) >= mute_.size()) return;
  mute_[size_t(output)] = on ? 1 : 0;
  DeriveSolos();
}

bool ZCrossover::IsSoloed(int32_t output) const { return output >= 0 && size_t(output) < solo_.size() && solo_[size_t(output)]; }

// Solo is never set directly: a band is soloed when it is the one unmuted band among those in use.
// With four bands, mutes 1,0,1,1 give solos 0,1,0,0, while 1,0,0,1 gives none.
void ZCrossover::DeriveSolos() {
  const int32_t bands = std::min(bandCount_, int32_t(solo_.size()));
  if (bands < 1) return;
  // A single band has no others to be muted, so the rule below would call it soloed whenever it
  // sounds.
  if (bands == 1) {
    solo_[0] = 0;
    return;
  }
  for (int32_t i = 0; i < bands; ++i) {
    bool only = !mute_[size_t(i)];
    for (int32_t j = 0; j < bands && only; ++j)
      if (j != i && !mute_[size_t(j)]) only = false;
    solo_[size_t(i)] = only ? 1 : 0;
  }
}

// Saving writes only flags that differ from the fallback and removes the rest, so loading must
// read a missing entry as the fallback. Names count from first: with prefix "Mute" and first 0,
// flags[2] is "Mute2". Without a node the flags stay as they are.
void ZCrossover::StoreFlagArray(const ZXMLStoreContext& context, std::vector<uint8_t>& flags, const char* prefix,
                                int32_t first, bool fallback) {
  ZXMLNode* node = context.node;
  if (!node) return;
  for (size_t i = 0; i < flags.size(); ++i) {
    const ZString name = Numbered(prefix, int32_t(i) + first);
    const ZHashedString key(name);
    if (context.IsSaving()) {
      if (bool(flags[i]) == fallback) {
        node->RemoveAttribute(key);
        continue;
      }
      ZVariant value;
      value.SetBool(flags[i] != 0);
      node->SetAttribute(key, std::move(value));
      continue;
    }
    ZString text;
    bool found = false;
    // A child element of that name, with its "value" attribute, takes precedence over a plain
    // attribute on the node.
    if (ZXMLNode* child = node->FindSubItem(name)) {
      child->GetAttributeString(text, ZHashedString("value"), ZString());
      found = true;
    } else if (node->HasAttribute(key)) {
      node->GetAttributeString(text, key, ZString());
      found = true;
    }
    // The first character decides: "1" is on, "0" and an empty text are off.
    flags[i] = found ? uint8_t(!text.IsEmpty() && text[0] != u'0') : uint8_t(fallback);
  }
}

void ZCrossover::Store(const ZXMLStoreContext& context) {
  ZAudioPlugin::Store(context);
  StoreFlagArray(context, mute_, "Mute", 0, false);
  // Solos are not stored, so they are worked out from the mutes just loaded.
  DeriveSolos();
}
