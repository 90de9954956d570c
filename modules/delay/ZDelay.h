// ZDelay.h
//
// The delay band core: a complete plug-in object running two delay taps over the
// channels of one band. It is the catalogue's module "Delay" and, six times over, the
// band cores of the multiband delay. Each tap has its level, time, offset, mode, shuffle,
// freeze, silence and algorithm parameters and a tempo-sync block; the band has its dry
// level, serial/parallel mode and a band-pass (input or feedback filter) with saturation.
// All processing state lives in `ProcessState`.
//
//   ZDelay::RegisterModule();                      // start-up: catalogue id "Delay"
//   ZDelay* delay = new ZDelay();                  // or CreateDelayModule(context)
//   delay->PrepareParameters();                    // SetupParameters: 7 + 2 x 13 + sync
//   delay->SetSampleRate(48000.0);
//   delay->Setup();                                // ResetProcessing, ParametersChanged
//   delay->Taps[1].Panel.SetOn(true);              // tap 2 on
//
// Threads: construction, parameter set-up, Setup (and with it ResetProcessing, which
// reserves the delay lines the taps' settings reach) and Store run on the building, GUI or
// state thread and allocate. ParametersChanged and block processing run on the audio
// thread, one after the other, and never allocate: a tap switched on or shuffled there
// stays silent until the GUI thread has reserved its lines (GrowLines). SetDelayFromSync
// runs on whatever thread changed the switch and touches no processing state.
#pragma once

#include "modules/delay/ZDelayProcessState.h"
#include "modules/delay/ZDelayTapKernels.h"
#include "modules/delay/ZParameterTimeLinear.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/engine/ZCreationContext.h"
#include "plugin/modulation/ZTempoSync.h"
#include "plugin/parameters/ZParameterFrequencyOff.h"
#include "plugin/parameters/ZParameterPanel.h"
#include "plugin/parameters/ZParameterPanorama.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"
#include "plugin/parameters/ZParameterTime.h"
#include "plugin/parameters/ZParameterVolume.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

class ZDelay : public ZAudioPlugin {
public:
  using ZProcessState = ZDelayProcessState;
  static constexpr int32_t kTaps = 2;
  // Option indexes of the selectors.
  enum : int32_t { kParallel = 0, kSerial = 1 };
  enum : int32_t { kInputFilter = 0, kFeedbackFilter = 1 };
  enum : int32_t { kTape = 0, kModern = 1 };
  enum : int32_t { kDefault = 0, kClassic = 1, kPingPong = 2 };
  // The Delay parameter's range ends at 10 s; synced lengths are held to it too.
  static constexpr double kMaxDelaySeconds = 10.0;

  // One tap's parameter group.
  class ZTap {
  public:
    ZTap();
    ZTap(const ZTap&) = delete;
    ZTap& operator=(const ZTap&) = delete;

    ZParameterPanel Panel;          // "tap": its switch is the tap's on state
    ZParameterVolumeGain Feedback;  // value v, loop gain v squared
    ZParameterVolumeGain Gain;      // value v, echo gain v squared
    ZParameterPanorama Panorama;
    ZParameterTime Delay;           // seconds, fourth-root scale
    ZParameterTimeLinear LeftOffset;
    ZParameterTimeLinear RightOffset;
    ZParameterSelector Mode;
    ZParameterPercent Shuffle;      // -2 .. 2
    ZParameterSwitch Freeze;
    ZParameterSwitch Silence;
    ZParameterSelector Algorithm;
    ZParameterSwitch SyncToDelay;   // "X": writes the synced length into Delay
  };

  // The status that UpdateModulationState keeps for each parameter with a modulation
  // block (Dry, MinFrequency, MaxFrequency, Resonance, Saturation, then per tap Feedback,
  // Gain, Panorama, Delay).
  struct ZModulationStatus {
    double previous = 0.0;
    double current = 0.0;
    uint8_t changed = 0;
    uint8_t modulated = 0;
    uint8_t idle = 1;
    uint8_t steady = 1;
  };
  static constexpr int32_t kModulatedParameters = 5 + 4 * kTaps;

