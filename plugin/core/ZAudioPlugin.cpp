#include "plugin/core/ZAudioPlugin.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/file/ZFile.h"
#include "library/io/module/ZModule.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZModulationVoice.h"
#include "library/platform/ZRealTimeGuard.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "plugin/core/ZFilteringOversampler.h"
#include "plugin/core/ZParameterLock.h"
#include "plugin/core/ZParameterNameLookup.h"
#include "plugin/core/ZPluginConfiguration.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/midi/ZArp.h"
#include "plugin/midi/ZMIDIController.h"
#include "plugin/midi/ZMIDINoteController.h"
#include "plugin/modulation/ZLFO.h"
#include "plugin/modulation/ZLFOSourceList.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/editor/ZEditorDialogs.h"
#include "plugin/editor/ZPluginEditorWindow.h"
#include "plugin/parameters/ZValue.h"
#include "plugin/parameters/ZValueParameter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

const char* const kOversamplingOptions[ZAudioPlugin::kOversamplingChoices] = {
    "1x", "2x", "3x", "4x", "5x", "6x", "7x", "8x", "16x", "32x", "64x", "128x", "256x", "512x", "1024x"};
constexpr int32_t kFactors[ZAudioPlugin::kOversamplingChoices] = {1,  2,  3,   4,   5,   6,   7,   8,
                                                                  16, 32, 64, 128, 256, 512, 1024};

// Per channel mode: the channels the plug-in's code handles, the bus width, mid/side.
struct ChannelMode {
  int32_t channels;
  int32_t busWidth;
  bool midSide;
};
constexpr ChannelMode kModes[ZAudioPlugin::kModeCount] = {
    {2, 2, false}, {1, 2, false}, {1, 2, false}, {1, 2, true}, {1, 2, true},   {2, 2, true},  {2, 2, false},
    {1, 2, false}, {1, 2, false}, {1, 2, true},  {1, 2, true}, {8, 8, false}, {64, 64, false}};

// The limiter's envelope falls with this time constant (seconds) once the peak passed.
constexpr double kLimiterReleaseSeconds = 0.01;

template <class Line>
void SizeLines(std::vector<Line>& lines, int32_t count, int32_t length) {
  lines.resize(size_t(std::max(count, 0)));
  for (Line& line : lines) line.SetLength(length);
}

template <class Line>
void ZeroLines(std::vector<Line>& lines) {
  for (Line& line : lines) line.Zero();
}

// A damaged configuration file must not stop the plug-in; its switches keep their
// defaults and the user hears of it once.
void ReportUnreadableConfiguration(const ZString& path, const ZString& message) {
  ZReport(Format("The plug-in configuration file \"{0}\" could not be read; its settings are ignored.\n\n{1}")
              .Arg(path)
              .Arg(message)
              .GetResult());
}

} // namespace

ZAudioPlugin::ZAudioPlugin(const ZString& id) : ZAudioPluginBase(id) {
  lfoSources_ = std::make_unique<ZLFOSourceList>(*this);
  modulationVoice_ = std::make_unique<ZModulationVoice>();
  // A new plug-in sleeps until its first block with a signal.
  SetAsleep(true);
  oversamplingNormal_.Value().SetOptions(kOversamplingOptions, kOversamplingChoices);
  oversamplingNormal_.Init(this, ZString("Oversampling (normal)"), ZString("~"), ZString(), 0);
  oversamplingOffline_.Value().SetOptions(kOversamplingOptions, kOversamplingChoices);
  oversamplingOffline_.Init(this, ZString("Oversampling (offline)"), ZString("~"), ZString(), 0);
  highQuality_.Init(this, ZString("HQ oversampling"), ZString("~"), ZString(), false, 0, false);
  bypass_.Init(this, ZString("Bypass"), ZString("~"), ZString(), false, 0, false);
  for (ZParameterBase* option : {static_cast<ZParameterBase*>(&oversamplingNormal_),
                                 static_cast<ZParameterBase*>(&oversamplingOffline_),
                                 static_cast<ZParameterBase*>(&highQuality_)})
    option->SetFlag(ZParameterBase::kHostExposed, false);
  // The option parameters enter the table through AddPluginParameters, as the options say.
  for (ZParameterBase* option : {static_cast<ZParameterBase*>(&oversamplingNormal_),
                                 static_cast<ZParameterBase*>(&oversamplingOffline_),
                                 static_cast<ZParameterBase*>(&highQuality_), static_cast<ZParameterBase*>(&bypass_)})
    option->SetFlag(ZParameterBase::kTable, false);

  // The deferred change runs on the GUI thread after an edit or SetOversamplingFactor,
  // where a set-up may wait for the locks.
  oversamplingNormal_.DeferredChangeEvent().Subscribe(this, &ZAudioPlugin::OnOversamplingChanged);
  highQuality_.DeferredChangeEvent().Subscribe(this, &ZAudioPlugin::OnOversamplingChanged);
  oversamplingOffline_.DeferredChangeEvent().Subscribe(this, &ZAudioPlugin::OnOfflineOversamplingChanged);
  latencyChange_.Subscribe(this, &ZAudioPlugin::OnLatencyChange);
  blockSize_.Subscribe(this, &ZAudioPlugin::OnBlockSize);
  reportRequest_.Subscribe(this, &ZAudioPlugin::OnReportRequest);
  rateNoticeRequest_.Subscribe(this, &ZAudioPlugin::OnRateNoticeRequest);
  // Pumped until the plug-in turns out to be a module (SetParent).
  ZGUIEventPump::AddSetupQueue(&setupQueue_);

  ReadProcessFlagsOnce();
}

