// ZAudioPluginInterface.h
//
// How a plug-in talks to the host adapter that wraps it: the adapters (VST 2, VST 3,
// AAX) implement these operations over their host SDKs. A plug-in hosted by another
// plug-in has no interface of its own.
//
//   class TestHost : public ZAudioPluginInterface {
//     void SendAutomation(int32_t index, double value) override { sent.push_back({index, value}); }
//     void UpdateParameterNames() override {}
//   };
//   plugin.SetHostInterface(&host);
//
// Called on the thread that made the change (the GUI thread for editor changes; latency
// reports come from set-up); an implementation may call back into the plug-in.
#pragma once

#include <cstdint>

class ZAudioPluginInterface {
public:
  virtual ~ZAudioPluginInterface() = default;

  // Sends an editor change of the host-exposed parameter `index` (a normalised value)
  // to the host as automation.
  virtual void SendAutomation(int32_t index, double value) = 0;
  // Tells the host that the names of the host-exposed parameters changed.
  virtual void UpdateParameterNames() = 0;
  // Sends the current value of every host-exposed parameter; nothing here.
  virtual void SendAllAutomation() {}
  // The latency in host samples the host should compensate. Adapters call this base
  // first, then tell their host.
  virtual void ReportLatency(int32_t samples) { latency_ = samples; }
  // A MIDI event for the host's output, `offset` samples into the current block.
  virtual void GenerateMIDIEvent(int32_t /*offset*/, const uint8_t* /*bytes*/) {}

  int32_t GetLatency() const { return latency_; }
  // What changed since the host last asked: 1 latency, 2 structure (parameters).
  int32_t GetChangedMark() const { return changedMark_; }
  void SetChangedMark(int32_t mark) { changedMark_ = mark; }

private:
  int32_t latency_ = 0;
  int32_t changedMark_ = 0;
};