  // `creationId` is the id the object is created under: band cores of the multiband
  // delay pass "ZDelayMB" (their Dry starts at 0). Identity "ZDelay", category "Delay".
  explicit ZDelay(const ZString& creationId = ZString("ZDelay"));
  ~ZDelay() override;

  // Registers CreateDelayModule as the catalogue constructor "Delay". Start-up code of
  // whatever links the delay calls it once.
  static void RegisterModule();

  // The parameters: the base's, 7 globals, 13 per tap, then each tap's sync block.
  void SetupParameters() override;
  // Sync rates; without ModulationFlag also the tap switches, offset lines and the
  // band-pass. Audio thread (or the set-up); no allocation.
  void ParametersChanged() override;
  // The base's store; loading converts "parameterclassicmode", "parameterclassicmode1"
  // and "parameterserialmode".
  void Store(const ZXMLStoreContext& context) override;
  // The base's reset, then ProcessState.Reset. Set-up thread; throws ZException when the
  // line memory cannot be had.
  void ResetProcessing() override;
  // 2 x (both taps' main and shuffle lines of channel 0) + 8 samples.
  int32_t GetSleepTail() override;
  // One block: the dry signal, the input band-pass, then each tap that is on through the
  // one kernel its options select. Blocks longer than the prepared tap-input buffers run in
  // pieces. When no input of the per-block bookkeeping (parameters, tempo, rate, channel
  // count, the state's change count) differs from the last block whose bookkeeping changed
  // nothing, that block's plan runs again without it. Audio thread; no allocation, no lock.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // A block that repeats the last quiet block's plan (no ramp, fade, glide or new length)
  // sounds the same cut anywhere; any other block keeps the modulation block length.
  bool SubBlockLengthMatters() override;
  // The table index of the kernel tap `tap` ran in the last block, -1 when it ran none.
  int32_t GetLastTapKernel(int32_t tap) const { return lastTapKernel_[tap]; }
  // Samples the tap-input buffers hold per channel (longer blocks run in pieces).
  int32_t GetTapInputCapacity() const { return tapInputCapacity_; }
  // Grows line storage for the taps a block found short of memory and hands it to the
  // blocks, which put it in place at a tap's next plan (content kept); frees the storage
  // a block gave up. Takes no lock of the blocks: what the GUI queue runs when a block
  // asked. GUI side; allocates; a failure leaves the tap silent (reported through the
  // guard) until the next set-up.
  void GrowLines();

  // ---- The modulated block processor (ZDelayModulatedProcess.cpp) ----------------------
  // One block through `state` (the delay's own or one set up like it by ResetProcessState)
  // with per-frame parameter values: the dry signal (Dry squared) into the outputs, then
  // each parameter's values for the block (a curve when it has a modulation block and is
  // not steady, else one value: modulated at the block's end, or the current one), then
  // passes of the modulation sub-block size (one pass over the block when no parameter
  // has a curve): offset lines, band-pass and input filter, and per tap that is on its
  // lengths, Freeze and Silence and the one kernel its options select, with the values at
  // the pass's first frame. `modulation` may be null (no modulation). Blocks longer than
  // the prepared buffers run in pieces, each a block of its own. Needs the per-block
  // bookkeeping (PrepareModulatedBlock) to have run. Returns 0. Audio thread; no
  // allocation, no lock (the caller holds the delay's locks).
  using ZAudioPlugin::ProcessModulated;
  int32_t ProcessModulated(ZModulationVoice* modulation, ZProcessState& state, float** inputs, float** outputs,
                           int32_t frameCount, bool callerFlag);
  // The engine's context protocol: a ZProcessState built in the engine's memory, set up
  // (allocating) when a note triggers it; the per-block bookkeeping; one block through
  // the part's state (a part that is no delay state: the delay's own).
  int32_t BuildModulationContext(void* buffer, int32_t capacity) override;
  bool TriggerModulationContext(const ZMIDINoteEvent& event, ZModulationContextPart* part) override;
  void PrepareModulatedBlock(int32_t length) override { UpdateModulationState(length); }
  int32_t ProcessModulatedContext(int32_t count, ZModulationContextPart* part, float** inputs, float** outputs,
                                  int32_t samples, bool useContextBuffers) override;
  // What the modulated processor hands one tap kernel, shown to a hook (tests, tools).
  struct ZTapKernelCall {
    int32_t tap = 0;
    int32_t kernel = -1;  // ZDelayTapKernels table index
    int32_t first = 0;
    int32_t count = 0;
    double panorama = 0.0, gain = 0.0, saturation = 0.0, feedback = 0.0;
    float* const* inputs = nullptr;
    float* const* outputs = nullptr;
    const ZProcessState* state = nullptr;
  };
  using ZTapKernelHook = void (*)(void* user, const ZTapKernelCall& call);
  // Runs before every kernel call of the modulated processor; null removes it.
  void SetTapKernelHook(ZTapKernelHook hook, void* user) {
    kernelHook_ = hook;
    kernelHookUser_ = user;
  }
  // The samples a Delay time gives at `rate`: cut towards zero, at most 10 s; below 2
  // (NaN included) 1.
  static int32_t DelayLength(double seconds, double rate);
  // The kernel options of tap t over `s`: mode, offset lines, feedback filter, Silence over
  // Freeze, algorithm; `smoothed` and `saturated` as the caller decided.
  ZDelayTapOptions TapOptions(const ZProcessState& s, int32_t t, bool smoothed, bool saturated) const;