// The table's entries are subscribed to the option parameters, which go before the base.
ZAudioPlugin::~ZAudioPlugin() {
  ZGUIEventPump::RemoveSetupQueue(&setupQueue_);
  DestroyModulators();
  DestroyMIDIStructures();
  ClearParameters();
}

void ZAudioPlugin::CreateModulators() {
  if (!lfos_.empty()) return;
  lfos_.reserve(size_t(modulatorCount_));
  for (int32_t i = 0; i < modulatorCount_; ++i) {
    lfos_.push_back(std::make_unique<ZLFO>(this));
    ZLFO& lfo = *lfos_.back();
    sources_[kModulators].Append(&lfo);
    MIDIProcessor().AddChild(&lfo);
    lfo.Index = i;
    if (i >= secondModulatorCount_) lfo.ParameterOrderBase = ZLFO::kLateOrderBase;
    lfo.SetupParameterBlocks();
    lfo.Enabled.ImmediateChangeEvent().SubscribeOnce(this, &ZAudioPlugin::OnModulatorEnabledChange);
  }
}

void ZAudioPlugin::DestroyModulators() {
  for (auto& lfo : lfos_) {
    MIDIProcessor().RemoveChild(lfo.get());
    SourceList& list = sources_[kModulators];
    for (int32_t i = list.Count() - 1; i >= 0; --i) {
      if (list[i] == static_cast<ZModulationStructure*>(lfo.get())) list.RemoveAt(i);
    }
  }
  lfos_.clear();
}

void ZAudioPlugin::ReadProcessFlagsOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    ZXMLNode root{ZString(ZPluginConfiguration::kRootName)};
    if (LoadPluginConfiguration(root)) ZPluginProcessFlags::Get().ReadFrom(root);
  });
}

void ZAudioPlugin::ReloadProcessFlags() {
  ZPluginProcessFlags::Get().ResetConfiguration();
  ZXMLNode root{ZString(ZPluginConfiguration::kRootName)};
  if (LoadPluginConfiguration(root)) ZPluginProcessFlags::Get().ReadFrom(root);
}

bool ZAudioPlugin::LoadPluginConfiguration(ZXMLNode& root) {
  root.SetName(ZString(ZPluginConfiguration::kRootName));
  ZString path;
  try {
    path = ZPluginConfiguration().GetPluginConfigurationPath();
    // Most users have none: a missing file is the normal case and says nothing.
    if (!ZFile::IsFile(path)) return false;
    // A failed read leaves the tree as it was.
    root.LoadFromFile(path);
    root.SetName(ZString(ZPluginConfiguration::kRootName));
    return true;
  } catch (const ZException& e) {
    ReportUnreadableConfiguration(path, e.GetMessage());
  } catch (const std::exception& e) {
    ReportUnreadableConfiguration(path, ZString(e.what()));
  }
  return false;
}

std::unique_ptr<ZPluginOversampler> ZAudioPlugin::MakeOversampler() {
  return std::make_unique<ZFilteringOversampler>();
}

void ZAudioPlugin::PrepareParameters() {
  ZGUIEventPump::ExpectWindowLock("ZAudioPlugin::PrepareParameters");
  // Targets looked up while the table is built warn once its lock is released.
  ZParameterNameWarnings warnings;
  SetupParameters();
  SetupStructures();
  if (!(capabilities_ & kNoStructures)) {
    const bool held = IsRebuildHeld();
    SetRebuildHold(true);
    try {
      ZAudioPluginBase::PrepareParameters();
      StructuresPrepared();
    } catch (...) {
      SetRebuildHold(held);
      throw;
    }
    SetRebuildHold(held);
    if (!held) InitializeParameters(true);
  }
  UpdateMaxBlockSize();
  if (!parent_) UndoSuppressCounter().store(0, std::memory_order_release);
  // Also for a plug-in without structures, which built no table above.
  OpenDeferredRequests();
  initialized_ = true;
}

