// ZAudioPluginVST3Adapter.cpp
//
// The adapter object: construction, interfaces, initialisation, buses, activation and
// state. Processing is in ZAudioPluginVST3AdapterProcess.cpp, parameters, units and host
// notifications in ZAudioPluginVST3AdapterParameters.cpp. The host's set-up, state and
// controller calls hold the window lock (the processing calls never do): they never run
// beside a round of the plug-in's message thread and the deferred work it does.
#include "library/vst3/ZAudioPluginVST3Adapter.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/platform/ZRealTimeGuard.h"
#include "library/platform/vst3/UString128.h"
#include "library/vst3/ZVST3Text.h"
#include "library/vst3/ZVST3Guard.h"
#include "plugin/core/ZAudioPlugin.h"

#include <algorithm>
#include <cstring>

using namespace vst3;

ZAudioPluginVST3Adapter::ZAudioPluginVST3Adapter(ZAudioPlugin* plugin, const ZString& name, ZModule* module) {
  // Room for a few parameters without moving on the GUI thread's first edits.
  valueCache_.reserve(16);
  AttachPlugin(plugin, name, module);
}

ZAudioPluginVST3Adapter::~ZAudioPluginVST3Adapter() {
  // While this adapter is whole: the plug-in's deferred work may call its overrides.
  DestroyPlugin();
  // The bus lists go only after the plug-in is destroyed, as its last work may still reach this
  // object.
  audioInputs_.clear();
  audioOutputs_.clear();
  eventInputs_.clear();
  eventOutputs_.clear();
}

// Answers for the interfaces this class adds first, then leaves every other id to the edit
// controller base.
tresult ZAudioPluginVST3Adapter::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // Component and controller are one object: a host must not connect it to itself.
  if (IIDEqual(iid, IConnectionPoint::iid)) {
    *obj = nullptr;
    return kNoInterface;
  }
  if (QueryAs<IComponent>(this, iid, obj)) return kResultOk;
  if (QueryAs<IAudioProcessor>(this, iid, obj)) return kResultOk;
  if (QueryAs<IMidiMapping>(this, iid, obj)) return kResultOk;
  if (QueryAs<ChannelContext::IInfoListener>(this, iid, obj)) return kResultOk;
  return EditControllerEx1::queryInterface(iid, obj);
}

tresult ZAudioPluginVST3Adapter::initialize(FUnknown* context) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  const tresult base = EditControllerEx1::initialize(context);
  // Reached through the component and the controller: the second call finds it done.
  if (base == kResultFalse) return kResultOk;
  if (base != kResultOk) return base;
  // An exception inside the lambda ends here and makes `built` false, so it never crosses into the
  // host.
  bool built = ZVST3Guard("ZAudioPluginVST3Adapter::initialize", [&] {
    if (context) {
      FUnknownPtr<IHostApplication> application(context);
      String128 name = {};
      if (application && application->getName(name) == kResultOk) SetHostProductText(ZString(name));
    }
    // Set before CreateAudioBuses, which gives these arrangements to every bus it makes; a later
    // setBusArrangements may replace them.
    inputArrangement_ = SpeakerArr::kStereo;
    outputArrangement_ = SpeakerArr::kStereo;
    SetChannelCounts(2, 2);
    CreateAudioBuses();
    eventInputs_.clear();
    eventOutputs_.clear();
    if (ZAudioPlugin* plugin = GetAudioPlugin()) {
      if (plugin->HasMIDIInput()) AddEventInput(u"Midi In", 16);
      if (plugin->HasMIDIOutput()) AddEventOutput(u"Midi Out", 16);
    }
    SetupParameters();
    ApplyChannelCounts(false);
  });
  // Guarded separately with its result ignored: a failing host detection does not turn a fully
  // built instance into a failure.
  ZVST3Guard("ZAudioPluginVST3Adapter::initialize", [&] { DetectHost(); });
  // A half-built instance is no instance: the host hears of the failure.
  return built ? kResultOk : kInternalError;
}

tresult ZAudioPluginVST3Adapter::terminate() {
  // The message thread renames the published parameters and reports through the handler
  // under the window lock: the list and the handler go under it too.
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  return EditControllerEx1::terminate();
}

// ---- Buses -------------------------------------------------------------------------------

