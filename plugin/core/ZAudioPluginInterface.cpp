#include "plugin/core/ZAudioPluginInterface.h"

#include "library/core/module/ZWarningMessage.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/module/ZModule.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/kernels/ZVectorSafety.h"
#include "library/platform/ZClock.h"
#include "library/platform/ZDenormalGuard.h"
#include "library/platform/ZRealTimeGuard.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZAudioPluginBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>

namespace {

// A touch not refreshed for longer than this (ms) has been let go.
constexpr int64_t kTouchTimeout = 1000;

// Points the broken channels of prepared input lists (a sample above 100000, not a number
// or infinite) at `silence`, one vectorised pass a channel; a mono input feeding several
// channels is looked at once. The host's buffers are never written.
void SilenceBrokenChannels(float** ins, int32_t buses, int32_t stride, int32_t channels, int32_t length,
                           float* silence) {
  for (int32_t b = 0; b < buses; ++b) {
    float** bus = ins + size_t(b) * stride;
    for (int32_t c = 0; c < channels; ++c) {
      float* in = bus[c];
      if (in == silence || (c > 0 && in == bus[c - 1])) continue;
      if (PeakMagnitude(in, length) <= ZAudioPlugin::kBrokenInput) continue;
      for (int32_t k = c; k < channels && bus[k] == in; ++k) bus[k] = silence;
    }
  }
}

// A sample above 100000 in magnitude, not a number or infinite.
bool IsBrokenChannel(const float* samples, int32_t frames) {
  return !(PeakMagnitude(samples, frames) <= ZAudioPlugin::kBrokenInput);
}

} // namespace

void ZAudioPluginInterface::LinkPlugin(ZAudioPluginBase* plugin) {
  plugin_.store(plugin, std::memory_order_release);
  if (plugin) plugin->SetHostInterface(this);
}

void ZAudioPluginInterface::ReportLatency(int32_t samples) {
  latency_.store(samples, std::memory_order_release);
  if (samples != 0) latencyReported_.store(true, std::memory_order_release);
}

void ZAudioPluginInterface::TouchAutomation(int32_t index, ZParameterTouchEvent& event) {
  // The host knows nothing of the parameters it is not shown.
  ZAudioPluginBase* plugin = GetPlugin();
  if (plugin && (index < 0 || index >= plugin->GetHostParameterCount())) return;
  if (event.kind == ZParameterTouchEvent::kBegin) BeginTouch(index);
  else if (event.kind == ZParameterTouchEvent::kEnd) EndTouch(index);
}

void ZAudioPluginInterface::SendAutomation(int32_t index, double value) {
  ZGuardVoid("ZAudioPluginInterface::SendAutomation", [&] {
    ZAudioPluginBase* plugin = GetPlugin();
    if (!plugin || index < 0 || index >= plugin->GetHostParameterCount()) return;
    ZAutomationSuspend suspend(plugin->AutomationSuspendCounter());
    BeginTouch(index);
    SetParameterAutomated(index, value);
  });
}

void ZAudioPluginInterface::HostParameterChanged(int32_t offset, int32_t index, double value) {
  ZAudioPluginBase* plugin = GetPlugin();
  if (!plugin || std::isnan(value)) return;
  if (plugin->AutomationSuspendCounter().load() > 0) return;
  plugin->SetParameterFromHost(offset, index, std::clamp(value, 0.0, 1.0));
}

void ZAudioPluginInterface::BeginTouch(int32_t index) {
  ZScopedLock hold(touchLock_);
  const int64_t now = ZClock::Now();
  for (Touch& touch : touches_) {
    if (touch.index != index) continue;
    touch.time = now;
    return;
  }
  touches_.Append({index, now});
  BeginEdit(index);
}

void ZAudioPluginInterface::EndTouch(int32_t index) {
  ZScopedLock hold(touchLock_);
  for (int32_t i = 0; i < touches_.Count(); ++i) {
    if (touches_[i].index != index) continue;
    EndEdit(index);
    RemoveTouch(i);
    return;
  }
}

void ZAudioPluginInterface::EndAllTouches() {
  ZScopedLock hold(touchLock_);
  // By position: an EndEdit that calls back may add touches.
  for (int32_t i = 0; i < touches_.Count(); ++i) EndEdit(touches_[i].index);
  touches_.Forget();
  if (touches_.Capacity() > kTouchInline) touches_.SetCapacity(kTouchInline);
}