void ZAudioPlugin::DestroyParameters() {
  ZGUIEventPump::ExpectWindowLock("ZAudioPlugin::DestroyParameters");
  CloseDeferredRequests();
  // Set-up work of the tree not done yet never meets it half gone.
  if (!parent_) setupQueue_.Clear();
  ResetArpeggiator();
  ZAudioPluginBase::DestroyParameters();
  DestroyPluginWindow();
  if (parent_) parent_->RemoveModuleTarget(this);
}

void ZAudioPlugin::DestroyPluginWindow() {
  // A closing editor's buttons are no longer touched by undo.
  SetUndoControls(nullptr, nullptr);
  ZGuardVoid("ZAudioPlugin::DestroyPluginWindow", [&] {
    ZScopedLock hold(CaptureLock());
    DestroyEditorContents();
    if (ZPluginEditorWindow* w = editorWindow_) {
      editorWindow_ = nullptr;
      delete w;
      ZEditorDialogs::EditorDestroyed();
    }
  });
}

void ZAudioPlugin::RebuildStructure() {
  const ZAudioPlugin* top = this;
  while (top->parent_) top = top->parent_;
  if (!top->initialized_) return;
  Setup();
  SetupGUIRequest().ExecutePendingEvent();
  if (ZAudioPluginInterface* host = GetHostInterface()) host->SetChangedMark(2);
  // Without a host adapter the parameters' fifth events tell whoever listens.
  SendAllAutomation();
  ZScopedLock hold(TableLock());
  ZPluginParameterTable& table = ParameterTable();
  for (int32_t i = 0; i < table.Count(); ++i) table.EntryAt(i)->SetLastValue(table.ParameterAt(i)->GetAutomationValue());
}

void ZAudioPlugin::ParameterValueChanged(int32_t index, double value) {
  ZAudioPluginBase::ParameterValueChanged(index, value);
  OnParameterTouchBegin(index, value);
}

void ZAudioPlugin::OnParameterTouchBegin(int32_t index, double value) {
  parameterTouch_.ExecuteImmediately({index, value});
}

bool ZAudioPlugin::StoreParameterGroup(ZParameterBase* parameter, const ZXMLStoreContext& context) {
  return ZParameterGroup::StorePanel(parameter, context);
}

void ZAudioPlugin::Setup_Locked() {
  const double rate = GetSampleRate();
  if ((capabilities_ & kDefaultOversamplingByRate) && !HasState(kDefaultOversamplingDone)) {
    SetState(kDefaultOversamplingDone, true);
    const int32_t index = rate > 80000.0 ? 1 : 0;
    for (ZParameterSelector* selector : {&oversamplingNormal_, &oversamplingOffline_}) {
      if (selector->Value().Get() == index) continue;
      selector->Value().Set(index);
      selector->Changed(false, true, true);
    }
  }
  UpdateOversampling();

  oversampledRate_ = modulationRate_ = double(factor_) * rate;
  SetControllerDelay(int32_t(modulationRate_ * 0.02));
  transport_ = ZPlaybackInfo();
  transport_.tempo = 120.0;
  transport_.position = 0.0;
  transport_.barStart = 0.0;
  transport_.samplePosition = 0;
  previousPosition_ = -1.0;
  lastBlockLength_ = 0;
  SetNotYetProcessed(true);

  SetupChannels();
  if (!parent_) GetSharedContext().midSide.store(kModes[effectiveMode_].midSide, std::memory_order_release);
  // Configured here, so that no block has to allocate; modulators join later.
  SetupOversampler(true);
  SetupSafetyLimiter();

  // Queued events were timed for the old rate and factor; receivers forget held notes.
  ResetMIDI();
  RequestMIDIQueueClear();
  SetImmediateEvents(0);
  // The scheduling reads the event options from the base.
  SetSampleAccurateEvents(optionSampleAccurateEvents);
  SetMIDIThru(optionMIDIThru);
  ResetProcessing();
  ParametersChanged();
  ClearParametersChanged();

  SetupLatencyLines();
  // A set-up starts afresh: lines whose length stayed would replay what came in before it
  // (a host's reset would hear the last blocks again through the bypass, or through a dry
  // block's pass line, which the blocks clear at their next call).
  ZeroLines(passThroughLines_);
  ZeroLines(unprocessedLines_);
  ZeroLines(dryLines_);
  passLine_.Forget();
  // Nor does a bypass crossfade go on from what came before, however far it had got (the
  // blocks after a reset would depend on how many ran before it): the switch holds from the
  // first block. A plug-in that has processed nothing yet keeps its fade-in from the dry
  // signal (and a switch set before its first block fades as it did).
  if (bypassFadeRan_) {
    bypassSeen_ = bypass_.IsOn();
    bypassFade_ = 1.0f;
  }
  SizeBlockBuffers();
  SizeGainCurves();
  passStride_.store(GetChannelStride(), std::memory_order_release);
  passInBuses_.store(GetInputCount(), std::memory_order_release);
  passOutBuses_.store(GetOutputCount(), std::memory_order_release);
  passChannels_.store(std::max(hostChannelsPerBus_, processedChannels_), std::memory_order_release);
  if ((capabilities_ & kSleepAsModule) || !parent_) UpdateSleepOption();
  sleepCountdown_ = kAsleepMark;
  sleepTailAsked_ = true;

  SetupMIDI();
  ZMultiParameter::CheckTimedWork(*this);
  for (const auto& multi : multiParameters_) multi->ResetRuntime();
  SetState(kSetupPending | kLayoutPending, false);
  UpdateMaxBlockSize();
  SetupModulators();
  ZAudioPluginBase::Setup_Locked();
  ParametersChangedIfFlagged();
}