void ZAudioPluginVST3Adapter::CreateAudioBuses() {
  // Builds both lists anew from the plug-in's current bus counts, so calling it again replaces the
  // buses instead of adding to them. Without a plug-in the lists stay empty.
  audioInputs_.clear();
  audioOutputs_.clear();
  ZAudioPlugin* plugin = GetAudioPlugin();
  if (!plugin) return;
  String128 name;
  for (int32_t i = 0; i < plugin->GetInputCount(); ++i) {
    ZCopyToUnits(plugin->GetInputName(i), name, 128);
    // Only the input at index 1 is an auxiliary bus; input 0 and any from index 2 on are main
    // buses. All inputs start with the one shared arrangement.
    audioInputs_.append(new AudioBus(name, i == 1 ? kAux : kMain, BusInfo::kDefaultActive, inputArrangement_));
  }
  for (int32_t j = 0; j < plugin->GetOutputCount(); ++j) {
    ZCopyToUnits(plugin->GetOutputName(j), name, 128);
    audioOutputs_.append(new AudioBus(name, kMain, BusInfo::kDefaultActive, outputArrangement_));
  }
}

void ZAudioPluginVST3Adapter::AddEventInput(const char16_t* name, int32_t channels) {
  eventInputs_.append(new EventBus(name, kMain, BusInfo::kDefaultActive, channels));
}

void ZAudioPluginVST3Adapter::AddEventOutput(const char16_t* name, int32_t channels) {
  eventOutputs_.append(new EventBus(name, kMain, BusInfo::kDefaultActive, channels));
}

namespace {

// Picks one of the four lists by media type and direction. An unknown type or direction gives
// null, which the callers turn into a count of 0 or kResultFalse.
BusList* ListOf(MediaType type, BusDirection dir, BusList& ai, BusList& ao, BusList& ei, BusList& eo) {
  if (type == kAudio) return dir == kInput ? &ai : dir == kOutput ? &ao : nullptr;
  if (type == kEvent) return dir == kInput ? &ei : dir == kOutput ? &eo : nullptr;
  return nullptr;
}

} // namespace

tresult ZAudioPluginVST3Adapter::getControllerClassId(TUID) { return kNotImplemented; }

tresult ZAudioPluginVST3Adapter::setIoMode(IoMode) { return kNotImplemented; }

tresult ZAudioPluginVST3Adapter::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

int32 ZAudioPluginVST3Adapter::getBusCount(MediaType type, BusDirection dir) {
  BusList* list = ListOf(type, dir, audioInputs_, audioOutputs_, eventInputs_, eventOutputs_);
  return list ? list->size() : 0;
}

tresult ZAudioPluginVST3Adapter::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info) {
  BusList* list = ListOf(type, dir, audioInputs_, audioOutputs_, eventInputs_, eventOutputs_);
  Bus* bus = list ? list->at(index) : nullptr;
  if (!bus) return kResultFalse;
  info.mediaType = type;
  info.direction = dir;
  return bus->getInfo(info) ? kResultOk : kResultFalse;
}

tresult ZAudioPluginVST3Adapter::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  BusList* list = ListOf(type, dir, audioInputs_, audioOutputs_, eventInputs_, eventOutputs_);
  Bus* bus = list ? list->at(index) : nullptr;
  if (!bus) return kResultFalse;
  // Marks the bus object only; the plug-in's channel counts are not touched here.
  bus->setActive(state);
  return kResultOk;
}

// ---- Activation ------------------------------------------------------------------------

bool ZAudioPluginVST3Adapter::TryTakeSetupGuard() {
  // One attempt to move the guard from 0 to 1, without waiting. The strong form matters: a
  // spurious failure would make a caller skip its set-up. It is not recursive, so a second attempt
  // by the holder fails as well. The acquire pairs with the release in ReleaseSetupGuard, so the
  // next holder sees what the previous one wrote.
  int32_t expected = 0;
  return setupGuard_.compare_exchange_strong(expected, 1, std::memory_order_acquire);
}

void ZAudioPluginVST3Adapter::ReserveOutputEvents() {
  // Growing the vector moves its storage, so this takes the same lock as the queue's other users.
  // Once the room for 4096 events is there, further calls allocate nothing.
  ZScopedLock hold(outputEventLock_);
  outputEvents_.reserve(size_t(kOutputEventCapacity));
}

