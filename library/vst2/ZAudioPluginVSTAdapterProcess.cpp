// ZAudioPluginVSTAdapterProcess.cpp
//
// The effect's audio path: one processReplacing call reads the host's transport, hands
// the MIDI that arrived since the last block to the plug-in, maps the host's flat
// channel arrays onto the plug-in's buses and sends the plug-in's MIDI to the host
// afterwards. Also the host's rate, resume, speaker arrangements and pin descriptions.
#include "library/vst2/ZAudioPluginVSTAdapter.h"

#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/core/string/ZGuardReport.h"
#include "library/vst2/ZVST2Text.h"
#include "library/core/sync/ZTryLock.h"
#include "library/platform/ZRealTimeGuard.h"
#include "plugin/core/ZAudioPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

using namespace vst2;

namespace {

// Transport, automation, musical position, tempo, bars, cycle and signature; no
// nanoseconds, SMPTE or clock.
constexpr int32 kTimeRequest = 0x3ec7;

} // namespace

void ZAudioPluginVSTAdapter::ReserveMIDILists() {
  // Made once: the host's event call may write it whenever it likes.
  if (!incomingRing_) incomingRing_ = std::make_unique<VstMidiEvent[]>(size_t(kMIDICapacity));
  ZScopedLock hold(outgoingLock_);
  outgoing_.reserve(kMIDICapacity);
  sending_.reserve(kMIDICapacity);
  // Header (count and reserved word) and one pointer per event.
  eventBlock_.assign(2 + kMIDICapacity, 0);
}

bool ZAudioPluginVSTAdapter::IsOfflineLevel() {
  return offlineAllowed_ && getCurrentProcessLevel() == kVstProcessLevelOffline;
}

void ZAudioPluginVSTAdapter::ReadTransport() {
  ZPlaybackInfo& t = Transport();
  // Nothing known until the host says; the flags above the three transport bits stay.
  const uint8_t kept = uint8_t(t.flags & ~7);
  t.ClearToNoValue();
  t.flags = kept;
  const bool offline = GetAudioPlugin() && GetAudioPlugin()->IsOffline();
  const VstTimeInfo* info = getTimeInfo(kTimeRequest);
  if (!info) return;
  // Offline renders from the start report position 0 before they really play.
  if (!(offline && info->samplePos <= 1e-10) && std::isfinite(info->samplePos))
    t.samplePosition = int64_t(std::llround(std::clamp(info->samplePos, -9.0e18, 9.0e18)));
  if ((info->flags & kVstTempoValid) && info->tempo > 1.0) t.tempo = info->tempo;
  if ((info->flags & kVstPpqPosValid) && !(offline && info->ppqPos <= 1e-10)) t.position = info->ppqPos;
  int32_t denominator = 4;
  if ((info->flags & kVstTimeSigValid) && info->timeSigNumerator > 0 && info->timeSigDenominator > 0) {
    t.numerator = info->timeSigNumerator;
    t.denominator = info->timeSigDenominator;
    denominator = info->timeSigDenominator;
  }
  if ((info->flags & kVstBarsValid) && std::isfinite(info->barStartPos)) {
    // The bar start on the meter's grid: eighths for x/8, sixteenths for x/16.
    const int32_t quarter = denominator / 4;
    const double q = quarter >= 2 ? double(quarter) : 1.0;
    t.barStart = std::nearbyint(info->barStartPos * q) / q;
  }
  if (info->cycleEndPos - 1e-10 > info->cycleStartPos) {
    t.cycleStart = info->cycleStartPos;
    t.cycleEnd = info->cycleEndPos;
  }
  if (offline || (info->flags & kVstTransportPlaying)) t.flags |= ZPlaybackInfo::kPlaying;
}

void ZAudioPluginVSTAdapter::DeliverMIDIInput() {
  // Everything the host's event calls published before this block is this block's.
  const uint32_t written = incomingWritten_.load(std::memory_order_acquire);
  uint32_t read = incomingRead_.load(std::memory_order_relaxed);
  if (read == written || !incomingRing_) return;
  ZAudioPlugin* plugin = GetAudioPlugin();
  for (; read != written; ++read) {
    const VstMidiEvent& e = incomingRing_[read % uint32_t(kMIDICapacity)];
    const uint8_t message[4] = {uint8_t(e.midiData[0]), uint8_t(e.midiData[1]), uint8_t(e.midiData[2]),
                                uint8_t(e.midiData[3])};
    if (plugin) plugin->ScheduleMIDIEvent(e.deltaFrames, message);
  }
  incomingRead_.store(read, std::memory_order_release);
}