void ZAudioPlugin::SetupChannels() {
  hostChannelsPerBus_ = std::clamp(hostChannelsPerBus_, 1, maxChannelsPerBus_);
  const int32_t host = hostChannelsPerBus_;
  int32_t mode = channelMode_;
  // The multichannel modes need buses wider than stereo.
  if (mode >= kModeSurround && maxChannelsPerBus_ < 3) mode = kModeLeftRight;
  effectiveMode_ = mode;
  int32_t channels = kModes[mode].channels;
  int32_t processed = std::min(kModes[mode].busWidth, host);
  if (mode >= kModeSurround) {
    if (parent_) {
      channels = processed = host;
    } else {
      channels = mode == kModeAmbisonics ? surround_.GetAmbisonicChannelCount() : 8;
      processed = std::min(channels, host);
    }
  }
  if (!parent_) SetChannelStride(std::max(2, host));

  enabledChannels_ = processed;
  if (mode >= kModeSurround) {
    workingEnables_.Assign(surround_.enables);
    // Channels without a setting count as on.
    for (int32_t i = workingEnables_.Count(); i < processed; ++i) workingEnables_.Append(1);
    int32_t enabled = 0;
    for (int32_t i = 0; i < processed; ++i) enabled += workingEnables_[i] != 0;
    if (enabled == 0) {
      workingEnables_[0] = 1;
      enabled = 1;
    }
    enabledChannels_ = enabled;
    channels = std::min(channels, enabled);
  }
  modeChannels_ = channels;
  processedChannels_ = processed;
  SetChannelCount(channels);
}

void ZAudioPlugin::SetupSafetyLimiter() {
  limiterEnabled_ = optionLimiter;
  limiterMix0_ = 1.0;
  limiterMix1_ = 0.0;
  limiterAttack_ = 0.0;
  limiterReleaseMultiplier_ = 0.0;
  const double rate = GetSampleRate();
  limiterRelease_ = std::fabs(rate * kLimiterReleaseSeconds) < 1e-10 ? 0.0 : std::exp(-1.0 / (rate * kLimiterReleaseSeconds));
  // The limiter runs over the processed channels, which may outnumber the plug-in's own.
  limiterStates_.SetCount(std::max(GetChannelCount(), processedChannels_));
  for (LimiterState& state : limiterStates_) state = LimiterState();
}