tresult ZAudioPluginVST3Adapter::setActive(TBool state) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  const bool on = state != 0;
  // Another set-up is under way: only the flag is recorded, and the channel counts and deferred
  // work are left out rather than waited for.
  if (!TryTakeSetupGuard()) {
    active_.store(on);
    return kResultOk;
  }
  ZVST3Guard("ZAudioPluginVST3Adapter::setActive", [&] {
    if (on) ReserveOutputEvents();
    // Reads `active_` before it is stored below, so the counts are applied only on the change from
    // off to on; a repeated setActive(true) skips this.
    if (on && !active_.load()) ApplyChannelCounts(true);
  });
  active_.store(on);
  // Reached even when the set-up threw, because ZVST3Guard keeps the exception in; otherwise the
  // guard would stay taken and later set-ups would be skipped.
  ReleaseSetupGuard();
  // Runs after the guard is released, so deferred work that needs the guard can take it. The
  // window lock is still held.
  if (on) ZVST3Guard("ZAudioPluginVST3Adapter::setActive", [&] { CompleteDeferredWork(); });
  return kResultOk;
}

// Same pattern as setActive, but without the window lock and the deferred work: the set-up guard
// alone keeps the two apart.
tresult ZAudioPluginVST3Adapter::setProcessing(TBool state) {
  const bool on = state != 0;
  if (!TryTakeSetupGuard()) {
    processing_.store(on);
    return kResultOk;
  }
  ZVST3Guard("ZAudioPluginVST3Adapter::setProcessing", [&] {
    if (on) ReserveOutputEvents();
    if (on && !processing_.load()) ApplyChannelCounts(false);
  });
  processing_.store(on);
  ReleaseSetupGuard();
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::setupProcessing(ProcessSetup& setup) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  // Refused before anything is stored, so the previous set-up stays in force.
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultOk) return kResultFalse;
  ZVST3Guard("ZAudioPluginVST3Adapter::setupProcessing", [&] {
    // A set-up, whichever host thread calls it between process calls.
    const ZRealTimeGuard::SetupScope scope(ZRealTimeGuard::Scope::kSetup);
    processSetup_ = setup;
    processMode_ = setup.processMode;
    ReserveOutputEvents();
    SetOffline(setup.processMode == kOffline);
    // A rate of 100 Hz or less, such as 0, leaves only the lambda: the set-up and the offline mode
    // are already stored, block size and rate keep their old values, and the host still gets
    // kResultOk.
    if (setup.sampleRate <= 100.0) return;
    if (setup.maxSamplesPerBlock > 0) SetBlockSize(setup.maxSamplesPerBlock);
    SetSampleRate(setup.sampleRate);
    // Last, so the channel counts are applied with the new block size and rate in place.
    ApplyChannelCounts(false);
  });
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
}

uint32 ZAudioPluginVST3Adapter::getLatencySamples() {
  ZAudioPlugin* plugin = GetAudioPlugin();
  // A negative latency counts as 0; cast to uint32, a -1 would otherwise reach the host as
  // 4294967295 samples.
  reportedLatency_ = plugin ? std::max(plugin->GetReportedLatency(), 0) : 0;
  return uint32(reportedLatency_);
}

uint32 ZAudioPluginVST3Adapter::getTailSamples() {
  ZAudioPlugin* plugin = GetAudioPlugin();
  reportedTail_ = plugin ? plugin->GetTotalTailLength() : 0;
  // A negative tail length from the plug-in stands for an endless one.
  return reportedTail_ < 0 ? kInfiniteTail : uint32(reportedTail_);
}