  // Engine support: constructs a ZProcessState in `memory` (when given) and returns its
  // size; resets such a state with this delay's channel count and rate (true).
  int32_t CreateProcessState(void* memory);
  bool ResetProcessState(ZProcessState& state);
  // Before a block: ParametersChanged when marked, then the modulation status of every
  // parameter with a modulation block. Audio thread; no allocation.
  void UpdateModulationState(int32_t ignored);
  const ZModulationStatus& GetModulationStatus(int32_t i) const { return modulationStatus_[i]; }

  // Tap `tap`'s tempo sync: option bits 2, 8 and 0x10, suffix "1" or "2", Setup with
  // this delay, panel marks as the tap panel's. One step of SetupParameters.
  void SetupTapSync(int32_t tap);
  // Writes tap `tap`'s synced length into its Delay parameter (seconds, within 0 .. 10 s)
  // and announces it. Without ModulationFlag the length is the one the audio thread last
  // gave the tap's lines from the sync block; with it, the synced length is computed.
  // Nothing when the tap is not synced, no usable tempo is known or the length is below
  // 2. Any thread; reads only atomics and the parameters.
  void SetDelayFromSync(int32_t tap);
  // The block's length step of a tap: half the synced cycle (at most 10 s) while sync is
  // on and gives at least 2 samples, else Delay x rate (below 2: 1); sets the lines
  // (SetTapLength) and publishes the synced total for SetDelayFromSync. Returns the
  // length. Audio thread; no allocation.
  int32_t UpdateTapLength(int32_t tap);

  // The host tempo in beats per minute (the outermost plug-in's transport): negative
  // before any transport was seen.
  double GetHostTempo() const {
    const ZAudioPlugin* top = this;
    while (top->GetParent()) top = top->GetParent();
    return top->Transport().tempo;
  }
  // True when the last block (or piece of one) repeated the plan of the block before: no
  // input of the bookkeeping had changed, so it ran the kernels straight away.
  bool LastBlockRepeated() const { return lastRepeated_; }
  bool HasModulationFlag() const { return (GetPluginFlags() & kModulationFlag) != 0; }

  ZParameterSelector DelayMode;
  ZParameterSelector FilterMode;
  ZParameterVolumeGain Dry;
  ZParameterFrequencyLowOff MinFrequency;
  ZParameterFrequencyHighOff MaxFrequency;
  ZParameterPercent Resonance;
  ZParameterPercent Saturation;
  ZTap Taps[kTaps];
  ZTempoSync TapSync[kTaps];
  ZProcessState ProcessState;