void ZAudioPlugin::SetupLatencyLines() {
  int32_t own = 0;
  const int32_t total = ComputeTotalLatency(own);
  linesOwnLatency_ = own;
  linesTotalLatency_ = total;
  const int32_t b = std::min(GetInputCount(), GetOutputCount());
  const int32_t wide = std::max(GetInputCount(), GetOutputCount());
  const int32_t m = processedChannels_;
  SizeLines(passThroughLines_, total != 0 ? (hostChannelsPerBus_ - m) * b : 0, total);

  int32_t unprocessed = 0;
  if (GetInputCount() > 0 && own != 0) {
    if (modeChannels_ <= 1) unprocessed = 1;
    else if (effectiveMode_ > 10 && enabledChannels_ != m) unprocessed = m * wide;
  }
  SizeLines(unprocessedLines_, unprocessed, own);

  differenceLines_.resize(optionAuditionDifference && own != 0 ? size_t(m) * size_t(std::max(wide, 0)) : 0);
  for (ZRingBuffer& ring : differenceLines_) {
    ring.SetSize(own);
    ring.Zero();
  }
  SizeLines(dryLines_, total > 0 ? m * b : 0, total);
  // The dry pass's line: the channels a pass gives out on every bus with an output, as long
  // as the latest a pass may read a block plus one block. A top-level plug-in passes as late
  // as its host was told, which may still be the latency before this set-up.
  const int32_t passed = std::min(std::max(hostChannelsPerBus_, processedChannels_), GetChannelStride());
  const int32_t delay = std::max(parent_ || optionEnableLatencyReporting ? total : 0, 0);
  passDelay_.store(delay, std::memory_order_relaxed);
  int32_t longest = std::max(total, 0);
  if (!parent_)
    if (ZAudioPluginInterface* host = GetHostInterface()) longest = std::max(longest, host->GetLatency());
  passLine_.Reserve(b * passed, longest > 0 ? longest + std::max(preparedRequest_, 1) : 0);
  // The input measurement waits for the plug-in's whole latency, reported or not.
  agcEnabled_ = optionAGC;
  if (agcEnabled_) {
    loudness_.DelayLength = total;
    loudness_.Setup(m, GetSampleRate());
  }
}

void ZAudioPlugin::SetParametersChanged() {
  {
    ZScopedLock processing(ProcessingLock());
    ZScopedLock parameters(ParameterLock());
    UpdateLatency();
  }
  RequestInterpolationReset();
}

void ZAudioPlugin::ProcessBasicPlugin(float**, float**, int32_t) {}

void ZAudioPlugin::CreateParameters() {
  ZAudioPluginBase::CreateParameters();
  AddPluginParameters();
}

void ZAudioPlugin::SetupParameters() {
  SetState(kModule, parent_ != nullptr);
  // The module object carries the product's name (its data paths and dialogs use it).
  if (!parent_)
    if (ZAudioPluginInterface* host = GetHostInterface())
      if (ZModule* module = host->GetModule()) module->SetDisplayName(GetPluginName());
  bypass_.SetFlag(ZParameterBase::kHostExposed, false);
  if (maxChannelsPerBus_ <= 2) SetCapability(kSurround, false);
  else if (ZPluginProcessFlags::Get().ambisonics.load(std::memory_order_relaxed) != 0) maxChannelsPerBus_ = 64;
  if (!(capabilities_ & kNoStructures) && !parent_ && configuredMultiparameterCount_ > 0)
    multiparameterCount_ = configuredMultiparameterCount_;
}

void ZAudioPlugin::SetupStructures() {
  surround_.Resize(maxChannelsPerBus_);
  workingEnables_.Assign(surround_.enables);
  if (capabilities_ & kNoStructures) {
    if (parent_ && !(parent_->capabilities_ & kModulation)) SetCapability(kModulation, false);
    return;
  }
  // A plug-in built from a definition makes the modulators it asks for ("mod", none when
  // absent); a count beyond any product's is taken as damaged and limited.
  if (ZPluginDefinition* definition = GetPluginDefinition()) {
    SetModulatorCount(std::min(definition->GetRootInt("mod", 0), kMaxModulators));
  }
  // A hosted module has no multiparameters, modulators or controllers of its own (its
  // host's drive it); the counts its constructor set serve it as a top-level plug-in.
  if (pluginFlags_ & kHostedModuleFlag) {
    multiparameterCount_ = 0;
    modulatorCount_ = 0;
    controllerCount_ = 0;
  }
  // The multiparameter lists, modulators, controllers and arpeggiator are made here once
  // they exist; their counts already decide the flags.
  SetState(kManyMultiparameters, multiparameterCount_ > 15);
  SetState(kVeryManyMultiparameters, multiparameterCount_ > 31);
  SetState(kHasModulators, modulatorCount_ > 0);
  if (GetInputCount() == 1 && modulatorCount_ >= 1 && (capabilities_ & kSideChain) && parent_) {
    SetInputCount(2);
    SetState(kSideChainAdded, true);
  }
  constexpr uint32_t kLockBits = kParameterLockList | kParameterLockStore;
  if ((capabilities_ & kLockBits) == kLockBits && !parameterLock_) {
    parameterLock_ = std::make_unique<ZParameterLock>(*this);
    parameterLock_->SetListLoadedHandler([this] { ParameterLockListLoaded(); });
    // Its links are re-bound after every table rebuild like every other list's.
    ModulationSources(kLockList).Append(parameterLock_.get());
  }
  while (int32_t(multiParameters_.size()) < multiparameterCount_) {
    multiParameters_.push_back(std::make_unique<ZMultiParameter>(this, int32_t(multiParameters_.size())));
    ModulationSources(kMultiparameterLists).Append(multiParameters_.back().get());
  }
  CreateModulators();
  CreateMIDIStructures();
}