void ZAudioPluginVSTAdapter::SendMIDIOutput() {
  {
    // Busy: the plug-in is queueing from another thread; they leave after the next block.
    if (!outgoingPending_.load(std::memory_order_acquire)) return;
    ZTryLock hold(outgoingLock_);
    if (!hold || outgoing_.empty()) return;
    outgoing_.swap(sending_);
    outgoingPending_.store(false, std::memory_order_relaxed);
  }
  const int32_t count = std::min(int32_t(sending_.size()), kMIDICapacity);
  auto* block = reinterpret_cast<unsigned char*>(eventBlock_.data());
  const int32 number = count;
  const VstIntPtr reserved = 0;
  std::memcpy(block + offsetof(VstEvents, numEvents), &number, sizeof(number));
  std::memcpy(block + offsetof(VstEvents, reserved), &reserved, sizeof(reserved));
  auto** slots = reinterpret_cast<VstEvent**>(block + offsetof(VstEvents, events));
  for (int32_t i = 0; i < count; ++i) slots[i] = reinterpret_cast<VstEvent*>(&sending_[size_t(i)]);
  sendVstEventsToHost(reinterpret_cast<VstEvents*>(block));
  sending_.clear();
}

void ZAudioPluginVSTAdapter::processReplacing(float** inputs, float** outputs, int32 sampleFrames) {
  if (!inputs || !outputs) return;
  // Before the call's audio mark: the start of an offline render may set up here, on the
  // render thread; the way back to real time sets up off this thread (see
  // FollowProcessLevel). Either way the block below neither waits nor allocates.
  ZGuardReportVoid("ZAudioPluginVSTAdapter::processReplacing", [&] { FollowProcessLevel(IsOfflineLevel()); });
  ZRealTimeGuard::AudioCall call("VST 2.4 processReplacing");
  processThread_.store(ZThisThread::Id(), std::memory_order_relaxed);
#ifdef SORVELIN_RT_GUARD
  audioThread_.store(ZThisThread::Id(), std::memory_order_relaxed);
#endif
  struct Leave {
    std::atomic<uint32_t>& thread;
    ~Leave() { thread.store(0, std::memory_order_relaxed); }
  } leave{processThread_};
  ZGuardReportVoid("ZAudioPluginVSTAdapter::processReplacing", [&] {
    ZAudioPlugin* plugin = GetAudioPlugin();
    if (!plugin) return;
    const ProcessCall processing(*this, *plugin);
    ReadTransport();
    DeliverMIDIInput();

    const int32_t n = processing.Held() ? plugin->GetChannelStride() : 0;
    const int32_t h = processing.Held() ? plugin->GetHostChannelsPerBus() : 0;
    const int32_t inBuses = processing.Held() ? plugin->GetInputCount() : 0;
    const int32_t outBuses = processing.Held() ? plugin->GetOutputCount() : 0;
    // The host's outputs the block leaves alone: from `reached` on they get silence.
    const int32_t hostOutputs = std::max(0, std::min(outputChannelCount_, cEffect.numOutputs));
    int32_t reached = 0;
    if (!processing.Held()) {
      reached = processing.PassThrough(inputs, std::max(0, std::min(inputChannelCount_, cEffect.numInputs)), outputs,
                                       hostOutputs, sampleFrames);
    } else if (fullLayout_ && (n == h || (inBuses == 1 && outBuses == 1))) {
      ProcessAudio(inBuses > 0 ? inputs : nullptr, outputs, sampleFrames);
      reached = hostOutputs;
    } else if (int64_t(n) * inBuses <= kMaxChannelPointers && int64_t(n) * outBuses <= kMaxChannelPointers) {
      float* ins[kMaxChannelPointers];
      float* outs[kMaxChannelPointers];
      // The host's flat list onto buses of n slots: the first h from the host, the rest
      // repeating the last one; a bus whose first host channel is missing gets none.
      // Returns the host index past the last one taken.
      auto map = [n, h](float** to, int32_t buses, float** from, int32_t count) {
        const int32_t taken = std::min(h, n);
        int32_t k = 0;
        for (int32_t b = 0; b < buses; ++b) {
          float** bus = to + size_t(b) * size_t(n);
          if (k >= count || !from[k]) {
            std::fill(bus, bus + n, nullptr);
            k += h;
            continue;
          }
          for (int32_t s = 0; s < taken; ++s, ++k) bus[s] = from[std::min(k, count - 1)];
          for (int32_t s = taken; s < n; ++s) bus[s] = bus[taken - 1];
        }
        return std::min(k, count);
      };
      // Never beyond what the host announced, whatever it asked for since.
      map(ins, inBuses, inputs, std::min(inputChannelCount_, cEffect.numInputs));
      reached = map(outs, outBuses, outputs, hostOutputs);
      ProcessAudio(inBuses > 0 ? ins : nullptr, outs, sampleFrames);
    }
    // More channel pointers than a block takes, or host channels beyond the plug-in's
    // buses: silence, never what the buffers held.
    if (sampleFrames > 0)
      for (int32_t k = reached; k < hostOutputs; ++k)
        if (outputs[k]) std::memset(outputs[k], 0, size_t(sampleFrames) * sizeof(float));
    SendMIDIOutput();
  });
}

