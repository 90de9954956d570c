// The block path of ZAudioPlugin: the frame around one host block (mute, sleep, busy,
// bypass, oversampling, limiter), the sub-block driver with its channel-mode transforms
// and event dispatch, the bypass crossfade, the transport and the sleep decision.

#include "plugin/core/ZAudioPlugin.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/core/sync/ZTryLock.h"
#include "library/kernels/ZVectorChannelPair.h"
#include "library/kernels/ZVectorConvert.h"
#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorSafety.h"
#include "library/platform/ZClock.h"
#include "library/platform/ZRealTimeGuard.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "plugin/core/ZLimiterPair.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/modulation/ZLFO.h"
#include "plugin/modulation/ZMultiParameter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr double kFadeDone = 0.9999999999;
constexpr double kLimiterCeiling = kLimiterPairCeiling;
constexpr int32_t kNoEvent = std::numeric_limits<int32_t>::max();

// The silence test counts NaN as signal (the level test of the maps counts it as
// silence), so a broken output keeps the plug-in awake until the clamp has cleared it.
// Pieces of 64 samples: a live signal is found without reading the whole block.
bool HasSignal(const float* x, int32_t n, float threshold) {
  for (int32_t i = 0; i < n; i += 64)
    if (!(PeakMagnitude(x + i, std::min<int32_t>(64, n - i)) <= threshold)) return true;
  return false;
}
void Zero(float* x, int32_t n) { std::memset(x, 0, sizeof(float) * size_t(n)); }
void Copy(const float* from, float* to, int32_t n) {
  if (from != to) std::memmove(to, from, sizeof(float) * size_t(n));
}
void Scale(float* x, int32_t n, double gain) {
  for (int32_t i = 0; i < n; ++i) x[i] = float(double(x[i]) * gain);
}

// `from` through `line` into `to`; without a line a copy. A null source gives silence.
void DelayOrCopy(ZDelayLine* line, const float* from, float* to, int32_t n) {
  if (!to) return;
  if (!from) {
    Zero(to, n);
    return;
  }
  if (line) {
    if (from == to) line->ProcessInPlace(to, n);
    else line->Process(from, to, n);
  } else {
    Copy(from, to, n);
  }
}

float* Entry(float** list, int32_t index) { return list ? list[index] : nullptr; }

// A block's try of one of its locks, or nothing where the host's block already holds the
// host's locks, which every holder of this plug-in's chained locks must hold first.
class BlockHold {
public:
  BlockHold(ZLockable& lock, bool covered) : lock_(covered ? nullptr : &lock), held_(covered || lock.Lock(false, true, false)) {}
  ~BlockHold() {
    if (lock_ && held_) lock_->Unlock(true);
  }
  BlockHold(const BlockHold&) = delete;
  BlockHold& operator=(const BlockHold&) = delete;
  bool Held() const { return held_; }

private:
  ZLockable* lock_;
  bool held_;
};

// Marks the thread whose block holds a plug-in's locks, for the plug-in's modules.
struct LocksMark {
  std::atomic<uint32_t>& thread;
  LocksMark(std::atomic<uint32_t>& slot, uint32_t me) : thread(slot) { thread.store(me, std::memory_order_relaxed); }
  ~LocksMark() { thread.store(0, std::memory_order_relaxed); }
};

} // namespace

// ---- Set-up of the block buffers --------------------------------------------------------

void ZAudioPlugin::SizeBlockBuffers() {
  const int32_t stride = GetChannelStride();
  const int32_t inBuses = GetInputCount();
  const int32_t outBuses = GetOutputCount();
  const int32_t wide = std::max(inBuses, outBuses);
  const int32_t m = processedChannels_;
  const size_t frames = size_t(preparedRequest_);
  const size_t over = frames * size_t(factor_);
  chunkIn_.assign(size_t(inBuses) * stride, nullptr);
  chunkOut_.assign(size_t(outBuses) * stride, nullptr);
  copyIn_.assign(size_t(inBuses) * stride, nullptr);
  copyData_.assign(size_t(inBuses) * m * frames, 0.0f);
  overIn_.assign(size_t(wide) * stride, nullptr);
  overOut_.assign(size_t(wide) * stride, nullptr);
  for (std::vector<float*>* list : {&modeIn_, &compactIn_, &loopIn_}) list->assign(size_t(wide) * stride, nullptr);
  for (std::vector<float*>* list : {&modeOut_, &compactOut_, &loopOut_}) list->assign(size_t(wide) * stride, nullptr);
  modeData_.assign(2 * over, 0.0f);
  zeros_.assign(over, 0.0f);
  dryScratch_.assign(frames, 0.0f);
  if (oversampler_ && factor_ >= 2) oversampler_->SetMaxBlockSize(preparedRequest_);
  preparedFrames_ = preparedRequest_;
}

// ---- The frame ----------------------------------------------------------------------------

void ZAudioPlugin::ProcessHostBlock(float** inputs, float** outputs, int32_t frames, const ZPlaybackInfo& transport) {
  outputPeakCount_ = 0;
  if (frames <= 0 || !outputs) return;
  const BlockDepth depth;
  // A top-level block outside an adapter's process call is a host call of its own for the
  // locks' tries.
  struct CallEnd {
    bool own;
    ~CallEnd() {
      if (own) EndHostCall();
    }
  } callEnd{!GetParent() && !InHostCall()};
  if (!GetParent()) NoteHostBlockStart();
  // Everything set-up sizes is read under the processing lock (re-entrant for the tries
  // below); a block that finds a set-up running never waits, nor tries again in the call.
  const CallTry processing(ProcessingTries(), *this, ProcessingLock(), CoveredByHostBlock());
  if (!processing.Held()) {
    ZRealTimeGuard::CountDryBlock(ProcessingLock());
    PassThrough(inputs, outputs, frames);
    return;
  }
  passLine_.Adopt();
  const int32_t prepared = preparedFrames_;
  const size_t stride = size_t(GetChannelStride());
  if (prepared <= 0 || chunkIn_.size() != size_t(GetInputCount()) * stride ||
      chunkOut_.size() != size_t(GetOutputCount()) * stride) {
    // Not set up for this layout: nothing is sized for it.
    PassThrough(inputs, outputs, frames);
    return;
  }
  // A hosted module's bypass crossfade keeps its position between blocks at float
  // precision: while it runs, the module's blocks stay as long as the modulation blocks
  // that its host's sub-blocks were, so that the fade sounds the same at any host block.
  int32_t chunk = prepared;
  if (parent_ && BypassFadeDue()) chunk = std::min(chunk, ModulationBlockLimit());
  if (frames <= chunk) {
    peakWholeBlock_ = true;
    WritePassLine(inputs, frames);
    ProcessHostChunk(inputs, outputs, frames, transport);
    peakWholeBlock_ = false;
    return;
  }
  const int32_t inEntries = int32_t(chunkIn_.size());
  const int32_t outEntries = int32_t(chunkOut_.size());
  ZPlaybackInfo part = transport;
  for (int32_t done = 0; done < frames;) {
    const int32_t n = std::min(chunk, frames - done);
    for (int32_t i = 0; i < inEntries; ++i) chunkIn_[i] = inputs && inputs[i] ? inputs[i] + done : nullptr;
    for (int32_t i = 0; i < outEntries; ++i) chunkOut_[i] = outputs[i] ? outputs[i] + done : nullptr;
    WritePassLine(inputs ? chunkIn_.data() : nullptr, n);
    ProcessHostChunk(inputs ? chunkIn_.data() : nullptr, chunkOut_.data(), n, part);
    done += n;
    // Later chunks start later in the song.
    if (part.samplePosition >= 0) part.samplePosition += n;
    // As the sub-block driver advances it.
    if (part.position >= 0.0 && part.tempo > 0.0 && GetSampleRate() >= 1.0)
      part.position += double(n) * part.tempo / 60.0 / GetSampleRate();
    if (chunk < prepared && !BypassFadeDue()) chunk = prepared;
  }
}