void ZAudioPlugin::UpdateSleepOption() {
  const bool requested = (capabilities_ & kCanSleep) != 0;
  SetState(kSleepEffective, requested);
  if (!requested) SetAsleep(false);
}

// Functions marked hot in this file are on the path of every compact state save and load:
// the linker keeps them together with it (see CustomPluginStore.cpp).
[[gnu::hot]] void ZAudioPlugin::SetBypass(bool on) {
  if (bypass_.IsOn() == on) return;
  bypass_.SetOn(on);
  bypass_.NotifyChanged();
  bypass_.PostChange();
}

void ZAudioPlugin::UpdateOversampling() {
  const int32_t normal = std::clamp(oversamplingNormal_.Value().Get(), 0, kOversamplingChoices - 1);
  const int32_t offline = std::clamp(std::max(normal, oversamplingOffline_.Value().Get()), 0, kOversamplingChoices - 1);
  NoteLevelSizing();
  factor_ = kFactors[IsOffline() ? offline : normal];
}

void ZAudioPlugin::NoteLevelSizing() {
  const int32_t normal = std::clamp(oversamplingNormal_.Value().Get(), 0, kOversamplingChoices - 1);
  const int32_t offline = std::clamp(std::max(normal, oversamplingOffline_.Value().Get()), 0, kOversamplingChoices - 1);
  if (kFactors[offline] == kFactors[normal]) return;
  // At once too: a level change meanwhile sets up rather than keeping a wrong factor.
  ZAudioPlugin& top = TopLevel();
  top.levelSizing_.store(true, std::memory_order_release);
  top.levelSized_.store(true, std::memory_order_release);
}

void ZAudioPlugin::AdjustChannelCount(int32_t& count) { count = std::max(count, minChannelCount_); }

void ZAudioPlugin::UpdateMaxBlockSize() {
  int32_t size = std::max(1, baseBlockLimit_);
  const int32_t channels = GetChannelCount();
  if (channels >= 32) size = std::min(size, 128);
  else if (channels >= 16) size = std::min(size, 256);
  else if (channels >= 8) size = std::min(size, 512);
  maxBlockSize_ = size;
}

void ZAudioPlugin::Setup() {
  if (GetSampleRate() < 1.0) return;
  const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kSetup);
  ZScopedLock processing(ProcessingLock());
  ZScopedLock parameters(ParameterLock());
  SetInSetup(true);
  // The tree's modules are set up inside: what their oversampling makes of the level.
  if (!parent_) levelSizing_.store(false, std::memory_order_release);
  try {
    Setup_Locked();
  } catch (...) {
    SetInSetup(false);
    throw;
  }
  if (!parent_) levelSized_.store(levelSizing_.load(std::memory_order_acquire), std::memory_order_release);
  SetInSetup(false);
}

void ZAudioPlugin::ParentChanged() {
  if (parent_) parent_->ParentChanged();
}

double ZAudioPlugin::GetOutputClipLevel() const { return (capabilities_ & kOutputClip) ? outputClipLevel_ : -1.0; }

void ZAudioPlugin::ParametersChangedIfFlagged() {
  if (!HaveParametersChanged()) return;
  ClearParametersChanged();
  ParametersChanged();
}

void ZAudioPlugin::ForwardToParent(float** channels, int32_t channelCount, int32_t count) {
  if (!parent_) return;
  ZLockable& lock = parent_->CaptureLock();
  if (!lock.Lock(false, true, false)) return;
  parent_->ForwardToParent(channels, channelCount, count);
  lock.Unlock(true);
}

int32_t ZAudioPlugin::ComputeTotalLatency(int32_t& own) {
  own = GetLatency();
  const int32_t factor = GetOversamplingFactor();
  if (factor < 2) return own / factor;
  SetupOversampler(false);
  return own / factor + oversampler_->GetLatency();
}

int32_t ZAudioPlugin::GetTotalLatency() {
  int32_t own = 0;
  return ComputeTotalLatency(own);
}

int32_t ZAudioPlugin::GetReportedLatency() { return optionEnableLatencyReporting ? GetTotalLatency() : 0; }

int32_t ZAudioPlugin::GetTotalTailLength() {
  const int32_t tail = GetTailLength();
  if (tail < 0) return -1;
  if (factor_ < 2) return tail;
  SetupOversampler(false);
  return (tail == 0 ? 0 : tail / factor_) + oversampler_->GetTailLength();
}