void ZAudioPluginInterface::EndExpiredTouches() {
  ZScopedLock hold(touchLock_);
  if (touches_.IsEmpty()) return;
  const int64_t now = ZClock::Now();
  for (int32_t i = 0; i < touches_.Count();) {
    if (now - touches_[i].time <= kTouchTimeout) {
      ++i;
      continue;
    }
    EndEdit(touches_[i].index);
    RemoveTouch(i);
  }
}

int32_t ZAudioPluginInterface::GetTouchCount() {
  ZScopedLock hold(touchLock_);
  return touches_.Count();
}

void ZAudioPluginInterface::RemoveTouch(int32_t position) {
  touches_.RemoveAt(position, false);
  // Storage never drops below the inline room.
  if (touches_.Capacity() > kTouchInline) touches_.SetCapacity(std::max(ZArrayStorage::ShrinkTarget(touches_.Count(), touches_.Capacity(), 2), kTouchInline));
}

std::atomic<bool> ZAudioPluginInterface::HostQuirkBitwig{false};

namespace {

// The message of whatever a settings operation threw.
ZString MessageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ZException& e) {
    return e.GetMessage();
  } catch (const std::exception& e) {
    return ZString(e.what());
  } catch (...) {
  }
  return ZString("Unknown exception.");
}

} // namespace

ZAudioPluginInterface::ZAudioPluginInterface() { levelRequest_.Subscribe(&levelLink_, &LevelLink::OnRequest); }

ZAudioPluginInterface::~ZAudioPluginInterface() {
  DestroyPlugin();
  // After the plug-in: the module's last release joins the message thread.
  ZModuleDecRef(module_);
}

void ZAudioPluginInterface::DestroyPlugin() {
  ZScopedLock hold(ZGUIEventPump::WindowLock());
  // No tick reaches an adapter being destroyed.
  if (ZWindows* gui = ZWindows::Get()) gui->GetTimer().tickEvent.RemoveSubscriber(&timerLink_);
  if (!owned_) return;
  // Its entry stands in the plug-in's set-up queue.
  levelRequest_.CancelPending();
  ZAudioPlugin* plugin = owned_;
  ZGuardVoid("ZAudioPluginInterface::~ZAudioPluginInterface", [&] { plugin->DestroyParameters(); });
  LinkPlugin(nullptr);
  owned_ = nullptr;
  delete plugin;
}

void ZAudioPluginInterface::AttachPlugin(ZAudioPlugin* plugin, const ZString& name, ZModule* module) {
  module_ = module;
  owned_ = plugin;
  name_ = name;
  if (!plugin) return;
  LinkPlugin(plugin);
  try {
    plugin->PrepareParameters();
  } catch (...) {
    ShowWarningMessage(MessageOf(std::current_exception()));
  }
  const int32_t channels = plugin->GetMaxChannelsPerBus();
  inputChannels_.store(channels);
  outputChannels_.store(channels);
  plugin->SetHostChannelsPerBus(channels);
  plugin->SetPreparedBlockSize(blockSize_);
  SizeChannelLists();
  // The interface's 100 ms work runs wherever the GUI runs, with or without an editor.
  if (ZWindows* gui = ZWindows::Get()) gui->GetTimer().tickEvent.Subscribe(&timerLink_, &TimerLink::OnTick);
}

void ZAudioPluginInterface::DetectHost() {
  static const ZString key("Bitwig");
  if (hostProduct_.GetLength() < key.GetLength()) return;
  if (CompareTextNoCase(hostProduct_, 0, key, 0, key.GetLength()) == 0)
    HostQuirkBitwig.store(true, std::memory_order_relaxed);
}

bool ZAudioPluginInterface::SetSampleRate(double rate) {
  if (!owned_ || !std::isfinite(rate) || rate < 0.0) return false;
  if (std::fabs(rate - owned_->GetSampleRate()) < 1e-10) return false;
  owned_->SetSampleRate(rate);
  return true;
}

bool ZAudioPluginInterface::SetChannelCounts(int32_t inputs, int32_t outputs) {
  inputs = std::max(inputs, 0);
  outputs = std::max(outputs, 0);
  const bool changed = inputs != inputChannels_.load() || outputs != outputChannels_.load();
  inputChannels_.store(inputs);
  outputChannels_.store(outputs);
  return changed;
}

bool ZAudioPluginInterface::SetOffline(bool offline) {
  if (!owned_ || owned_->IsOffline() == offline) return false;
  const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kSetup);
  ZScopedLock processing(owned_->ProcessingLock());
  owned_->SetOffline(offline);
  return true;
}