bool ZAudioPlugin::BypassFadeDue() const {
  if (!optionSmartBypass.load(std::memory_order_relaxed)) return false;
  return bypass_.IsOn() != bypassSeen_ || bypassFade_ < kFadeDone;
}

int32_t ZAudioPlugin::ModulationBlockLimit() {
  const ZSharedProcessingContext& shared = GetSharedContext();
  int32_t limit = shared.maxLFOBlockSize;
  if (IsOffline()) limit = std::min(limit, shared.maxLFOBlockSizeOffline);
  return std::max(1, std::min(limit, maxBlockSize_));
}

void ZAudioPlugin::ProcessHostChunk(float** inputs, float** outputs, int32_t frames, const ZPlaybackInfo& transport) {
  struct BlockThread {
    std::atomic<uint32_t>& id;
    explicit BlockThread(std::atomic<uint32_t>& slot) : id(slot) { id.store(ZThisThread::Id(), std::memory_order_relaxed); }
    ~BlockThread() { id.store(0, std::memory_order_relaxed); }
  } blockThread(blockThread_);
  // Edits off this thread keep away from the locks while blocks come (dry ones too).
  if (!parent_) NoteBlockStart(ZClock::Now());
  const int32_t stride = GetChannelStride();
  const int32_t m = processedChannels_;
  const bool maySleep = ZPluginProcessFlags::Get().sleepOnSilence.load(std::memory_order_relaxed) != 0 &&
                        optionSleepOnSilence.load(std::memory_order_relaxed) && HasState(kSleepEffective) &&
                        ((capabilities_ & kSleepAsModule) || !parent_);
  try {
    if (HasState(kMuted)) {
      ZeroProcessedOutputs(outputs, frames, m);
    } else {
      bool stayAsleep = false;
      if (maySleep && IsAsleep() && !HasQueuedMIDI()) {
        stayAsleep = true;
        for (int32_t b = 0; b < GetInputCount() && stayAsleep; ++b)
          for (int32_t c = 0; c < m && stayAsleep; ++c) {
            const float* in = Entry(inputs, b * stride + c);
            if (in && HasSignal(in, frames, kSilence)) stayAsleep = false;
          }
      }
      const bool covered = CoveredByHostBlock();
      if (stayAsleep) {
        ZeroProcessedOutputs(outputs, frames, std::max(stride, m));
        BlockHold processing(ProcessingLock(), covered);
        if (processing.Held()) {
          // The displays fall silent with the plug-in rather than freeze.
          FeedHostDisplayTaps(inputs, outputs, frames);
          ProcessSilence(frames * factor_);
          // Time keeps running for the transport and the modulation; kept host changes
          // take effect.
          ApplyPendingHostChanges();
          UpdateTransport(transport);
          lastBlockLength_ = frames;
          PrepareBlock(frames);
          // Glides and transitions keep their time while the plug-in sleeps.
          BlockHold parameters(ParameterLock(), covered);
          if (parameters.Held()) {
            ProcessMultiParameters(frames * factor_);
            ProcessArpeggiator(frames * factor_);
          }
        }
      } else {
        if (IsAsleep()) Wake();
        BlockHold processing(ProcessingLock(), covered);
        if (!processing.Held()) {
          // A set-up is running: never wait on the audio thread.
          ZRealTimeGuard::CountDryBlock(ProcessingLock());
          PassThrough(inputs, outputs, frames, true);
        } else {
          BlockHold parameters(ParameterLock(), covered);
          if (!parameters.Held()) {
            ZRealTimeGuard::CountDryBlock(ParameterLock());
            PassThrough(inputs, outputs, frames, true);
          } else {
            const LocksMark locked(blockLocksThread_, blockThread_.load(std::memory_order_relaxed));
            // A new phase-synchronisation cycle before the tree's modules run.
            if (!GetParent()) GetSharedContext().StartPhaseCycle();
            limitedOutputs_ = 0;
            ProcessLocked(inputs, outputs, frames, transport);
            // One scan of each processed output serves the broken-sample clamp, the
            // silence test and the meters' peak. NaN becomes 0 rather than the bound, so
            // one broken sample cannot poison a host's mix bus with a full-scale burst.
            bool signal = false;
            const bool keepPeaks = peakWholeBlock_;
            if (keepPeaks) std::fill(outputPeakAt_, outputPeakAt_ + kKeptPeaks, nullptr);
            for (int32_t b = 0; b < GetOutputCount(); ++b)
              for (int32_t c = 0; c < m; ++c) {
                float* out = outputs[b * stride + c];
                if (!out) continue;
                float peak = PeakMagnitude(out, frames);
                const bool limited = b == 0 && c < 32 && (limitedOutputs_ >> c & 1u);
                if (!limited && !(peak <= kBrokenInput)) {
                  ClampToSafety(out, out, frames, kBrokenInput);
                  peak = PeakMagnitude(out, frames);
                }
                // A NaN left in a limited channel counts as signal (the peak is infinite).
                if (c < stride && !(peak <= kSilence)) signal = true;
                const int32_t slot = b * stride + c;
                if (keepPeaks && c < stride && slot < kKeptPeaks) {
                  outputPeaks_[slot] = peak;
                  outputPeakAt_[slot] = out;
                  outputPeakCount_ = slot + 1;
                }
              }
            if (maySleep) CheckSleep(inputs, frames, signal);
          }
        }
      }
    }
  } catch (...) {
    // The block ends; the guards gave the locks back.
  }

  CountLatencyDown(frames);
}

void ZAudioPlugin::CountLatencyDown(int32_t frames) {
  // The deferred latency update itself allocates and waits: the block only arms it.
  int32_t countdown = latencyCountdown_.load(std::memory_order_acquire);
  if (countdown >= 0) {
    countdown -= frames;
    if (countdown < 0) {
      latencyCountdown_.store(-1, std::memory_order_release);
      latencyDue_.store(true, std::memory_order_release);
    } else {
      latencyCountdown_.store(countdown, std::memory_order_release);
    }
  }
}

