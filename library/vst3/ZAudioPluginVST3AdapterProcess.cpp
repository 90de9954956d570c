// ZAudioPluginVST3AdapterProcess.cpp
//
// The adapter's audio thread: one `process` call turns the host's parameter changes,
// events, transport and buffers into the plug-in's block, then hands the plug-in's MIDI
// output to the host. Nothing here allocates or waits.
#include "library/vst3/ZAudioPluginVST3Adapter.h"

#include "library/vst3/ZVST3Guard.h"
#include "library/platform/ZRealTimeGuard.h"
#include "plugin/core/ZAudioPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace vst3;

namespace {

// Rounded to the nearest integer, ties to even (the default rounding mode).
inline int32_t Round(double value) { return int32_t(std::nearbyint(value)); }

inline uint8_t Byte7(double value) { return uint8_t(std::clamp(Round(value), 0, 127)); }

// The most pointers a block hands the plug-in per direction (buses x channel stride).
constexpr int32_t kMaxChannelPointers = 512;

} // namespace

void ZAudioPluginVST3Adapter::ApplyParameterChange(ParamID id, int32_t offset, double value) {
  ZAudioPlugin* plugin = GetAudioPlugin();
  if (!plugin || !std::isfinite(value)) return;
  if (id == kProgramChangeId) {
    // A program selection, not a MIDI message: the plug-in's ProcessProgramChange runs at
    // the next block's start, under the block's locks (the sample offset is not used).
    const int32_t program = std::clamp(int32_t(std::floor(value * 128.0)), 0, 127);
    plugin->ScheduleProgramChange(0, int8_t(program));
    return;
  }
  if (id == kBypassId) {
    plugin->SetBypass(value > 0.5);
    return;
  }
  if (id < kMIDIControllerBase) {
    // Only the ids the parameter list shows; HostParameterChanged drops the host's echo
    // of a value the plug-in is sending.
    if (int32_t(id) >= getParameterCount() || !getParameterObject(id)) return;
    HostParameterChanged(offset, int32_t(id), value);
    return;
  }
  const uint32_t relative = id - kMIDIControllerBase;
  const int32_t controller = int32_t(relative % kControllersPerChannel);
  const int32_t channel = int32_t(relative / kControllersPerChannel);
  // Beyond the listed channels the status byte would become another message.
  if (channel >= controllerChannels_) return;
  value = std::clamp(value, 0.0, 1.0);
  uint8_t message[4] = {0, 0, 0, 1};
  if (controller == 128) {
    message[0] = uint8_t(0xD0 + channel);
    message[1] = Byte7(value * 127.0);
  } else if (controller == 129) {
    const int32_t e = Round(value * 16383.0);
    message[0] = uint8_t(0xE0 + channel);
    message[1] = uint8_t(e & 127);
    message[2] = uint8_t((e >> 7) & 127);
  } else {
    message[0] = uint8_t(0xB0 + channel);
    message[1] = uint8_t(controller);
    message[2] = Byte7(value * 127.0);
  }
  plugin->ScheduleMIDIEvent(offset, message);
}

void ZAudioPluginVST3Adapter::TransportFromContext(const ProcessContext* context) {
  ZPlaybackInfo& t = Transport();
  // Nothing known until the host says; the flags above the three transport bits stay.
  const uint8_t kept = uint8_t(t.flags & ~7);
  t.ClearToNoValue();
  t.flags = kept;
  if (!context) return;
  const uint32_t state = context->state;
  t.samplePosition = context->projectTimeSamples;
  if ((state & ProcessContext::kTempoValid) && context->tempo > 1.0) t.tempo = context->tempo;
  if (state & ProcessContext::kProjectTimeMusicValid) t.position = context->projectTimeMusic;
  if (state & ProcessContext::kTimeSigValid) {
    t.numerator = std::max(context->timeSigNumerator, 1);
    t.denominator = std::max(context->timeSigDenominator, 1);
    if (t.numerator < 2) t.numerator = 1;
    if (t.denominator < 2) t.denominator = 1;
  }
  if ((state & ProcessContext::kBarPositionValid) && std::isfinite(context->barPositionMusic)) {
    // The bar start snapped to the meter's grid: eighths for x/8, sixteenths for x/16.
    const int32_t quarter = t.denominator / 4;
    const double f = quarter >= 2 ? double(quarter) : 1.0;
    t.barStart = std::nearbyint(context->barPositionMusic * f) / f;
  }
  if ((state & ProcessContext::kCycleActive) && context->cycleStartMusic < context->cycleEndMusic - 1e-10) {
    t.cycleStart = context->cycleStartMusic;
    t.cycleEnd = context->cycleEndMusic;
  }
  if (state & ProcessContext::kPlaying) t.flags |= ZPlaybackInfo::kPlaying;
}