  // The lines' growth a block asked for, on the tree's set-up queue.
  ZEventT<ZPluginRequest>& ReserveRequest() { return reserveRequest_; }

private:
  // What the bookkeeping decided for one tap: its kernel (null when none runs) and the
  // kernel's level arguments.
  struct TapCall {
    ZDelayTapKernel kernel = nullptr;
    double pan = 0.0, panStep = 0.0, gain = 0.0, gainStep = 0.0, feedback = 0.0, feedbackStep = 0.0;
  };
  // One step of a block's audio pass: a tap's kernel, or (without one) the dry signal.
  struct Step {
    TapCall call;
    int32_t tap = 0;
    bool readsOutputs = false;  // a serial second tap: the dry signal plus the first tap's echoes
    bool ontoDry = false;       // the echo is added to the taps' input (the dry signal folded in)
  };
  // What the bookkeeping decided for a block: everything the audio passes need.
  struct BlockPlan {
    Step steps[kTaps + 1];
    int32_t stepCount = 0;
    bool ready = false;      // lines and buffers sized for the block, samples to process
    bool filtered = false;   // the input band-pass feeds the taps
    bool dryFirst = false;   // the dry signal is written before the taps (not folded into a kernel)
    bool inPlace = false;    // the taps may read host buffers they write
    double dryStart = 0.0, dryStep = 0.0;
    double saturation = 0.0, saturationStep = 0.0;
  };
  // The inputs of the bookkeeping as bits: two taps' parameters, the globals and the state's
  // change count.
  static constexpr int32_t kGlobalInputs = 7;
  static constexpr int32_t kTapInputs = 12;
  static constexpr int32_t kBlockInputs = kGlobalInputs + kTaps * kTapInputs;

  // Per-channel tap-input buffers for the block size the plug-in is prepared for (the
  // modulated processor's scratch channels too), and with ModulationFlag its value buffers.
  void PrepareTapInputs();
  // The modulated processor's parts (ZDelayModulatedProcess.cpp).
  struct ModulatedValues;
  void PrepareModulatedValues(ModulatedValues& values, ZModulationVoice* voice, int32_t total);
  void RunModulated(const ModulatedValues& values, ZModulationVoice* voice, ZProcessState& state, float** inputs,
                    float** outputs, int32_t first, int32_t count, int32_t total);
  struct ModulatedTap;
  bool PrepareModulatedTap(const ModulatedValues& values, ZProcessState& state, int32_t t, ModulatedTap& tap);
  void RunModulatedTap(const ModulatedValues& values, const ModulatedTap& tap, ZProcessState& state,
                       float* const* inputs, float** outputs, const float* const* bases, int32_t start,
                       int32_t step);
  void ProcessChunk(float** inputs, float** outputs, int32_t count);
  // A block longer than the tap-input buffers, in pieces.
  [[gnu::noinline]] void ProcessChunks(float** inputs, float** outputs, int32_t count);
  // The bookkeeping of a block, its audio passes, and the plan kept when it changed nothing.
  [[gnu::noinline]] void PlanAndRun(float** inputs, float** outputs, int32_t count);
  // Tap t's bookkeeping for a block: length, ramps, freeze and silence control, selection;
  // fills `call`. True when it changed nothing (no ramp, no freeze or silence step).
  bool PlanTap(int32_t t, int32_t count, bool saturated, bool ready, TapCall& call);
  // The audio passes of a planned block: the taps' input, the dry signal and the kernels.
  void RunPlan(const BlockPlan& plan, float** inputs, float** outputs, int32_t count);
  // The taps' input when it is not the host's: band-passed, or copied where outputs overlap
  // inputs. Returns the tap-input buffers.
  [[gnu::noinline]] float* const* TakeTapInput(const BlockPlan& plan, float** inputs, int32_t count);
  // The dry signal at the plan's gain ramp into the outputs.
  [[gnu::noinline]] void WriteDry(const BlockPlan& plan, float** inputs, float** outputs, int32_t count);
  // Calls f(slot, bits) for every input of the bookkeeping (the taps' only while on).
  template <class F>
  [[gnu::always_inline]] inline void ForEachBlockInput(F&& f) const;
  void OnSetDelayBySync(const ZParameterEvent& event);
  void OnReserveRequest(const ZPluginRequest& request);
  // Tap t is short of line memory for its settings: reserved at once off the audio
  // thread; inside a host block storage the GUI side grew is put in place, or asked for.
  // True when the tap may run now.
  [[gnu::noinline]] bool ReserveTap(int32_t t, bool shuffled);
  // The block's side of GrowLines: the growth handed over replaces the lines' storage,
  // and what they gave up waits for the GUI side. True when a growth fitted. Audio thread.
  bool TakeGrownLines();
  // Frees what was handed over and not taken, and what the lines gave up. Off the audio
  // thread while no block runs, or on the GUI side for the replaced part alone.
  void FreeGrownLines();
  // The synced length in samples (half the cycle, at most 10 s) or 0 when the tap's sync
  // gives none at this tempo.
  int32_t SyncedTapLength(int32_t tap, double tempo) const;
  ZValueParameter* ModulatedParameter(int32_t i);