tresult ZAudioPluginVST3Adapter::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                    SpeakerArrangement* outputs, int32 numOuts) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  // All checks come before the first member is changed, so a refused arrangement leaves buses and
  // channel counts as they were. An exception answers kResultFalse.
  return ZVST3Guard("ZAudioPluginVST3Adapter::setBusArrangements", tresult(kResultFalse), [&]() -> tresult {
    ZAudioPlugin* plugin = GetAudioPlugin();
    if (!plugin) return kResultFalse;
    if (!inputs) numIns = 0;
    if (!outputs) numOuts = 0;
    // Seeds for the minimum and maximum. A stereo and a mono input give smallestIn 1 and largestIn
    // 2; with no inputs they stay 2147483647 and 0, which pass the checks below.
    int32_t smallestIn = 2147483647, largestIn = 0, smallestOut = 2147483647, largestOut = 0;
    for (int32 i = 0; i < numIns; ++i) {
      const int32_t n = SpeakerArr::getChannelCount(inputs[i]);
      smallestIn = std::min(smallestIn, n);
      largestIn = std::max(largestIn, n);
    }
    for (int32 i = 0; i < numOuts; ++i) {
      const int32_t n = SpeakerArr::getChannelCount(outputs[i]);
      smallestOut = std::min(smallestOut, n);
      largestOut = std::max(largestOut, n);
    }
    const int32_t maximum = plugin->GetMaxChannelsPerBus();
    if (maximum < largestIn) return kResultFalse;
    // A plug-in without inputs may be offered an empty input arrangement; for one with inputs,
    // each offered bus needs at least one channel.
    if (plugin->GetInputCount() > 0 && smallestIn <= 0) return kResultFalse;
    if (maximum < largestOut) return kResultFalse;
    if (smallestOut <= 0) return kResultFalse;
    // The first bus's arrangement becomes the default for all rebuilt buses of that direction, so
    // it must be set before CreateAudioBuses.
    if (numIns > 0) inputArrangement_ = inputs[0];
    if (numOuts > 0) outputArrangement_ = outputs[0];
    CreateAudioBuses();
    // The widest bus decides: a stereo main input beside a mono one gives 2 input channels.
    SetChannelCounts(largestIn, largestOut);
    // Gives each bus its own arrangement in place of the default. The host may pass more or fewer
    // entries than there are buses, hence both bounds; buses beyond numIns keep the first one's
    // arrangement.
    for (int32 k = 0; k < audioInputs_.size() && k < numIns; ++k)
      if (auto* bus = FCast<AudioBus>(audioInputs_.at(k))) bus->setArrangement(inputs[k]);
    for (int32 k = 0; k < audioOutputs_.size() && k < numOuts; ++k)
      if (auto* bus = FCast<AudioBus>(audioOutputs_.at(k))) bus->setArrangement(outputs[k]);
    return kResultOk;
  });
}

tresult ZAudioPluginVST3Adapter::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
  BusList* list = dir == kInput ? &audioInputs_ : dir == kOutput ? &audioOutputs_ : nullptr;
  // Only audio buses have a speaker arrangement, so the event lists are not searched.
  auto* bus = list ? FCast<AudioBus>(list->at(index)) : nullptr;
  if (!bus) return kResultFalse;
  arr = bus->getArrangement();
  return kResultOk;
}

// ---- State -----------------------------------------------------------------------------

tresult ZAudioPluginVST3Adapter::setState(IBStream* state) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  if (!state) return kInvalidArgument;
  // Collects the whole stream in memory before the plug-in sees any of it, so an oversized
  // document is refused with the current state untouched.
  return ZVST3Guard("ZAudioPluginVST3Adapter::setState", tresult(kInternalError), [&]() -> tresult {
    ZMemoryStream memory;
    char buffer[kStateChunk];
    int64_t total = 0;
    for (;;) {
      int32 got = 0;
      // A failing read ends the stream: what came before it is all there is.
      if (state->read(buffer, kStateChunk, &got) != kResultOk || got <= 0) break;
      // Guards against a stream that reports more bytes than were asked for, which would make the
      // write below run past `buffer`.
      got = std::min(got, kStateChunk);
      total += got;
      // Checked before the write, so `memory` never holds more than 268435456 bytes.
      if (total > kMaxStateBytes) return kInternalError;
      memory.Write(buffer, got);
    }
    // The writes left the position at the end; loading has to start at the first byte.
    memory.Seek(0, ZStream::kBegin);
    if (!LoadSettings(memory)) return kInternalError;
    // Finishes the work the load has put off before the host is told to read the values again.
    CompleteDeferredWork();
    // Hosts re-read the parameter values only when told to.
    restartComponent(kParamValuesChanged);
    return kResultOk;
  });
}

tresult ZAudioPluginVST3Adapter::getState(IBStream* state) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  if (!state) return kInvalidArgument;
  return ZVST3Guard("ZAudioPluginVST3Adapter::getState", tresult(kInternalError), [&]() -> tresult {
    ZMemoryStream memory;
    SaveSettings(memory);
    int32 written = 0;
    // The stream's write takes a non-const pointer, hence the cast. Its result goes to the host as
    // the answer.
    return state->write(const_cast<uint8_t*>(memory.GetData()), memory.GetLength(), &written);
  });
}

tresult ZAudioPluginVST3Adapter::setUnitProgramData(int32, int32, IBStream*) { return kResultFalse; }