void ZAudioPluginVST3Adapter::ScheduleHostEvents(IEventList* events) {
  ZAudioPlugin* plugin = GetAudioPlugin();
  if (!events || !plugin) return;
  const int32 count = events->getEventCount();
  for (int32 i = 0; i < count; ++i) {
    Event e;
    std::memset(&e, 0, sizeof(e));
    if (events->getEvent(i, e) != kResultOk) continue;
    uint8_t message[4] = {0, 0, 0, 1};
    switch (e.type) {
    case Event::kNoteOnEvent: {
      const uint8_t velocity = Byte7(double(e.noteOn.velocity) * 127.0);
      message[0] = uint8_t((velocity != 0 ? 0x90 : 0x80) | (e.noteOn.channel & 15));
      message[1] = uint8_t(e.noteOn.pitch & 127);
      message[2] = velocity;
      break;
    }
    case Event::kNoteOffEvent:
      message[0] = uint8_t(0x80 | (e.noteOff.channel & 15));
      message[1] = uint8_t(e.noteOff.pitch & 127);
      message[2] = Byte7(double(e.noteOff.velocity) * 127.0);
      break;
    case Event::kPolyPressureEvent:
      message[0] = uint8_t(0xA0 | (e.polyPressure.channel & 15));
      message[1] = uint8_t(e.polyPressure.pitch & 127);
      message[2] = Byte7(double(e.polyPressure.pressure) * 127.0);
      break;
    case Event::kDataEvent: {
      // A channel message of at most four bytes; system exclusive is not for us.
      if (!e.data.bytes || e.data.size == 0) continue;
      const uint32_t n = std::min<uint32_t>(e.data.size, 4);
      message[3] = 0;
      std::memcpy(message, e.data.bytes, n);
      if (message[0] < 0x80 || message[0] > 0xEF) continue;
      break;
    }
    default:
      continue;
    }
    plugin->ScheduleMIDIEvent(e.sampleOffset, message);
  }
}

void ZAudioPluginVST3Adapter::HandOverOutputEvents(IEventList* events) {
  if (!outputEventLock_.Lock(false, true, false)) return;  // busy: the next block takes them
  for (QueuedEvent& queued : outputEvents_) {
    if (!events) break;
    if (queued.event.type == Event::kDataEvent) queued.event.data.bytes = queued.bytes;
    events->addEvent(queued.event);
  }
  // Without a list to take them the events would only pile up.
  outputEvents_.clear();
  outputEventLock_.Unlock(true);
}