void ZAudioPluginInterface::ChangeOffline(bool offline) {
  if (SetOffline(offline)) ApplyChannelCounts(false);
}

void ZAudioPluginInterface::FollowProcessLevel(bool offline) {
  if (!owned_) return;
  levelWanted_.store(offline ? 1 : 0, std::memory_order_release);
  if (owned_->IsOffline() == offline) return;
  if (!owned_->ProcessLevelSizes()) {
    owned_->SetOffline(offline);
    return;
  }
  if (offline) {
    SetUpProcessLevel(true, false);
    return;
  }
  // Posted once until it ran; a refused post is the next call's to make.
  if (!levelPosted_.exchange(true, std::memory_order_acq_rel) &&
      !levelRequest_.TryExecuteLater(&owned_->SetupQueue(), {nullptr, 0}))
    levelPosted_.store(false, std::memory_order_release);
}

void ZAudioPluginInterface::OnLevelRequest() {
  levelPosted_.store(false, std::memory_order_release);
  // The level the host gives now: it may have gone offline again meanwhile.
  SetUpProcessLevel(levelWanted_.load(std::memory_order_acquire) != 0, true);
}

bool ZAudioPluginInterface::SetUpProcessLevel(bool offline, bool report) {
  if (!owned_ || owned_->IsOffline() == offline) return false;
  const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kSetup);
  if (!owned_->ProcessLevelSizes()) {
    owned_->SetOffline(offline);
    return true;
  }
  {
    ZScopedLock processing(owned_->ProcessingLock());
    owned_->SetOffline(offline);
  }
  ApplyLayout(false, report);
  return true;
}

void ZAudioPluginInterface::ApplyChannelCounts(bool onlyIfChanged) { ApplyLayout(onlyIfChanged, true); }

void ZAudioPluginInterface::ApplyLayout(bool onlyIfChanged, bool report) {
  if (!owned_) return;
  int32_t count = std::max(inputChannels_.load(), outputChannels_.load());
  owned_->AdjustChannelCount(count);
  count = std::clamp(count, 1, owned_->GetMaxChannelsPerBus());
  if (onlyIfChanged && count == owned_->GetHostChannelsPerBus()) return;
  const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kSetup);
  {
    // Blocks read the layout under the processing lock; the set-up takes it again.
    ZScopedLock processing(owned_->ProcessingLock());
    owned_->SetHostChannelsPerBus(count);
    owned_->Setup();
  }
  // Unreported, the GUI tick's check finds the latency changed and reports it.
  if (report) {
    owned_->UpdateLatencyDeferred(false, true);
    lastLatencySeen_.store(owned_->GetReportedLatency(), std::memory_order_relaxed);
  }
  SizeChannelLists();
  changedMark_.store(1, std::memory_order_relaxed);
}

void ZAudioPluginInterface::SetBlockSize(int32_t frames) {
  blockSize_ = std::max(frames, 1);
  if (!owned_) return;
  const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kSetup);
  owned_->SetPreparedBlockSize(blockSize_);
  owned_->Setup();
  SizeChannelLists();
}

void ZAudioPluginInterface::SizeChannelLists() {
  if (!owned_) return;
  // Blocks read the lists under the processing lock: a part of the host's set-up.
  const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kSetup);
  ZScopedLock processing(owned_->ProcessingLock());
  const size_t stride = size_t(owned_->GetChannelStride());
  inputList_.assign(size_t(owned_->GetInputCount()) * stride, nullptr);
  outputList_.assign(size_t(owned_->GetOutputCount()) * stride, nullptr);
  inputScratch_.assign(size_t(blockSize_), 0.0f);
  outputScratch_.assign(size_t(blockSize_), 0.0f);
}

float** ZAudioPluginInterface::PrepareChannelLists(float** list, int32_t hostChannels, int32_t buses, bool isInput,
                                                   int32_t offset) {
  std::vector<float*>& own = isInput ? inputList_ : outputList_;
  float* scratch = isInput ? inputScratch_.data() : outputScratch_.data();
  const int32_t stride = owned_->GetChannelStride();
  const int32_t n = std::min(owned_->GetHostChannelsPerBus(), stride);
  std::fill(own.begin(), own.end(), scratch);
  if (!list || hostChannels <= 0) return own.data();
  const int32_t given = std::min(hostChannels, n);
  for (int32_t b = 0; b < buses; ++b) {
    float** from = list + size_t(b) * stride;
    float** to = own.data() + size_t(b) * stride;
    // A bus whose first channel is missing reads silence and writes scratch throughout.
    if (!from[0]) continue;
    for (int32_t c = 0; c < given; ++c) to[c] = from[c] ? from[c] + offset : to[c - 1];
    // A mono input feeds every channel of a wider plug-in; a missing output writes scratch.
    if (isInput && given < n)
      for (int32_t c = given; c < n; ++c) to[c] = to[c - 1];
  }
  return own.data();
}