bool ZAudioPlugin::RunDeferredLatencyUpdate() {
  if (!latencyDue_.exchange(false, std::memory_order_acq_rel)) return false;
  if (!UpdateLatencyDeferred(true, false)) {
    // Refused: it fires again with the next block.
    latencyCountdown_.store(0, std::memory_order_release);
    return false;
  }
  if (ZAudioPluginInterface* host = GetHostInterface()) host->SetChangedMark(1);
  return true;
}

bool ZAudioPlugin::LastOutputPeak(float* const* outputs, int32_t channels, float& peak, int32_t bus) const {
  const int32_t first = bus * GetChannelStride();
  if (!outputs || bus < 0 || channels < 1 || channels > GetChannelStride() || first + channels > outputPeakCount_)
    return false;
  float largest = 0.0f;
  for (int32_t c = 0; c < channels; ++c) {
    // A null channel has no level (as ZMeterPeak skips it); its slot may hold an older peak.
    if (!outputs[c]) continue;
    if (outputs[c] != outputPeakAt_[first + c]) return false;
    largest = std::max(largest, outputPeaks_[first + c]);
  }
  peak = largest;
  return true;
}

int32_t ZAudioPlugin::GetPassDelay() const {
  if (!parent_)
    if (ZAudioPluginInterface* host = GetHostInterface()) return std::max(host->GetLatency(), 0);
  return passDelay_.load(std::memory_order_relaxed);
}

void ZAudioPlugin::WritePassLine(float** inputs, int32_t frames) {
  if (passLine_.Capacity() == 0) return;
  const float* lined[ZPassLine::kMaxChannels];
  const int32_t stride = passStride_.load(std::memory_order_acquire);
  const int32_t common = std::min(passInBuses_.load(std::memory_order_acquire), passOutBuses_.load(std::memory_order_acquire));
  const int32_t n = std::min(passChannels_.load(std::memory_order_acquire), stride);
  int32_t count = 0;
  for (int32_t b = 0; b < common; ++b)
    for (int32_t c = 0; c < n && count < ZPassLine::kMaxChannels; ++c) lined[count++] = Entry(inputs, b * stride + c);
  passLine_.Write(lined, count, frames);
}

void ZAudioPlugin::PassThrough(float** inputs, float** outputs, int32_t frames, bool written) {
  if (!outputs || !outputs[0]) return;
  // The published layout: a set-up may be changing the members meanwhile.
  const int32_t stride = passStride_.load(std::memory_order_acquire);
  const int32_t inBuses = passInBuses_.load(std::memory_order_acquire);
  const int32_t outBuses = passOutBuses_.load(std::memory_order_acquire);
  const int32_t n = std::min(passChannels_.load(std::memory_order_acquire), stride);
  const int32_t common = std::min(inBuses, outBuses);
  // The line's channels in its order (the first buses' channels), the rest copied.
  const float* ins[ZPassLine::kMaxChannels];
  float* outs[ZPassLine::kMaxChannels];
  int32_t count = 0;
  for (int32_t b = 0; b < outBuses; ++b)
    for (int32_t c = 0; c < n; ++c) {
      float* out = outputs[b * stride + c];
      const float* in = b < inBuses ? Entry(inputs, b * stride + c) : nullptr;
      if (b < common && count < ZPassLine::kMaxChannels) {
        ins[count] = in;
        outs[count++] = out;
        continue;
      }
      if (!out) continue;
      if (in) Copy(in, out, frames);
      else Zero(out, frames);
    }
  const int32_t delay = GetPassDelay();
  if (!written) {
    passLine_.Pass(ins, outs, count, frames, delay);
    return;
  }
  // The block wrote its input already: read it back late where the line holds it.
  const bool late = passLine_.CanRead(frames, delay);
  for (int32_t i = 0; i < count; ++i) {
    if (!outs[i]) continue;
    if (late && i < passLine_.Channels()) passLine_.Read(i, outs[i], frames, delay);
    else if (ins[i]) Copy(ins[i], outs[i], frames);
    else Zero(outs[i], frames);
  }
}

void ZAudioPlugin::PassFirstBus(const float* const* inputs, float* const* outputs, int32_t count, int32_t frames) {
  const int32_t stride = passStride_.load(std::memory_order_acquire);
  const int32_t n = std::min({passChannels_.load(std::memory_order_acquire), stride, ZPassLine::kMaxChannels});
  const int32_t lined = std::max(std::min(count, n), 0);
  passLine_.Pass(inputs, outputs, lined, frames, GetPassDelay());
  // Beyond the line's first bus: as they are.
  for (int32_t c = lined; c < count; ++c) {
    if (!outputs[c]) continue;
    if (inputs[c]) Copy(inputs[c], outputs[c], frames);
    else Zero(outputs[c], frames);
  }
}

bool ZAudioPlugin::PassesBlockUnchanged(float** inputs, float** outputs) {
  // Whatever the sub-block driver would do besides the module's own block rules it out:
  // then the block runs as always.
  // The module's own answer first: most modules say no at once.
  if (!parent_ || bypassSeen_ || bypassFade_ < kFadeDone || !PassesInputUnchanged()) return false;
  if (!dryLines_.empty() || !ZPluginProcessFlags::Get().passNeutralBlocks.load(std::memory_order_relaxed)) return false;
  if ((factor_ >= 2 && oversampler_) || effectiveMode_ != kModeLeftRight || agcEnabled_ || limiterEnabled_ ||
      optionAuditionDifference.load(std::memory_order_relaxed))
    return false;
  if (!lfos_.empty() || !multiParameters_.empty() || arpeggiator_ || presetDefinition_ ||
      (gainCurveOptions_ & kGainCurveChain))
    return false;
  const int32_t stride = GetChannelStride();
  const int32_t buses = GetInputCount();
  const int32_t m = std::min(processedChannels_, stride);
  if (!inputs || buses < 1 || buses != GetOutputCount() || m < 1) return false;
  for (int32_t i = 0; i < buses * stride; i += stride)
    for (int32_t c = 0; c < m; ++c)
      if (!inputs[i + c] || !outputs[i + c]) return false;
  return !HaveParametersChanged() && HasNoPendingParameterWork() && !HasQueuedMIDI();
}

