// ZRowLatencyStage.h
//
// The latency compensation of one grid position of the modular engine: after the
// position's last work item has run, every modular channel is delayed by what brings it
// to the position's largest module latency, so all channels leave the position aligned.
// A channel that still carries a plug-in input bus is first copied from that bus into
// its own buffer, then delayed there.
//
//   ZRowLatencyStage stage;
//   stage.Resize(6, 2);                       // the graph build: channels x audio channels
//   stage.SetChannel(0, 64, -1, buffers);     // delay channel 0's buffers by 64 samples
//   stage.Prepare();                          // lines sized and cleared, off the audio thread
//   stage.Process(context);                   // per block
//
// Prepare allocates and belongs to the graph build (under the engine's locks); Process
// runs on the audio thread and never allocates: a line whose delay changed since the
// last Prepare is sized there and cleared, and Process only runs the lines.
#pragma once

#include "library/dsp/ZDelayLine.h"

#include <cstdint>
#include <vector>

// What a work item runs with: the engine, its block's pointer lists, the sample count,
// audio channels per bus and pointer slots per bus.
struct ZModularBlockContext {
  class ZAudioPluginModular* plugin = nullptr;
  float** inputs = nullptr;
  float** outputs = nullptr;
  int32_t samples = 0;
  int32_t channelsPerBus = 0;
  int32_t stride = 0;
  int32_t reserved = 0;
};

class ZRowLatencyStage {
public:
  ZRowLatencyStage() = default;
  ZRowLatencyStage(const ZRowLatencyStage&) = delete;
  ZRowLatencyStage& operator=(const ZRowLatencyStage&) = delete;

  // Makes the table exactly `channels` entries of `audioChannels` lines each (dropped
  // lines free their storage; new ones start empty).
  void Resize(int32_t channels, int32_t audioChannels);
  // Channel k: its delay (0 or less: not delayed), the input bus it still carries (-1:
  // none) and its buffer pointers (one per audio channel; null: not handled).
  void SetChannel(int32_t channel, int32_t delay, int32_t inputBus, float* const* buffers);
  // Sizes and clears every line whose delay changed: length max(1, delay), capacity the
  // power of two at or above it (exactly it below 3), contents zero, position 0.
  void Prepare();
  // Copies carried input buses into their buffers, then delays every handled channel in
  // place. Audio thread; no allocation.
  void Process(const ZModularBlockContext& context);

  int32_t GetChannelCount() const { return int32_t(channels_.size()); }
  int32_t GetDelay(int32_t channel) const { return channels_[size_t(channel)].delay; }
  int32_t GetInputBus(int32_t channel) const { return channels_[size_t(channel)].inputBus; }
  ZDelayLine& Line(int32_t channel, int32_t audioChannel) {
    return channels_[size_t(channel)].lines[size_t(audioChannel)];
  }

private:
  struct Channel {
    int32_t delay = 0;
    int32_t inputBus = -1;
    std::vector<float*> buffers;
    std::vector<ZDelayLine> lines;
  };
  // Sizes and clears one line for `delay` when its active delay differs.
  static void PrepareLine(ZDelayLine& line, int32_t delay);

  std::vector<Channel> channels_;
  int32_t audioChannels_ = 0;
};
