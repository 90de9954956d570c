// ZRecordingPluginInterface.h
//
// A host adapter for tests: it implements the operations a host SDK would carry out and
// records what the plug-in asked of the host (latency reports, MIDI events, automation).
//
//   ZRecordingPluginInterface host;
//   host.AttachPlugin(new Echo, ZString("Echo"));
//   host.SetSampleRate(48000.0);
//   host.SetChannelCounts(2, 2);
//   host.ApplyChannelCounts(false);
//   host.ProcessAudio(inputs, outputs, 512);
//   host.latencies;                            // every ReportLatency
//
// Recording allocates; tests that count allocations reserve the vectors first.
#pragma once

#include "plugin/core/ZAudioPluginInterface.h"

#include <cstdint>
#include <utility>
#include <vector>

class ZRecordingPluginInterface : public ZAudioPluginInterface {
public:
  struct MIDIEvent {
    int32_t offset;
    uint8_t bytes[4];
  };

  void SendAutomation(int32_t index, double value) override { automation.push_back({index, value}); }
  void UpdateParameterNames() override { ++nameUpdates; }
  void SendAllAutomation() override { ++allAutomation; }
  void ReportLatency(int32_t samples) override {
    ZAudioPluginInterface::ReportLatency(samples);
    latencies.push_back(samples);
  }
  void GenerateMIDIEvent(int32_t offset, const uint8_t* bytes) override {
    midi.push_back(MIDIEvent{offset, {bytes[0], bytes[1], bytes[2], bytes[3]}});
  }

  std::vector<int32_t> latencies;
  std::vector<MIDIEvent> midi;
  std::vector<std::pair<int32_t, double>> automation;
  int nameUpdates = 0;
  int allAutomation = 0;
};