ZAudioPluginInterface::ProcessCall::ProcessCall(ZAudioPluginInterface& host, ZAudioPlugin& plugin)
    : host_(host), plugin_(plugin) {
  ZAudioPluginBase::EnterHostCall();
  plugin.NoteHostBlockStart();
  // The call's first try (one before the call, on this thread, does not count against it).
  ZAudioPluginBase::CallTries& tries = plugin.ProcessingTries();
  held_ = plugin.ProcessingLock().Lock(false, true, false);
  if (held_) tries.Clear();
  else tries.Failed();
}

ZAudioPluginInterface::ProcessCall::~ProcessCall() {
  if (held_) plugin_.ProcessingLock().Unlock(true);
  ZAudioPluginBase::LeaveHostCall();
}

int32_t ZAudioPluginInterface::ProcessCall::PassThrough(float* const* inputs, int32_t inputCount, float* const* outputs,
                                                        int32_t outputCount, int32_t frames) const {
  if (held_ || !outputs || frames <= 0) return 0;
  ZRealTimeGuard::CountDryBlock(plugin_.ProcessingLock());
  return host_.PassThroughBusy(inputs, inputCount, outputs, outputCount, frames);
}

void ZAudioPluginInterface::ProcessAudio(float** inputs, float** outputs, int32_t frames) {
  ZRealTimeGuard::AudioCall call("process call");
  const bool own = !ZAudioPluginBase::InHostCall();
  const ZAudioPluginBase::HostCall hostCall;
  ZDenormalGuard guard;
  if (!outputs || !outputs[0] || !owned_ || frames <= 0) return;
  owned_->NoteHostBlockStart();
  // A call of its own starts with its first try, whatever failed on this thread before it.
  if (own) owned_->ProcessingTries().Clear();
  // Held through the block (re-entrant under an adapter's ProcessCall and for the
  // plug-in's own try): set-up cannot change the layout or the lists meanwhile.
  const ZAudioPluginBase::CallTry processing(owned_->ProcessingTries(), *owned_, owned_->ProcessingLock());
  if (!processing.Held()) {
    ZRealTimeGuard::CountDryBlock(owned_->ProcessingLock());
    PassThroughBusy(inputs, GetInputChannels(), outputs, GetOutputChannels(), frames);
    return;
  }
  const int32_t stride = owned_->GetChannelStride();
  const int32_t inBuses = owned_->GetInputCount();
  const int32_t outBuses = owned_->GetOutputCount();
  // Lists sized for another layout (a set-up on another thread has not sized them yet):
  // the input passes on, as late as the blocks around it.
  const int32_t chunk = int32_t(outputScratch_.size());
  if (inputList_.size() != size_t(inBuses) * stride || outputList_.size() != size_t(outBuses) * stride || chunk <= 0) {
    PassThroughBusy(inputs, GetInputChannels(), outputs, GetOutputChannels(), frames);
    return;
  }

  ZPlaybackInfo transport = transport_;
  const double rate = owned_->GetSampleRate();
  if (latency_ > 0 && transport.position >= 0.0 && transport.tempo > 0.0 && rate >= 1.0) {
    transport.position -= double(latency_) * transport.tempo / (rate * 60.0);
    if (transport.numerator < 1) transport.numerator = 4;
    const int64_t whole = int64_t(std::trunc(std::clamp(transport.position, -9.0e15, 9.0e15)));
    transport.barStart = double(whole - whole % transport.numerator);
  }

  const int32_t n = std::min(owned_->GetHostChannelsPerBus(), stride);
  for (int32_t done = 0; done < frames;) {
    const int32_t length = std::min(chunk, frames - done);
    float** ins = inBuses > 0 ? PrepareChannelLists(inputs, GetInputChannels(), inBuses, true, done) : nullptr;
    float** outs = PrepareChannelLists(outputs, GetOutputChannels(), outBuses, false, done);
    // A broken channel reads silence for the block; the host's buffer stays as it is.
    if (ins) SilenceBrokenChannels(ins, inBuses, stride, n, length, inputScratch_.data());
    owned_->ProcessHostBlock(ins, outs, length, transport);
    done += length;
    if (transport.samplePosition >= 0) transport.samplePosition += length;
    if (transport.position >= 0.0 && transport.tempo > 0.0 && rate >= 1.0)
      transport.position += double(length) * transport.tempo / (rate * 60.0);
  }
}

