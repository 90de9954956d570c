// ZAAXTestRig.h
//
// Test support for the AAX adapter: a probe plug-in (levels, a switch, MIDI both ways,
// optional side-chain bus and latency) and a rig that drives one adapter through the
// fake AAX host: controller attached, private data reset, and a context record whose
// fields point at the rig's buffers, nodes and block length.
//
//   ZAAXTestRig rig;                          // stereo, 64 frames, 48 kHz
//   rig.Process();                            // one ZAAXProcessCallback for this instance
#pragma once

#include "library/aax/ZAudioPluginAAXAdapter.h"
#include "library/platform/aax/testing/ZFakeAAXHost.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <array>
#include <vector>

class ZAAXProbePlugin : public ZAudioPlugin {
public:
  struct Options {
    int32_t levels = 4;
    int32_t inputBuses = 1;
    int32_t latency = 0;
  };
  struct Message {
    std::array<uint8_t, 3> bytes;
    int64_t at;
  };

  explicit ZAAXProbePlugin(Options options);
  ~ZAAXProbePlugin() override;

  void SetupParameters() override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  void ReceiveMIDI(const uint8_t* bytes) override;
  int32_t GetLatency() override { return latency; }
  void HostContextChanged() override { ++contextChanges; }

  static constexpr int32_t kMaxLevels = 16;
  ZParameterNumber levels[kMaxLevels];
  ZParameterSwitch toggle;
  std::vector<Message> received;
  // The first sample of the side-chain bus the last block saw (-1: none).
  float sideChainSample = -1.0f;
  // Messages the plug-in sends to its host in each block.
  std::vector<std::array<uint8_t, 4>> send;
  int32_t contextChanges = 0;
  // What GetLatency answers (the options' value at first).
  int32_t latency = 0;
  int64_t frames = 0;

private:
  Options options_;
};

struct ZAAXTestRig {
  static constexpr int32_t kFrames = 64;

  explicit ZAAXTestRig(ZAAXProbePlugin::Options options = {}, AAX_EStemFormat in = AAX_eStemFormat_Stereo,
                       AAX_EStemFormat out = AAX_eStemFormat_Stereo);
  ~ZAAXTestRig();
  ZAAXTestRig(const ZAAXTestRig&) = delete;
  ZAAXTestRig& operator=(const ZAAXTestRig&) = delete;

  // One callback over this rig's context.
  void Process();
  void* Context() { return fields.data(); }

  ZFakeAAXController controller;
  ZAAXProbePlugin* plugin;
  ZAudioPluginAAXAdapter* adapter;
  ZFakeAAXMIDINode midiIn, midiOut;
  // The private-data block the host keeps for the instance.
  alignas(8) unsigned char privateData[8] = {};
  int32_t frames = kFrames;
  int32_t sideChainIndex = 2;
  // Host inputs: the main channels, then the side-chain channel.
  std::vector<float> in[3], out[2];
  float* inputs[3];
  float* outputs[2];
  std::array<void*, 8> fields{};
};