void ZAudioPlugin::UpdateLatency() {
  const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kLatencyRebuild);
  Setup();
  totalLatency_ = GetTotalLatency();
  ZAudioPluginInterface* host = GetHostInterface();
  if (host) host->ReportLatency(optionEnableLatencyReporting ? totalLatency_ : 0);
  LatencyUpdated();
  if (host) host->SetChangedMark(1);
  if (parent_) parent_->LatencyChangeEvent().ExecuteImmediately({nullptr, parent_, 1});
}

bool ZAudioPlugin::UpdateLatencyDeferred(bool lock, bool force) {
  if (lock && !CanUpdateLatency()) return false;
  const int32_t total = GetTotalLatency();
  const bool changed = total != totalLatency_;
  totalLatency_ = total;
  if (force || changed) {
    ZAudioPluginInterface* host = GetHostInterface();
    if (host) host->ReportLatency(optionEnableLatencyReporting ? total : 0);
    LatencyUpdated();
    if (host) host->SetChangedMark(1);
    if (parent_) parent_->LatencyChangeEvent().ExecuteImmediately({nullptr, parent_, 1});
  }
  // Lines already sized for this latency stay: taking the locks alone would pass blocks
  // dry (the audio thread only tries them).
  int32_t own = 0;
  if (lock && (ComputeTotalLatency(own) != linesTotalLatency_ || own != linesOwnLatency_)) {
    const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kLatencyRebuild);
    ZScopedLock processing(ProcessingLock());
    ZScopedLock parameters(ParameterLock());
    SetupLatencyLines();
  }
  return true;
}

[[gnu::hot]] void ZAudioPlugin::SetOversamplingFactor(int32_t factor) {
  int32_t index = 0;
  if (factor >= 2 && factor <= kFactors[kOversamplingChoices - 1]) {
    while (kFactors[index] < factor) ++index;
  }
  ZEnumValue& value = oversamplingNormal_.Value();
  value.GetStorage().SetChanged();
  if (value.Get() == index) {
    value.Clamp();
    return;
  }
  value.Set(index);
  oversamplingNormal_.Changed(true, false, true);
}

void ZAudioPlugin::SetupOversampler(bool configure) {
  if (factor_ < 2) {
    SetEventTiming(1, 0);
    return;
  }
  if (!oversampler_) oversampler_ = MakeOversampler();
  if (!configure) return;
  ZScopedLock hold(ParameterLock());
  oversampler_->Configure(GetSampleRate(), factor_, highQuality_.IsOn());
  SetEventTiming(factor_, oversampler_->GetLatency() * factor_ / 2);
  oversampler_->SetChannelCount(processedChannels_ * std::max(GetInputCount(), GetOutputCount()));
}

void ZAudioPlugin::ConfigureChild(ZAudioPlugin& child, bool setup) {
  // The child's block reads all of this: its set-up's locks, taken for the writes too (a
  // chained child's take the host's first).
  ZScopedLock processing(child.ProcessingLock());
  ZScopedLock parameters(child.ParameterLock());
  child.maxChannelsPerBus_ = std::min(child.maxChannelsPerBus_, maxChannelsPerBus_);
  child.SetChannelStride(GetChannelStride());
  const int32_t channels = std::max(GetChannelCount(), child.minChannelCount_);
  child.SetChannelCount(channels);
  child.hostChannelsPerBus_ = channels;
  child.processedChannels_ = channels;
  // A module inside an oversampled plug-in runs at the oversampled rate.
  child.SetSampleRate(modulationRate_);
  child.modulationRate_ = modulationRate_;
  child.SetOffline(IsOffline());
  if (setup) child.Setup();
}

void ZAudioPlugin::DisableModulationStructures() {
  controllerCount_ = 0;
  multiparameterCount_ = 0;
  SetCapability(kModulation, false);
}

namespace {

// The capability bits whose one place is the hosting word, with their hosting bits.
constexpr struct {
  uint32_t capability, hosting;
} kHostingCapabilities[] = {{ZAudioPlugin::kStoreLockTop, ZAudioPlugin::kStoreLockMark},
                            {ZAudioPlugin::kNoPhaseSyncStore, ZAudioPlugin::kHostNoPhaseSyncStore}};

} // namespace

uint32_t ZAudioPlugin::GetCapabilities() const {
  uint32_t bits = capabilities_;
  for (const auto& pair : kHostingCapabilities)
    if (hostingFlags_ & pair.hosting) bits |= pair.capability;
  return bits;
}

void ZAudioPlugin::SetCapability(uint32_t bits, bool on) {
  for (const auto& pair : kHostingCapabilities) {
    if (!(bits & pair.capability)) continue;
    SetHostingFlag(pair.hosting, on);
    bits &= ~pair.capability;
  }
  capabilities_ = on ? capabilities_ | bits : capabilities_ & ~bits;
}