void ZAudioPlugin::NoteUnchangedBlock() {
  // What the driver would have noted of the block.
  SetProcessingTimeStamp(parent_->GetProcessingTimeStamp());
  SetNotYetProcessed(false);
  passedBlocks_.store(passedBlocks_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

bool ZAudioPlugin::PassUnchangedBlock(float** inputs, float** outputs, int32_t frames) {
  if (!PassesBlockUnchanged(inputs, outputs)) return false;
  NoteUnchangedBlock();
  const int32_t stride = GetChannelStride();
  const int32_t m = std::min(processedChannels_, stride);
  for (int32_t i = 0; i < GetInputCount() * stride; i += stride)
    for (int32_t c = 0; c < m; ++c) Copy(inputs[i + c], outputs[i + c], frames);
  return true;
}

bool ZAudioPlugin::PassesHostBlock(float** inputs, float** outputs, int32_t frames, int32_t channels) {
  // The frame's own rules first: each one would make ProcessHostBlock do more than give
  // out its input (a lock round, chunks, mute, sleep, extra channels).
  if (!parent_ || frames <= 0 || !inputs || !outputs || !CoveredByHostBlock()) return false;
  const int32_t stride = GetChannelStride();
  const int32_t m = std::min(processedChannels_, stride);
  if (m != channels || preparedFrames_ < frames || chunkIn_.size() != size_t(GetInputCount()) * size_t(stride) ||
      chunkOut_.size() != size_t(GetOutputCount()) * size_t(stride) || HasState(kMuted) || IsAsleep() ||
      std::min(hostChannelsPerBus_, stride) > processedChannels_)
    return false;
  if (ZPluginProcessFlags::Get().sleepOnSilence.load(std::memory_order_relaxed) != 0 &&
      optionSleepOnSilence.load(std::memory_order_relaxed) && HasState(kSleepEffective) && (capabilities_ & kSleepAsModule))
    return false;
  if (!bypass_.IsOn()) return PassesBlockUnchanged(inputs, outputs);
  // A bypass that has settled copies its input, silencing outputs beyond the inputs.
  if (!bypassSeen_ || !dryLines_.empty() || GetOutputCount() > GetInputCount() ||
      (optionSmartBypass.load(std::memory_order_relaxed) && bypassFade_ < kFadeDone) ||
      !ZPluginProcessFlags::Get().passNeutralBlocks.load(std::memory_order_relaxed))
    return false;
  for (int32_t i = 0; i < GetOutputCount() * stride; i += stride)
    for (int32_t c = 0; c < m; ++c)
      if (!inputs[i + c] || !outputs[i + c]) return false;
  return true;
}

void ZAudioPlugin::NotePassedHostBlock(int32_t frames, const ZPlaybackInfo& transport) {
  // What the frame would have done besides the copy and the scan.
  outputPeakCount_ = 0;
  UpdateTransport(transport);
  lastBlockLength_ = frames;
  bypassFadeRan_ = true;
  if (!optionSmartBypass.load(std::memory_order_relaxed)) bypassFade_ = 1.0f;
  limitedOutputs_ = 0;
  if (!bypassSeen_) NoteUnchangedBlock();
  CountLatencyDown(frames);
}

void ZAudioPlugin::ZeroProcessedOutputs(float** outputs, int32_t frames, int32_t channelsPerBus) {
  const int32_t stride = GetChannelStride();
  for (int32_t b = 0; b < GetOutputCount(); ++b)
    for (int32_t c = 0; c < channelsPerBus && c < stride; ++c)
      if (float* out = outputs[b * stride + c]) Zero(out, frames);
}

void ZAudioPlugin::Wake() {
  SetAsleep(false);
  SetState(kResetRequested, true);
  sleepCountdown_ = int32_t(std::lround(2.0 * GetSampleRate()));
  sleepTailAsked_ = false;
}

void ZAudioPlugin::ProcessLocked(float** inputs, float** outputs, int32_t frames, const ZPlaybackInfo& transport) {
  UpdateTransport(transport);
  lastBlockLength_ = frames;

  const bool bypass = bypass_.IsOn();
  bypassFadeRan_ = true;
  if (bypass != bypassSeen_) {
    bypassSeen_ = bypass;
    bypassFade_ = 0.0f;
  }
  if (!optionSmartBypass.load(std::memory_order_relaxed)) bypassFade_ = 1.0f;

  const int32_t stride = GetChannelStride();
  const int32_t inBuses = GetInputCount();
  const int32_t outBuses = GetOutputCount();
  const int32_t common = std::min(inBuses, outBuses);
  const int32_t n = std::min(hostChannelsPerBus_, stride);
  const int32_t m = processedChannels_;
  if (n > m) {
    for (int32_t b = 0; b < outBuses; ++b)
      for (int32_t c = m; c < n; ++c) {
        float* out = outputs[b * stride + c];
        if (!out) continue;
        if (b >= common) {
          Zero(out, frames);
          continue;
        }
        const size_t line = size_t(b) * size_t(n - m) + size_t(c - m);
        DelayOrCopy(line < passThroughLines_.size() ? &passThroughLines_[line] : nullptr,
                    Entry(inputs, b * stride + c), out, frames);
      }
  }

  if (bypassSeen_ && (!optionSmartBypass.load(std::memory_order_relaxed) || (dryLines_.empty() && bypassFade_ >= kFadeDone))) {
    ProcessBypassFade(inputs, outputs, frames, true);
    FeedHostDisplayTaps(inputs, outputs, frames);
    return;
  }
  if (PassUnchangedBlock(inputs, outputs, frames)) return;

  PrepareBlock(frames);

  // The dry signal and the channel-mode transforms must not see the plug-in's output.
  if (inBuses > 0 && inputs && (inputs[0] == outputs[0] || effectiveMode_ != kModeLeftRight)) {
    std::copy(inputs, inputs + copyIn_.size(), copyIn_.begin());
    for (int32_t b = 0; b < inBuses; ++b)
      for (int32_t c = 0; c < m && c < stride; ++c) {
        float* copy = copyData_.data() + (size_t(b) * m + c) * size_t(preparedFrames_);
        if (const float* in = inputs[b * stride + c]) Copy(in, copy, frames);
        else Zero(copy, frames);
        copyIn_[b * stride + c] = copy;
      }
    inputs = copyIn_.data();
  }

  if (agcEnabled_) {
    if (inBuses > 0) loudness_.MeasureInput(inputs, frames, std::min(m, stride));
    else loudness_.UseReferenceInput();
  }
  if (factor_ < 2 || !oversampler_) ProcessSubBlocks(inputs, outputs, frames);
  else ProcessOversampled(inputs, outputs, frames);
  if (agcEnabled_ && outBuses > 0) loudness_.ProcessOutput(outputs, frames, std::min(m, stride));

  if (limiterEnabled_) ApplySafetyLimiter(outputs, frames);

  if (bypassSeen_ || bypassFade_ < kFadeDone) {
    limitedOutputs_ = 0;
    ProcessBypassFade(inputs, outputs, frames, true);
  } else {
    WriteDryLines(inputs, frames);
  }
  FeedHostDisplayTaps(inputs, outputs, frames);
}

void ZAudioPlugin::ProcessOversampled(float** inputs, float** outputs, int32_t frames) {
  const int32_t stride = GetChannelStride();
  const int32_t inBuses = GetInputCount();
  const int32_t outBuses = GetOutputCount();
  const int32_t wide = std::max(inBuses, outBuses);
  const int32_t m = processedChannels_;
  for (int32_t b = 0; b < wide; ++b)
    for (int32_t c = 0; c < m && c < stride; ++c) {
      const int32_t state = b * m + c;
      const float* in = b < inBuses ? Entry(inputs, b * stride + c) : nullptr;
      overIn_[b * stride + c] = oversampler_->Upsample(state, in, frames);
      overOut_[b * stride + c] = oversampler_->OutputBuffer(state);
    }
  ProcessSubBlocks(inBuses > 0 ? overIn_.data() : nullptr, overOut_.data(), frames * factor_);
  for (int32_t b = 0; b < outBuses; ++b)
    for (int32_t c = 0; c < m && c < stride; ++c) oversampler_->Downsample(b * m + c, outputs[b * stride + c], frames);

  const double level = GetOutputClipLevel();
  if (level >= 0.0 && outBuses > 0)
    for (int32_t c = 0; c < m && c < stride; ++c)
      if (float* out = outputs[c]) ::Clamp(out, out, frames, float(-level), float(level));
}

void ZAudioPlugin::ApplySafetyLimiter(float** outputs, int32_t frames) {
  if (GetOutputCount() < 1) return;
  const int32_t channels = std::min({processedChannels_, limiterStates_.Count(), GetChannelStride()});
  const bool peakFollower = limiterMix0_ == 1.0 && limiterMix1_ == 0.0 && limiterAttack_ == 0.0 &&
                            limiterReleaseMultiplier_ == 0.0 && limiterRelease_ >= 0.0 && limiterRelease_ < 1.0;
  // The recurrence as written, from sample `from` on.
  const auto recurrence = [&](float* out, int32_t from, LimiterState& state) {
    double power = state.power;
    double envelope = state.envelope;
    for (int32_t i = from; i < frames; ++i) {
      const double x = out[i];
      power = std::max(x * x * limiterMix0_ + power * limiterMix1_, power * limiterReleaseMultiplier_);
      const double level = std::sqrt(power);
      envelope = level + (envelope - level) * (level > envelope ? limiterAttack_ : limiterRelease_);
      out[i] = float(x * (envelope < kLimiterCeiling ? 1.0 : kLimiterCeiling / envelope));
    }
    // A NaN or infinity that reached the limiter would otherwise stay in its state and
    // silence the channel until the next set-up: start again from rest instead.
    if (!std::isfinite(power) || !std::isfinite(envelope)) power = envelope = 0.0;
    state.power = power;
    state.envelope = envelope;
  };
  for (int32_t c = 0; c < channels; ++c) {
    float* out = outputs[c];
    if (!out) continue;
    LimiterState& state = limiterStates_[c];
    // Pairs of channels with finite envelopes take the fast path up to the first group of
    // samples with a NaN or infinity; from there the recurrence takes over.
    if (peakFollower && c + 1 < channels && outputs[c + 1] && std::isfinite(state.envelope) &&
        std::isfinite(limiterStates_[c + 1].envelope)) {
      float* right = outputs[c + 1];
      LimiterState& next = limiterStates_[c + 1];
      if (limiterPairRelease_.release != limiterRelease_) LimiterPairPrepare(limiterRelease_, limiterPairRelease_);
      double envelopes[2] = {state.envelope, next.envelope};
      // The power is the square of the last sample as it came in.
      const double lastLeft = frames > 0 ? out[frames - 1] : 0.0, lastRight = frames > 0 ? right[frames - 1] : 0.0;
      int32_t done = 0;
      if (std::max(envelopes[0], envelopes[1]) < kLimiterPairQuiet)
        done = LimiterPairFollowQuiet(out, right, frames, limiterPairRelease_, envelopes);
      if (done < frames)
        done += LimiterPairLimit(out + done, right + done, frames - done, limiterPairRelease_, envelopes);
      state.envelope = envelopes[0];
      next.envelope = envelopes[1];
      if (done >= frames) {
        // Every sample is now finite and at most the ceiling.
        if (c + 1 < 32) limitedOutputs_ |= 3u << c;
        ++c;
        if (frames > 0) {
          state.power = lastLeft * lastLeft;
          next.power = lastRight * lastRight;
        }
        continue;
      }
      ++c;
      // In this configuration the power is the square of the sample, the one before only
      // counting times 0: any finite value stands for the samples done.
      state.power = next.power = 0.0;
      recurrence(out, done, state);
      recurrence(right, done, next);
      continue;
    }
    recurrence(out, 0, state);
  }
}

void ZAudioPlugin::WriteDryLines(float** inputs, int32_t frames) {
  if (dryLines_.empty()) return;
  const int32_t stride = GetChannelStride();
  const int32_t common = std::min(GetInputCount(), GetOutputCount());
  const int32_t m = processedChannels_;
  for (int32_t b = 0; b < common; ++b)
    for (int32_t c = 0; c < m && c < stride; ++c) {
      const size_t line = size_t(b) * m + c;
      if (line >= dryLines_.size()) return;
      // Only the line's content matters here: the delayed samples are dropped.
      DelayOrCopy(&dryLines_[line], Entry(inputs, b * stride + c), dryScratch_.data(), frames);
    }
}

// ---- Bypass, transport and sleep -------------------------------------------------------

void ZAudioPlugin::ProcessBypassFade(float** inputs, float** outputs, int32_t frames, bool useDryLines) {
  const int32_t stride = GetChannelStride();
  const int32_t common = std::min(GetInputCount(), GetOutputCount());
  const int32_t m = processedChannels_;
  const bool lines = useDryLines && !dryLines_.empty();
  const bool done = bypassFade_ >= kFadeDone;
  const double step = GetSampleRate() >= 1.0 ? 20.0 / GetSampleRate() : 1.0;
  const double start = bypassSeen_ ? 1.0 - bypassFade_ : double(bypassFade_);
  double weight = 0.0;
  for (int32_t b = 0; b < common; ++b)
    for (int32_t c = 0; c < m && c < stride; ++c) {
      float* out = outputs[b * stride + c];
      if (!out) continue;
      const size_t index = size_t(b) * m + c;
      ZDelayLine* line = lines && index < dryLines_.size() ? &dryLines_[index] : nullptr;
      const float* in = Entry(inputs, b * stride + c);
      if (done) {
        DelayOrCopy(line, in, out, frames);
        continue;
      }
      const float* dry = in;
      if (line || !in) {
        DelayOrCopy(line, in, dryScratch_.data(), frames);
        dry = dryScratch_.data();
      }
      weight = bypassSeen_ ? 1.0 - bypassFade_ : double(bypassFade_);
      const double delta = bypassSeen_ ? -step : step;
      for (int32_t i = 0; i < frames; ++i) {
        const double d = dry[i];
        out[i] = float((double(out[i]) - d) * weight + d);
        weight = std::clamp(weight + delta, 0.0, 1.0);
      }
    }
  if (!done && common > 0 && m > 0) bypassFade_ = float(bypassSeen_ ? 1.0 - weight : weight);
  // Outputs without an input of their own (a splitter's second bus) fade between silence
  // and the processed signal on the same ramp; bypassed, they are silent.
  const double delta = bypassSeen_ ? -step : step;
  for (int32_t b = common; b < GetOutputCount(); ++b)
    for (int32_t c = 0; c < m && c < stride; ++c) {
      float* out = outputs[b * stride + c];
      if (!out) continue;
      if (done || common <= 0) {
        Zero(out, frames);
        continue;
      }
      double w = start;
      for (int32_t i = 0; i < frames; ++i) {
        out[i] = float(double(out[i]) * w);
        w = std::clamp(w + delta, 0.0, 1.0);
      }
    }
}

void ZAudioPlugin::UpdateTransport(const ZPlaybackInfo& t) {
  ZPlaybackInfo& own = transport_;
  if (t.tempo >= 0.0) own.tempo = t.tempo;
  else if (own.tempo < 0.0) own.tempo = 120.0;
  const int64_t previousSamples = own.samplePosition < 0 ? 0 : own.samplePosition;
  own.samplePosition = t.samplePosition >= 0 ? t.samplePosition : previousSamples + lastBlockLength_;
  if (t.position >= 0.0) {
    own.position = t.position;
  } else {
    const double previous = own.position < 0.0 ? 0.0 : own.position;
    const double rate = GetSampleRate();
    own.position = previous + (rate >= 1.0 ? own.tempo * lastBlockLength_ / (rate * 60.0) : 0.0);
  }
  if (t.numerator > 0) own.numerator = t.numerator;
  if (t.denominator > 0) own.denominator = t.denominator;
  if (t.barStart >= 0.0) {
    own.barStart = t.barStart;
  } else {
    if (own.numerator <= 0) own.numerator = 4;
    const double whole = std::trunc(std::min(own.position, 9.0e15));
    // Whole numbers in range take the integer remainder, which fmod gives exactly.
    if (whole >= -9.0e15 && whole <= 9.0e15) {
      const int64_t w = int64_t(whole);
      own.barStart = double(w - w % own.numerator);
    } else {
      own.barStart = whole - std::fmod(whole, double(own.numerator));
    }
  }
  own.cycleStart = t.cycleStart;
  own.cycleEnd = t.cycleEnd;
  const uint8_t wasPlaying = own.flags & ZPlaybackInfo::kPlaying;
  const uint8_t playing = t.flags & ZPlaybackInfo::kPlaying;
  uint8_t flags = playing;
  if ((t.flags & ZPlaybackInfo::kTransportChanged) || playing != wasPlaying) flags |= ZPlaybackInfo::kTransportChanged;
  if ((t.flags & ZPlaybackInfo::kPositionJumped) || std::fabs(own.position - previousPosition_) > 2.0)
    flags |= ZPlaybackInfo::kPositionJumped;
  own.flags = flags;
  previousPosition_ = own.position;
  RefreshMIDITransport();
}

bool ZAudioPlugin::CheckSleep(float** inputs, int32_t frames, bool outputSignal) {
  const int32_t stride = GetChannelStride();
  const int32_t m = processedChannels_;
  bool signal = outputSignal;
  for (int32_t b = 0; b < GetInputCount() && !signal; ++b)
    for (int32_t c = 0; c < m && c < stride && !signal; ++c)
      if (const float* in = Entry(inputs, b * stride + c)) signal = HasSignal(in, frames, kSilence);
  if (signal) {
    Wake();
    return false;
  }
  if (sleepCountdown_ > 0) sleepCountdown_ -= frames;
  if (!sleepTailAsked_ && sleepCountdown_ < 1) {
    sleepTailAsked_ = true;
    sleepCountdown_ = GetSleepTail();
  }
  if (sleepTailAsked_ && sleepCountdown_ < 1) {
    if (CanSleep()) sleepCountdown_ = kAsleepMark;
    else if (sleepCountdown_ != kAsleepMark) return false;
  }
  if (sleepCountdown_ != kAsleepMark) return false;
  if (!IsAsleep()) {
    SetAsleep(true);
    SetState(kResetRequested, true);
  }
  return true;
}

// ---- The sub-block driver -------------------------------------------------------------

void ZAudioPlugin::PrepareBlock(int32_t) {
  const ZSharedProcessingContext& shared = GetSharedContext();
  int32_t limit = shared.maxLFOBlockSize;
  if (IsOffline()) limit = std::min(limit, shared.maxLFOBlockSizeOffline);
  modulationBlockSize_ = ModulationBlockLimit();
  // Glides, transitions and modulators that analyse audio ask for the shorter modulation
  // blocks while they run: the driver asks before every sub-block and keeps its answer.
  currentMaxBlockSize_ = maxBlockSize_;
  smartInterpolationLength_ = std::max(1, std::min(limit, maxBlockSize_));
}

bool ZAudioPlugin::ShortSubBlocks() {
  return HasAnalysingModulator() || HasMultiParameterBlockWork() || SubBlockLengthMatters();
}

bool ZAudioPlugin::HasMultiParameterBlockWork() const {
  // The set-up test first: without timed work (or a retry) no multiparameter has any.
  if (!MultiParametersTimed.load(std::memory_order_relaxed) && !MultiParametersRetry.load(std::memory_order_relaxed))
    return false;
  for (const auto& multi : multiParameters_)
    if (multi->HasBlockWork()) return true;
  return false;
}

void ZAudioPlugin::ProcessSubBlocks(float** inputs, float** outputs, int32_t frames) {
  ZPluginProcessFlags::Get().currentTempo.store(transport_.tempo, std::memory_order_relaxed);
  // A hosted module runs inside its host's block: the host's time serves (one clock read
  // per block, not one per module).
  SetProcessingTimeStamp(parent_ ? parent_->GetProcessingTimeStamp() : ZClock::Now());
  SetNotYetProcessed(false);

  const int32_t stride = GetChannelStride();
  const int32_t inBuses = GetInputCount();
  const int32_t outBuses = GetOutputCount();
  const size_t inEntries = size_t(inBuses) * stride;
  const size_t outEntries = size_t(outBuses) * stride;
  // Own lists: the transforms swap pointers, and the caller's lists stay as they were.
  float** ins = nullptr;
  if (inBuses > 0 && inputs) {
    std::copy(inputs, inputs + inEntries, modeIn_.begin());
    ins = modeIn_.data();
  }
  std::copy(outputs, outputs + outEntries, modeOut_.begin());
  float** outs = modeOut_.data();

  const int32_t mode = effectiveMode_;
  const bool pairMode = processedChannels_ == 2 && mode >= 1 && mode <= 10;
  if (ins && pairMode && mode >= 3) {
    // The transforms work on copies, so the input as it arrived stays for the difference.
    for (int32_t c = 0; c < 2; ++c) {
      float* copy = modeData_.data() + size_t(c) * zeros_.size();
      if (const float* in = ins[c]) Copy(in, copy, frames);
      else Zero(copy, frames);
      ins[c] = copy;
    }
  }

  BeginBlock(ins, outs, frames);
  if (pairMode) TransformBefore(ins, outs, frames);

  float** subIns = ins;
  float** subOuts = outs;
  const int32_t m = processedChannels_;
  if (mode >= kModeSurround && enabledChannels_ < m) {
    // Only the enabled channels reach the plug-in; the others pass.
    std::fill(compactIn_.begin(), compactIn_.end(), nullptr);
    std::fill(compactOut_.begin(), compactOut_.end(), nullptr);
    for (int32_t b = 0; b < std::max(inBuses, outBuses); ++b) {
      int32_t k = 0;
      for (int32_t c = 0; c < m && c < stride; ++c) {
        const int32_t i = b * stride + c;
        float* in = b < inBuses && ins ? ins[i] : nullptr;
        float* out = b < outBuses ? outs[i] : nullptr;
        if (c < workingEnables_.Count() && workingEnables_[c]) {
          if (b < inBuses) compactIn_[b * stride + k] = in;
          if (b < outBuses) compactOut_[b * stride + k] = out;
          ++k;
        } else if (out) {
          const size_t line = size_t(b) * m + c;
          DelayOrCopy(line < unprocessedLines_.size() ? &unprocessedLines_[line] : nullptr, in, out, frames);
        }
      }
    }
    subIns = ins ? compactIn_.data() : nullptr;
    subOuts = compactOut_.data();
  }

  const double tempo = transport_.tempo;
  const int64_t startSample = transport_.samplePosition;
  const double startPosition = transport_.position;
  // The configured maximum (or the smart length of the automation): timed work shortens
  // each sub-block it runs in, asked anew at every sub-block's start once its events and
  // automation have moved the parameters.
  int32_t maximum = maxBlockSize_;
  const int32_t first = std::max(1, InterpolationStart(frames, maximum, smartInterpolationLength_));
  const bool immediate = GetImmediateEvents();
  const int32_t eventPosition = immediate ? kNoEvent : SortEventsFirstPosition();
  subBlockStart_ = 0;
  int32_t length = std::min(first, eventPosition);
  bool whole = length >= frames;
  bool dispatched = false;
  if (whole) {
    DispatchDueEvents(frames, false);
    whole = !ShortSubBlocks();
    currentMaxBlockSize_ = whole ? maxBlockSize_ : modulationBlockSize_;
    if (whole) {
      MIDIQueue().ShiftTimes(frames);
      // A sub-block runs with the values at its start; the interpolation then moves on.
      ProcessAudio(subIns, subOuts, frames);
      InterpolationStep(frames, frames);
    } else {
      // The events at the block's start are out: the first sub-block continues below.
      length = std::min(frames, modulationBlockSize_);
      MIDIQueue().ShiftTimes(length);
      dispatched = true;
    }
  }
  if (!whole) {
    float** loopIns = nullptr;
    if (subIns) {
      std::copy(subIns, subIns + inEntries, loopIn_.begin());
      loopIns = loopIn_.data();
    }
    std::copy(subOuts, subOuts + outEntries, loopOut_.begin());
    float** loopOuts = loopOut_.data();
    const double rate = modulationRate_ >= 1.0 ? modulationRate_ : 1.0;
    int32_t remaining = frames;
    int32_t next = length;
    while (remaining > 0) {
      length = std::max(1, std::min(next, remaining));
      if (!dispatched) {
        if (!immediate) length = std::max(1, std::min(DispatchDueEvents(length, true), remaining));
        const bool timed = ShortSubBlocks();
        currentMaxBlockSize_ = timed ? modulationBlockSize_ : maxBlockSize_;
        if (timed) length = std::min(length, modulationBlockSize_);
        if (!immediate) MIDIQueue().ShiftTimes(length);
      }
      dispatched = false;
      ProcessAudio(loopIns, loopOuts, length);
      next = InterpolationStep(length, maximum);
      remaining -= length;
      if (remaining <= 0) break;
      transport_.samplePosition += length;
      subBlockStart_ += length;
      transport_.position += double(length) * tempo / 60.0 / rate;
      if (loopIns)
        for (size_t i = 0; i < inEntries; ++i)
          if (loopIns[i]) loopIns[i] += length;
      for (size_t i = 0; i < outEntries; ++i)
        if (loopOuts[i]) loopOuts[i] += length;
    }
  }
  // The next block's transport starts from the block start.
  transport_.samplePosition = startSample;
  transport_.position = startPosition;
  InterpolationEnd();

  if (pairMode) {
    TransformAfter(ins, outs, frames);
  } else if (mode >= kModeSurround) {
    for (int32_t b = 0; b < outBuses; ++b)
      for (int32_t c = 0; c < m && c < stride && c < surround_.gains.Count(); ++c)
        if (float* out = outs[b * stride + c]) Scale(out, frames, surround_.gains[c]);
  }
  if (optionAuditionDifference.load(std::memory_order_relaxed)) SubtractDifference(inputs, outputs, frames);
}

void ZAudioPlugin::TransformBefore(float** ins, float** outs, int32_t frames) {
  const int32_t stride = GetChannelStride();
  const int32_t mode = effectiveMode_;
  for (int32_t b = 0; ins && b < GetInputCount(); ++b) {
    float** pair = ins + size_t(b) * stride;
    if (!pair[0] || !pair[1]) continue;
    switch (mode) {
      case 2:
        std::swap(pair[0], pair[1]);
        break;
      case 3: case 4: case 5: case 9: case 10:
        LeftRightToMidSide(pair[0], pair[1], pair[0], pair[1], frames);
        if (mode == 4 || mode == 10) std::swap(pair[0], pair[1]);
        break;
      case 6:
        NegateInPlace(pair[1], frames);
        break;
      case 7:
        Zero(pair[1], frames);
        break;
      case 8:
        std::swap(pair[0], pair[1]);
        Zero(pair[1], frames);
        break;
      default:
        break;
    }
  }
  if (mode == 2 || mode == 4 || mode == 8 || mode == 10)
    for (int32_t b = 0; b < GetOutputCount(); ++b) std::swap(outs[size_t(b) * stride], outs[size_t(b) * stride + 1]);
}

void ZAudioPlugin::TransformAfter(float** ins, float** outs, int32_t frames) {
  const int32_t stride = GetChannelStride();
  const int32_t mode = effectiveMode_;
  for (int32_t b = 0; b < GetOutputCount(); ++b) {
    float** out = outs + size_t(b) * stride;
    float** in = ins && b < GetInputCount() ? ins + size_t(b) * stride : nullptr;
    const bool swapped = mode == 2 || mode == 4 || mode == 8 || mode == 10;
    if (mode != 5 && mode != 6 && out[1]) {
      if (mode == 9 || mode == 10) {
        Zero(out[1], frames);
      } else {
        // The channel the mode leaves unprocessed, aligned with the processed one.
        ZDelayLine* line = b == 0 && !unprocessedLines_.empty() ? &unprocessedLines_[0] : nullptr;
        DelayOrCopy(line, in ? in[1] : nullptr, out[1], frames);
      }
      ProcessBypassed(out[1], frames, true);
    }
    if (swapped) {
      std::swap(out[0], out[1]);
      if (in) std::swap(in[0], in[1]);
    }
    if (mode >= 3 && mode != 6 && mode != 7 && mode != 8 && out[0] && out[1]) MidSideToLeftRight(out[0], out[1], out[0], out[1], frames);
  }
}

void ZAudioPlugin::SubtractDifference(float** inputs, float** outputs, int32_t frames) {
  const int32_t stride = GetChannelStride();
  const int32_t common = std::min(GetInputCount(), GetOutputCount());
  const int32_t m = processedChannels_;
  for (int32_t b = 0; inputs && b < common; ++b)
    for (int32_t c = 0; c < m && c < stride; ++c) {
      const float* in = inputs[b * stride + c];
      float* out = outputs[b * stride + c];
      if (!in || !out) continue;
      const size_t index = size_t(b) * m + c;
      if (index >= differenceLines_.size()) {
        for (int32_t i = 0; i < frames; ++i) out[i] -= in[i];
        continue;
      }
      ZRingBuffer& ring = differenceLines_[index];
      float* samples = ring.Samples();
      const int32_t length = ring.GetLength();
      int32_t position = ring.GetPosition();
      for (int32_t i = 0; i < frames; ++i) {
        const float delayed = samples[position];
        samples[position] = in[i];
        if (++position >= length) position = 0;
        out[i] -= delayed;
      }
      ring.SetPosition(position);
    }
}

void ZAudioPlugin::ProcessAudio(float** inputs, float** outputs, int32_t length) {
  ProcessAudio_Prepare(inputs, length);
  ParametersChangedIfFlagged();
  ProcessBasicPlugin(GetInputCount() > 0 ? inputs : nullptr, outputs, length);
  ProcessAudio_Finish(length);
}

// Capture buffers, MIDI output lists, the arpeggiator and the display taps run here once
// they exist; the modulators run after the block's due MIDI, the multiparameters after them.
void ZAudioPlugin::ProcessAudio_Prepare(float** inputs, int32_t length) {
  ProcessModulators(GetInputCount() > 0 ? inputs : nullptr, length);
  ProcessMultiParameters(length);
  ProcessArpeggiator(length);
}
void ZAudioPlugin::ProcessAudio_Finish(int32_t length) {
  FinishGainCurve(length);
  if (presetDefinition_) FeedDisplayTaps();
}

void ZAudioPlugin::ProcessUpdate() {
  // The modulators' and displays' updates only feed an editor that shows them.
  if (EditorShowing() && GetModulationRate() >= 1.0) {
    for (const auto& lfo : lfos_) lfo->ProcessUpdate();
    UpdateDisplaySlots();
  }
  // What the blocks measured in Meter mode reaches the editor here, on the GUI thread.
  for (const auto& multi : multiParameters_)
    if (multi->Mode.load(std::memory_order_relaxed) == ZMultiParameter::kMeter) multi->Value.RunShownChange();
  uint8_t flags = updateFlags_.load(std::memory_order_acquire);
  if (flags & 2) {
    updateFlags_.fetch_and(uint8_t(~3), std::memory_order_acq_rel);
    RefreshEditor();
    flags = updateFlags_.load(std::memory_order_acquire);
  }
  if (flags & 1) {
    updateFlags_.fetch_and(uint8_t(~1), std::memory_order_acq_rel);
    RefreshEditorValues();
  }
}

void ZAudioPlugin::UpdateDisplaySlots() {
  ZPluginDefinition* definition = presetDefinition_;
  if (!definition) return;
  // The GUI thread may wait here: the processing only tries this lock.
  ZScopedLock hold(definition->lock);
  for (int32_t i = 0; i < ZOwnedSlots16<ZSpectrumDisplay>::kSlots; ++i) {
    if (ZSpectrumAnalyzer* analyzer = definition->analyzers[i]) analyzer->UpdateGraphItems();
    if (ZSpectrumDisplay* display = definition->spectrumDisplays[i]) display->Refresh();
  }
}

int32_t ZAudioPlugin::DispatchEvents(int32_t maximum, bool limitByAutomation) {
  maximum = DispatchDueEvents(maximum, limitByAutomation);
  MIDIQueue().ShiftTimes(maximum);
  return maximum;
}

int32_t ZAudioPlugin::DispatchDueEvents(int32_t maximum, bool limitByAutomation) {
  ZMIDIQueue& queue = MIDIQueue();
  // The receiver held once for all due events rather than once per event.
  std::optional<ZMIDIProcessorBase::Hold> receiver;
  if (!queue.IsEmpty() && queue[0].time <= 0) receiver.emplace(MIDIProcessor());
  int32_t due = 0;
  for (; due < queue.Count(); ++due) {
    const ZMIDIQueueEntry& entry = queue[due];
    if (entry.time > 0) {
      maximum = std::min(maximum, entry.time);
      break;
    }
    if (!ReleaseSpecialSource(entry.bytes) && !RunScheduledProgramChange(entry.bytes)) ReceiveMIDI(entry.bytes);
  }
  if (limitByAutomation && due > 0) maximum = std::min(maximum, NearestAutomationPoint());
  maximum = std::max(maximum, 1);
  queue.RemoveFront(due);
  return maximum;
}

// ---- The event queue and the interpolation of the scheduling ----------------------------

bool ZAudioPlugin::HasQueuedMIDI() { return !MIDIQueue().IsEmpty(); }

int32_t ZAudioPlugin::SortEventsFirstPosition() {
  ZMIDIQueue& queue = MIDIQueue();
  queue.SortByTime();
  return queue.FirstPositiveTime();
}

int32_t ZAudioPlugin::InterpolationStart(int32_t frames, int32_t& maximum, int32_t smart) {
  ApplyPendingHostChanges();
  return InterpolationPrepare(frames, maximum, smart);
}
int32_t ZAudioPlugin::InterpolationStep(int32_t done, int32_t maximum) { return InterpolationProcess(done, maximum); }
void ZAudioPlugin::InterpolationEnd() { InterpolationFinish(); }

int32_t ZAudioPlugin::NearestAutomationPoint() {
  int32_t nearest = kNoEvent;
  for (const ZAutomationEvent* event = PendingAutomation().First(); event; event = event->next)
    if (event->count >= 2) nearest = std::min(nearest, event->NextTime());
  return nearest;
}