int32 ZAudioPluginVSTAdapter::processEvents(VstEvents* events) {
  ZRealTimeGuard::AudioCall call("VST 2.4 processEvents");
  if (!events || events->numEvents <= 0) return 1;
  ZGuardReportVoid("ZAudioPluginVSTAdapter::processEvents", [&] {
    const int32_t count = events->numEvents;
    VstEvent* const* list = reinterpret_cast<VstEvent* const*>(reinterpret_cast<const unsigned char*>(events) +
                                                                offsetof(VstEvents, events));
    if (!incomingRing_) return;
    // The ring's one writer: the block reads only what the store below publishes.
    const uint32_t read = incomingRead_.load(std::memory_order_acquire);
    uint32_t written = incomingWritten_.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < count; ++i) {
      const VstEvent* e = list[i];
      if (!e || e->type != kVstMidiType) continue;
      // A full ring drops what does not fit.
      if (written - read >= uint32_t(kMIDICapacity)) break;
      std::memcpy(&incomingRing_[written % uint32_t(kMIDICapacity)], e, sizeof(VstMidiEvent));
      ++written;
    }
    incomingWritten_.store(written, std::memory_order_release);
  });
  return 1;
}

void ZAudioPluginVSTAdapter::GenerateMIDIEvent(int32_t offset, const uint8_t* bytes) {
  if (!bytes) return;
  VstMidiEvent e;
  std::memset(&e, 0, sizeof(e));
  e.type = kVstMidiType;
  e.byteSize = int32(sizeof(VstMidiEvent));
  e.deltaFrames = offset;
  std::memcpy(e.midiData, bytes, 4);
  ZTryLock hold(outgoingLock_);
  if (!hold || outgoing_.size() >= outgoing_.capacity()) return;
  outgoing_.push_back(e);
  outgoingPending_.store(true, std::memory_order_release);
}

void ZAudioPluginVSTAdapter::setSampleRate(float rate) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  AudioEffectX::setSampleRate(rate);
  ZGuardReportVoid("ZAudioPluginVSTAdapter::setSampleRate", [&] {
    SetOffline(IsOfflineLevel());
    if (!(rate > 100.0f)) return;
    SetSampleRate(double(rate));
    ApplyChannelCounts(false);
  });
}

void ZAudioPluginVSTAdapter::resume() {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  ZGuardReportVoid("ZAudioPluginVSTAdapter::resume", [&] {
    char request[] = "receiveVstMidiEvent";
    if ((cEffect.flags & effFlagsIsSynth) || canDo(request) == 1) wantEvents(1);
    ReserveMIDILists();
    SetOffline(IsOfflineLevel());
    ApplyChannelCounts(false);
    CompleteDeferredWork();
  });
}

bool ZAudioPluginVSTAdapter::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) {
  return ZGuardReport("ZAudioPluginVSTAdapter::setSpeakerArrangement", false, [&] {
    ZAudioPlugin* plugin = GetAudioPlugin();
    if (!plugin) return false;
    const int32_t m = plugin->GetMaxChannelsPerBus();
    const int64_t inputLimit = int64_t(m) * plugin->GetInputCount();
    const int64_t outputLimit = int64_t(m) * plugin->GetOutputCount();
    if (input && (input->numChannels < 0 || input->numChannels > inputLimit)) return false;
    if (output && (output->numChannels < 0 || output->numChannels > outputLimit)) return false;
    // A missing arrangement keeps that direction as it is.
    if (input) inputChannelCount_ = plugin->GetInputCount() > 0 ? input->numChannels : 0;
    if (output) outputChannelCount_ = output->numChannels;
    const int32_t inChannels = plugin->GetInputCount() > 0 ? std::min(inputChannelCount_, m) : 0;
    const int32_t outChannels = std::max(std::min(outputChannelCount_, m), 1);
    fullLayout_ = inputChannelCount_ == inputLimit && outputChannelCount_ == outputLimit;
    SetChannelCounts(inChannels, outChannels);
    return true;
  });
}