  // Per tap: the total line length the audio thread last set from the sync block (0 when
  // the length came from Delay), and the tempo it used.
  std::atomic<int32_t> syncedTotal_[kTaps] = {};
  std::atomic<double> publishedTempo_{-1.0};
  // Posted to the tree's set-up queue by a block that found a tap short of memory; asked
  // once until the request ran (or the next set-up).
  ZEventT<ZPluginRequest> reserveRequest_;
  std::atomic<bool> reserveAsked_{false};
  // The reserve kind each tap asked for, the growth handed to the blocks and not taken
  // yet, and the one a block took, holding what the lines gave up.
  std::atomic<uint8_t> askedReserve_[kTaps] = {};
  std::atomic<ZProcessState::Growth*> offeredLines_{nullptr};
  std::atomic<ZProcessState::Growth*> replacedLines_{nullptr};
  ZModulationStatus modulationStatus_[kModulatedParameters];
  // The taps' input when it is filtered, or a copy when outputs overwrite the inputs.
  std::vector<float> tapInputData_;
  std::vector<float*> tapInputs_;
  int32_t tapInputCapacity_ = 0;
  // Channel lists of one piece of an over-long block.
  std::vector<float*> pieceInputs_;
  std::vector<float*> pieceOutputs_;
  int32_t lastTapKernel_[kTaps] = {-1, -1};
  // The plan of the last block whose bookkeeping changed nothing, and that block's inputs:
  // while they stay the same the next block runs the plan again.
  BlockPlan plan_;
  uint64_t planInputs_[kBlockInputs] = {};
  bool planValid_ = false;
  bool lastRepeated_ = false;
  // Per tap: the table index selected last and its kernel, so that an unchanged selection
  // costs one compare.
  int32_t selectedIndex_[kTaps] = {-1, -1};
  ZDelayTapKernel selectedKernel_[kTaps] = {};
  // Per tap: the Delay (seconds) and rate UpdateTapLength last turned into a length, and
  // that length.
  struct LengthMemo {
    double seconds = std::numeric_limits<double>::quiet_NaN();
    double rate = 0.0;
    int32_t length = 1;
  };
  LengthMemo lengthMemo_[kTaps];
  // The modulated processor's per-sample value buffers (ModulationFlag only), each holding
  // tapInputCapacity_ values: three of doubles, then nine of floats, in parameter order.
  static constexpr int32_t kDoubleCurves = 3;
  static constexpr int32_t kFloatCurves = kModulatedParameters - 1 - kDoubleCurves;
  std::vector<double> curveDoubles_;
  std::vector<float> curveFloats_;
  int32_t curveCapacity_ = 0;
  ZTapKernelHook kernelHook_ = nullptr;
  void* kernelHookUser_ = nullptr;
};

// The catalogue constructor of "Delay": a new ZDelay marked as a hosted module.
ZAudioPlugin* CreateDelayModule(const ZCreationContext& context);