void ZAudioPlugin::SetParent(ZAudioPlugin* parent) {
  parent_ = parent;
  SetState(kModule, parent != nullptr);
  // A module posts to its top's queue from now on; work it posted while it was being
  // made still runs from its own.
  if (parent && setupQueue_.Count() == 0) ZGUIEventPump::RemoveSetupQueue(&setupQueue_);
}

ZEventQueue& ZAudioPlugin::SetupQueue() { return TopLevel().setupQueue_; }

bool ZAudioPlugin::RunSetupQueue(int32_t rounds) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  ZEventQueue& queue = SetupQueue();
  for (int32_t round = 0; round < rounds; ++round) {
    if (queue.Count() == 0) return true;
    queue.ExecutePendingEvents();
  }
  return queue.Count() == 0;
}

void ZAudioPlugin::SetHostChannelsPerBus(int32_t channels) {
  hostChannelsPerBus_ = std::clamp(channels, 1, maxChannelsPerBus_);
}

void ZAudioPlugin::SetMaxChannelsPerBus(int32_t channels) {
  maxChannelsPerBus_ = std::clamp(channels, 1, 64);
  hostChannelsPerBus_ = std::min(hostChannelsPerBus_, maxChannelsPerBus_);
}

void ZAudioPlugin::OnOversamplingChanged(const ZParameterEvent&) {
  if (!IsOffline()) UpdateLatency();
}

void ZAudioPlugin::OnOfflineOversamplingChanged(const ZParameterEvent&) {
  // In real time nothing is set up now, but the next change of the level must be.
  if (!IsOffline()) NoteLevelSizing();
  if (IsOffline()) UpdateLatency();
}

void ZAudioPlugin::OnLatencyChange(const ZPluginRequest& request) {
  latencyCountdown_ = request.value != 0 ? int32_t(std::lround(GetSampleRate() * 0.25)) : 0;
}

void ZAudioPlugin::OnBlockSize(const ZPluginRequest&) { UpdateMaxBlockSize(); }

namespace {

// r limited to the meter's range becomes its shown and its stored value; the editor
// hears of it at its next tick (the shown-change mark: no event lock on the audio thread).
void ShowMeter(ZValueParameter& meter, double r) {
  ZValue& value = *static_cast<ZValue*>(meter.GetValue());
  r = std::clamp(r, value.GetMin(), value.GetMax());
  // A level that stands still repaints nothing.
  const bool moved = value.GetStorage().Get() != r;
  value.GetStorage().Write(r);
  ZValueStorage& stored = meter.GetProcessingStorage();
  if (stored.Get() != r) stored.Set(r);
  stored.SetChanged();
  if (moved) meter.MarkShownChange();
}

} // namespace

double ZAudioPlugin::MeterDecayOver(int32_t samples) {
  MeterDecayMemo& memo = meterDecayMemo_;
  const double factor = GetMeterDecayFactor();
  if (samples != memo.samples || factor != memo.factor) memo = {factor, samples, std::pow(factor, samples)};
  return memo.power;
}

void ZAudioPlugin::DecayMeterExponential(ZValueParameter& meter, double value, int32_t samples) {
  const double p = meter.GetProcessing();
  ShowMeter(meter, std::max(p * MeterDecayOver(samples), value));
}

void ZAudioPlugin::DecayMeterLinear(ZValueParameter& meter, double value, int32_t samples) {
  const double p = meter.GetProcessing();
  // Without a sample rate the fall is endless: the meter shows the new value.
  const double fall = samples > 0 ? double(samples) * GetMeterFallRate() : 0.0;
  ShowMeter(meter, std::max(p - fall, value));
}

void ZAudioPlugin::DecayMeterDecibel(ZValueParameter& meter, double value, int32_t samples) {
  const double p = meter.GetProcessing();
  const double b = std::exp(p * 0.11512925464970228);
  const double a = 1.0 - (1.0 - b) * MeterDecayOver(samples);
  ShowMeter(meter, std::log(std::max(std::min(a, value), 1e-10)) * 8.685889638065037);
}

bool ZAudioPlugin::IsZDrummer() const { return GetCreationId().Find(ZString("ZDrummer")) >= 0; }

bool ZAudioPlugin::HostIdEquals(const ZString& id) const {
  return parent_ != nullptr && CompareText(parent_->GetNameField(1), id) == 0;
}

void ZAudioPlugin::GenerateMIDIEvent(int32_t offset, const uint8_t* bytes) {
  if (ZAudioPluginInterface* host = GetHostInterface()) host->GenerateMIDIEvent(offset + subBlockStart_, bytes);
}