namespace {

constexpr int32_t kSpeakerSlots = int32_t(sizeof(VstSpeakerArrangement::speakers) / sizeof(VstSpeakerProperties));

// `channels` channels (at most kSpeakerSlots): mono and stereo by their types and
// speakers, others user defined.
void DescribeArrangement(VstSpeakerArrangement& arrangement, int32_t channels) {
  std::memset(&arrangement, 0, sizeof(arrangement));
  arrangement.numChannels = channels;
  arrangement.type = channels == 1 ? kSpeakerArrMono : channels == 2 ? kSpeakerArrStereo : kSpeakerArrUserDefined;
  // Speaker types: 0 mono, 1 left, 2 right.
  if (channels == 1) std::strcpy(arrangement.speakers[0].name, "M");
  if (channels == 2) {
    std::strcpy(arrangement.speakers[0].name, "L");
    arrangement.speakers[0].type = 1;
    std::strcpy(arrangement.speakers[1].name, "R");
    arrangement.speakers[1].type = 2;
  }
}

} // namespace

bool ZAudioPluginVSTAdapter::getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) {
  if (!input || !output) return false;
  return ZGuardReport("ZAudioPluginVSTAdapter::getSpeakerArrangement", false, [&] {
    ZAudioPlugin* plugin = GetAudioPlugin();
    if (!plugin || plugin->GetInputCount() != 1 || plugin->GetOutputCount() != 1) return false;
    // The record holds no more speakers.
    if (inputChannelCount_ > kSpeakerSlots || outputChannelCount_ > kSpeakerSlots) return false;
    DescribeArrangement(inputArrangement_, inputChannelCount_);
    DescribeArrangement(outputArrangement_, outputChannelCount_);
    *input = &inputArrangement_;
    *output = &outputArrangement_;
    return true;
  });
}

bool ZAudioPluginVSTAdapter::GetPinProperties(bool input, int32 index, VstPinProperties* properties) {
  if (!properties) return false;
  return ZGuardReport(input ? "ZAudioPluginVSTAdapter::getInputProperties" : "ZAudioPluginVSTAdapter::getOutputProperties",
                    false, [&] {
    ZAudioPlugin* plugin = GetAudioPlugin();
    if (!plugin) return false;
    const int32_t m = plugin->GetMaxChannelsPerBus();
    const std::vector<ZString>& pins = input ? inputPins_ : outputPins_;
    const int64_t limit = int64_t(m) * (input ? plugin->GetInputCount() : plugin->GetOutputCount());
    if (index < 0 || index >= limit || size_t(index) >= pins.size()) return false;
    CopyHostText(pins[size_t(index)], properties->label, kPinLabelLength);
    switch (m) {
    case 1:
      properties->flags = kVstPinIsActive;
      properties->arrangementType = kSpeakerArrMono;
      break;
    case 2:
      properties->flags = kVstPinIsActive | kVstPinIsStereo;
      properties->arrangementType = kSpeakerArrStereo;
      break;
    case 8:
      properties->flags = kVstPinIsActive | kVstPinUseSpeaker;
      properties->arrangementType = kSpeakerArrEightChannels;
      break;
    default:
      properties->flags = kVstPinIsActive | kVstPinUseSpeaker;
      properties->arrangementType = kSpeakerArrUserDefined;
      break;
    }
    return true;
  });
}

bool ZAudioPluginVSTAdapter::getInputProperties(int32 index, VstPinProperties* properties) {
  return GetPinProperties(true, index, properties);
}

bool ZAudioPluginVSTAdapter::getOutputProperties(int32 index, VstPinProperties* properties) {
  return GetPinProperties(false, index, properties);
}

void ZAudioPluginVSTAdapter::ReportLatency(int32_t samples) {
  ZAudioPluginInterface::ReportLatency(samples);
  // Hosts re-read the delay when told; unchanged delays need no notice.
  if (cEffect.initialDelay == samples) return;
  setInitialDelay(samples);
  ioChanged();
}