tresult ZAudioPluginVST3Adapter::process(ProcessData& data) {
  // The parameter and event lists belong to the call as much as the audio does.
  ZRealTimeGuard::AudioCall call("VST 3 process");
  return ZVST3Guard("ZAudioPluginVST3Adapter::process", tresult(kResultOk), [&]() -> tresult {
    if (data.numSamples < 1) return kResultOk;
    const int32_t frames = data.numSamples;
    if (IParameterChanges* changes = data.inputParameterChanges) {
      const int32 queues = changes->getParameterCount();
      for (int32 q = 0; q < queues; ++q) {
        IParamValueQueue* queue = changes->getParameterData(q);
        if (!queue) continue;
        const ParamID id = queue->getParameterId();
        const int32 points = queue->getPointCount();
        for (int32 p = 0; p < points; ++p) {
          int32 offset = 0;
          ParamValue value = 0.0;
          if (queue->getPoint(p, offset, value) != kResultOk) continue;
          // The last sample's point takes effect at the block end.
          if (offset == frames - 1) offset = frames;
          ApplyParameterChange(id, std::clamp(offset, 0, frames), value);
        }
      }
    }
    if (valueCacheLock_.Lock(false, true, false)) {
      valueCache_.clear();
      valueCacheLock_.Unlock(true);
    }
    TransportFromContext(data.processContext);
    ScheduleHostEvents(data.inputEvents);

    if (data.numInputs <= 0 && data.numOutputs <= 0) return kResultOk;
    ZAudioPlugin* plugin = GetAudioPlugin();
    if (!plugin) return kResultOk;
    const int32_t stride = plugin->GetChannelStride();
    const int32_t inCount = plugin->GetInputCount() * stride;
    const int32_t outCount = plugin->GetOutputCount() * stride;
    if (inCount > kMaxChannelPointers || outCount > kMaxChannelPointers) return kResultOk;
    float* ins[kMaxChannelPointers];
    float* outs[kMaxChannelPointers];
    std::fill(ins, ins + inCount, nullptr);
    std::fill(outs, outs + outCount, nullptr);
    auto fill = [stride](float** to, int32_t buses, const AudioBusBuffers* from, int32 given) {
      if (!from) return;
      for (int32_t b = 0; b < buses && b < given; ++b) {
        const AudioBusBuffers& bus = from[b];
        if (!bus.channelBuffers32 || bus.numChannels < 1) continue;
        const int32_t n = std::min(bus.numChannels, stride);
        for (int32_t c = 0; c < n; ++c) to[b * stride + c] = bus.channelBuffers32[c];
      }
    };
    fill(ins, plugin->GetInputCount(), data.inputs, data.numInputs);
    fill(outs, plugin->GetOutputCount(), data.outputs, data.numOutputs);
    ProcessAudio(inCount > 0 ? ins : nullptr, outs, frames);
    HandOverOutputEvents(data.outputEvents);
    return kResultOk;
  });
}

void ZAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t offset, const uint8_t* bytes) {
  if (!bytes) return;
  ZVST3Guard("ZAudioPluginVST3Adapter::GenerateMIDIEvent", [&] {
    QueuedEvent queued;
    std::memset(&queued, 0, sizeof(queued));
    Event& e = queued.event;
    e.busIndex = 0;
    e.sampleOffset = offset;
    e.ppqPosition = 0.0;
    e.flags = 0;
    const uint8_t status = bytes[0] & 0xF0;
    const int16 channel = int16(bytes[0] & 15);
    if (status == 0x80) {
      e.type = Event::kNoteOffEvent;
      e.noteOff = {channel, int16(bytes[1]), float(bytes[2]) / 127.0f, -1, 0.0f};
    } else if (status == 0x90) {
      e.type = Event::kNoteOnEvent;
      e.noteOn = {channel, int16(bytes[1]), 0.0f, float(bytes[2]) / 127.0f, 0, -1};
    } else if (status == 0xB0) {
      e.type = Event::kLegacyMIDICCOutEvent;
      e.midiCCOut = {uint8_t(bytes[1]), int8(channel), int8(bytes[2] & 127), int8(bytes[3] & 127)};
    } else if (status == 0xE0) {
      e.type = Event::kLegacyMIDICCOutEvent;
      e.midiCCOut = {uint8_t(kPitchBend), int8(channel), int8(bytes[1] & 127), int8(bytes[2] & 127)};
    } else {
      e.type = Event::kDataEvent;
      std::memcpy(queued.bytes, bytes, 4);
      e.data = {4, DataEvent::kMidiSysEx, nullptr};
    }
    if (!outputEventLock_.Lock(false, true, false)) return;
    // The queue was reserved before processing started; it never grows here.
    if (outputEvents_.size() < outputEvents_.capacity()) outputEvents_.push_back(queued);
    outputEventLock_.Unlock(true);
  });
}

void ZAudioPluginVST3Adapter::ReportLatency(int32_t samples) {
  ZVST3Guard("ZAudioPluginVST3Adapter::ReportLatency", [&] {
    ZAudioPluginInterface::ReportLatency(samples);
    if (!getComponentHandler() || !TryTakeSetupGuard()) return;
    struct Release {
      ZAudioPluginVST3Adapter& self;
      ~Release() { self.ReleaseSetupGuard(); }
    } release{*this};
    restartComponent(kLatencyChanged);
  });
}