int32_t ZAudioPluginInterface::PassThroughBusy(float* const* inputs, int32_t inputCount, float* const* outputs,
                                               int32_t outputCount, int32_t frames) {
  // The first bus's channels are the first entries whatever the layout. The input is
  // checked as on the processing path: a broken channel passes as silence.
  const int32_t given = std::min(GetInputChannels(), inputCount);
  const int32_t channels = std::clamp(std::min({GetOutputChannels(), outputCount, owned_->GetPassThroughChannels()}), 0,
                                      ZPassLine::kMaxChannels);
  const float* ins[ZPassLine::kMaxChannels];
  for (int32_t c = 0; c < channels; ++c) {
    const float* in = inputs && given > 0 ? inputs[std::min(c, given - 1)] : nullptr;
    ins[c] = in && !IsBrokenChannel(in, frames) ? in : nullptr;
  }
  // As late as the processed blocks around it: the plug-in's line has their input too.
  owned_->PassFirstBus(ins, outputs, channels, frames);
  return channels;
}

ZString ZAudioPluginInterface::GetSettingsRootName() const {
  std::u16string kept;
  for (int32_t i = 0; i < name_.GetLength(); ++i) {
    const char16_t c = name_.At(i);
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) kept.push_back(c);
  }
  kept += u"settings";
  return ZString(kept.c_str());
}

void ZAudioPluginInterface::RunStore(bool saving, ZXMLNode& root) {
  ZXMLStoreContext context{saving ? uint8_t(ZXMLStoreContext::kSave) : uint8_t(0), &root};
  // StoreLock takes the locks a load needs and puts the previous state back on failure.
  if (!owned_->StoreLock(context)) throw ZException(saving ? "The plug-in could not store its state." : "The plug-in could not load this state.");
}

bool ZAudioPluginInterface::SaveSettings(ZStream& stream) {
  try {
    if (!owned_) throw ZException("No plug-in is attached.");
    ZXMLNode root(GetSettingsRootName());
    RunStore(true, root);
    root.WriteZBX(stream, false);
    return true;
  } catch (...) {
    ShowWarningMessage(
        Format("Error saving plugin settings for {0}.\n\n{1}").Arg(name_).Arg(MessageOf(std::current_exception())).GetResult());
  }
  return false;
}

void ZAudioPluginInterface::CompleteDeferredWork() {
  if (!owned_ || owned_->RunSetupQueue(kSetupRounds)) return;
  ZReport(Format("The set-up work of {0} was still not done after {1} rounds; the rest follows with the next GUI tick.")
              .Arg(name_)
              .Arg(kSetupRounds)
              .GetResult());
}

bool ZAudioPluginInterface::LoadSettings(ZStream& stream) {
  try {
    if (!owned_) throw ZException("No plug-in is attached.");
    ZXMLNode root;
    root.Load(stream);
    RunStore(false, root);
    return true;
  } catch (...) {
    ShowWarningMessage(
        Format("Error loading plugin settings for {0}.\n\n{1}").Arg(name_).Arg(MessageOf(std::current_exception())).GetResult());
  }
  return false;
}

void ZAudioPluginInterface::OnGUITick() {
  // Every tick: what the blocks edited reaches the host and undo soon after.
  if (owned_) owned_->ReportHandedOverEdits();
  const int64_t now = ZClock::Now();
  if (now - lastTimer_ < 100) return;
  lastTimer_ = now;
  OnTimer();
}

void ZAudioPluginInterface::OnTimer() {
  EndExpiredTouches();
  if (!owned_) return;
  // Taken at once: a mark set while this check runs is the next tick's.
  const int32_t mark = changedMark_.exchange(0, std::memory_order_relaxed);
  if (owned_->RunDeferredLatencyUpdate()) {
    // Just reported: the check below would only report it once more.
    lastLatencySeen_.store(owned_->GetReportedLatency(), std::memory_order_relaxed);
    return;
  }
  if (mark == 0) return;
  const int32_t latency = owned_->GetReportedLatency();
  if (mark == 1 && latency == lastLatencySeen_.load(std::memory_order_relaxed)) return;
  lastLatencySeen_.store(latency, std::memory_order_relaxed);
  owned_->UpdateLatencyDeferred(false, true);
}
