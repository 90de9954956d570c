// The modular engine's set-up of its buffers and its block processing: the work items in
// order, then the output routes.
#include "plugin/engine/ZAudioPluginModular.h"

#include "library/core/string/ZException.h"
#include "library/kernels/ZVectorMix.h"
#include "library/kernels/ZVectorSafety.h"
#include "plugin/core/ZFeedbackChannels.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/engine/ZAudioPluginModularProcessor.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

void Copy(const float* from, float* to, int32_t n) {
  if (!to) return;
  if (!from) std::memset(to, 0, sizeof(float) * size_t(n));
  else if (from != to) std::memmove(to, from, sizeof(float) * size_t(n));
}

void Clear(float* to, int32_t n) {
  if (to) std::memset(to, 0, sizeof(float) * size_t(n));
}

int32_t PowerOfTwoAtLeast(int32_t n) {
  int32_t p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

} // namespace

// ---- Set-up --------------------------------------------------------------------------

float* ZAudioPluginModular::ChannelBuffer(int32_t channel, int32_t audio, int32_t side) {
  const size_t index = size_t(channel) * size_t(rowWidth_) + size_t(audio);
  if (channel < 0 || audio < 0 || audio >= rowWidth_ || index >= buffers_.size()) return nullptr;
  return buffers_[index].side[side & 1].Items();
}

void ZAudioPluginModular::SizeChannelBuffers() {
  const int32_t n = std::max(GetChannelCount(), 1);
  const int32_t width = std::max(GetChannelStride(), std::max(2, n));
  // Every sub-block fits: the longest the block frame hands over is its prepared size at
  // the processing rate.
  const int32_t longest = std::max({1024, GetMaxBlockSize(), GetPreparedBlockSize() * GetOversamplingFactor()});
  const int32_t capacity = PowerOfTwoAtLeast(longest);
  const size_t elements = size_t(modularChannels_) * size_t(width);
  if (width != rowWidth_) buffers_.clear();
  buffers_.resize(elements);
  for (BufferPair& pair : buffers_)
    for (ZAlignedArray<float>& side : pair.side) {
      if (side.Count() < capacity) side.SetCount(capacity);
      std::fill(side.begin(), side.end(), 0.0f);
    }
  rowWidth_ = width;
  bufferCapacity_ = capacity;
  monoScratch_.assign(size_t(capacity), 0.0f);
}

void ZAudioPluginModular::SizeFeedbackChannels() {
  ZSharedProcessingContext& shared = GetSharedContext();
  if (!shared.feedbackChannels) return;
  const int32_t n = std::max(std::max(GetChannelCount(), 1), 2);
  shared.feedbackChannels->Reserve(n, bufferCapacity_);
}

void ZAudioPluginModular::Setup_Locked() {
  // The routing gives each hosted module its bus counts: they are settled before the
  // modules size their block buffers for them (a module set up for other counts passes
  // its input through).
  for (int32_t c = 0; c < int32_t(grid_.size()); ++c)
    for (ModuleRecord* record : grid_[size_t(c)])
      if (record) record->UpdateRouting(c);
  // The base sizes the latency lines for the graph as it stood.
  const int32_t sized = latency_;
  ZAudioPluginWithFX::Setup_Locked();
  ZSharedProcessingContext& shared = GetSharedContext();
  if (!shared.feedbackChannels) shared.feedbackChannels = std::make_unique<ZFeedbackChannels>();
  SizeChannelBuffers();
  SizeFeedbackChannels();
  shared.feedbackChannels->ResetLengths();
  RebuildGraph(false);
  // A module's set-up may change its latency (a crossover configured for another kind):
  // the lines that follow the whole latency are sized for it in this set-up, not later by
  // the deferred latency update.
  if (latency_ != sized) SetupLatencyLines();
}

void ZAudioPluginModular::SetupParameters() {
  ZAudioPluginModuleHost::SetupParameters();
  channelEnabled_.resize(size_t(modularChannels_), 1);
  grid_.resize(size_t(modularChannels_));
}

void ZAudioPluginModular::DestroyParameters() {
  // The work items point at the records that the base's teardown deletes.
  DeleteProcessors();
  routes_.clear();
  ZAudioPluginModuleHost::DestroyParameters();
  ClearGraph();
}

bool ZAudioPluginModular::IsChannelEnabled(int32_t channel) const {
  return channel >= 0 && channel < int32_t(channelEnabled_.size()) ? channelEnabled_[size_t(channel)] != 0 : true;
}

void ZAudioPluginModular::SetChannelEnabled(int32_t channel, bool on) {
  if (channel >= 0 && channel < int32_t(channelEnabled_.size())) channelEnabled_[size_t(channel)] = on;
}

void ZAudioPluginModular::ProcessUpdate() {
  ZGuardVoid("ZAudioPluginModular::ProcessUpdate", [&] {
    ZAudioPlugin::ProcessUpdate();
    ShowRecordMeters();
  });
}

void ZAudioPluginModular::ForwardToModules(int32_t value) {
  for (Processor* item : processors_) item->module->GetModule()->ForwardToModules(value);
}

// ---- Blocks ---------------------------------------------------------------------------

void ZAudioPluginModular::ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) {
  if (graphPostDue_.load(std::memory_order_relaxed)) PostGraphRequest();
  const int32_t n = std::max(GetChannelCount(), 1);
  const int32_t stride = GetChannelStride();
  const int32_t inBuses = inputs ? GetInputCount() : 0;
  const int32_t outBuses = GetOutputCount();
  auto input = [&](int32_t bus, int32_t k) { return bus < inBuses ? inputs[bus * stride + k] : nullptr; };
  auto copyBus = [&](int32_t from, int32_t to) {
    for (int32_t k = 0; k < n && k < stride; ++k) Copy(input(from, k), outputs[to * stride + k], samples);
  };
  auto clearBus = [&](int32_t b) {
    for (int32_t k = 0; k < n && k < stride; ++k) Clear(outputs[b * stride + k], samples);
  };

  // Without records, or with a block the buffers cannot hold: the inputs pass.
  if (records_.IsEmpty() || samples > bufferCapacity_) {
    for (int32_t b = 0; b < outBuses; ++b) {
      if (b < inBuses) copyBus(b, b);
      else clearBus(b);
    }
    return;
  }
  if (passInput_) {
    if (outBuses > 0) copyBus(0, 0);
  } else if (processors_.empty()) {
    for (int32_t b = 0; b < outBuses; ++b) clearBus(b);
    return;
  }
  UpdateMetersShown();
  if (!GetParent())
    if (ZFeedbackChannels* channels = GetSharedContext().feedbackChannels.get()) channels->NextBlock();
  const ZModularBlockContext context{this, inputs, outputs, samples, n, stride, 0};
  // A row handed on in a position is read from its other side from the next position on.
  flips_ = handedOnRows_ = 0;
  int32_t position = -1;
  for (Processor* item : processors_) {
    if (item->position != position) {
      flips_ ^= handedOnRows_;
      handedOnRows_ = 0;
      position = item->position;
    }
    item->Process(context);
  }
  flips_ ^= handedOnRows_;
  handedOnRows_ = 0;
  for (int32_t b = 0; b < outBuses && b < int32_t(clearBuses_.size()); ++b)
    if (clearBuses_[size_t(b)]) clearBus(b);
  if (outBuses <= 0) return;
  for (const OutputRoute& route : routes_) {
    const int32_t bus = route.destination % outBuses;
    const int32_t side = route.side ^ int32_t(flips_ >> (route.source & 63) & 1);
    for (int32_t k = 0; k < n && k < stride; ++k) {
      float* out = outputs[bus * stride + k];
      const float* from = ChannelBuffer(route.source, k, side);
      if (out && from) Accumulate(out, from, samples);
    }
  }
}

void ZAudioPluginModular::Processor::ResolveBuses(std::vector<float*>& slots, const std::vector<int32_t>& map,
                                                  float** list, int32_t buses, const ZModularBlockContext& context,
                                                  bool output) {
  const int32_t n = context.channelsPerBus;
  const int32_t stride = context.stride;
  for (int32_t b = 0; b < buses; ++b) {
    const size_t base = size_t(b) * size_t(stride);
    if (n == 1) {
      if (map[base] >= 0) {
        float* p = list ? list[map[base]] : nullptr;
        slots[base] = p;
        // A stereo module in a mono engine writes its second channel into scratch.
        if (stride > 1)
          slots[base + 1] = output && module->GetModule()->GetChannelCount() >= 2 ? owner->monoScratch_.data() : p;
      } else if (stride > 1) {
        slots[base + 1] = slots[base];
      }
    } else if (map[base] >= 0) {
      for (int32_t k = 0; k < n && k < stride; ++k) {
        const int32_t at = map[base + size_t(k)];
        slots[base + size_t(k)] = list && at >= 0 ? list[at] : nullptr;
      }
    }
  }
}

void ZAudioPluginModular::Processor::Process(const ZModularBlockContext& context) {
  ModuleRecord& record = *module;
  ZAudioPlugin& plugin = *record.GetModule();
  const bool bypassed = plugin.Bypass().IsOn();
  const int32_t ins = int32_t(inputRow.size());
  const int32_t outs = int32_t(outputRow.size());
  const int32_t n = context.channelsPerBus;
  const int32_t samples = context.samples;
  std::fill(outputPeak, outputPeak + kPeakBuses, -1.0f);
  if (bypassed && record.disableWhenBypassed) {
    // The channel buffers keep what they held; an output bus the module would have
    // written directly holds only what the host left there, so it is silenced.
    for (int32_t b = 0; b < outs; ++b)
      for (int32_t k = 0; k < n && k < context.stride; ++k) {
        const int32_t at = outputMap[size_t(b * context.stride + k)];
        if (at >= 0 && context.outputs && context.outputs[at])
          std::memset(context.outputs[at], 0, sizeof(float) * size_t(samples));
      }
    return;
  }
  FollowFlips();
  ResolveBuses(inputs, inputMap, context.inputs, ins, context, false);
  ResolveBuses(outputs, outputMap, context.outputs, outs, context, true);
  try {
    // A bypassed module's meters hold their values.
    const uint8_t sides = bypassed ? 0 : owner->MeterSides(record);
    // Input bus 0's peak: as its producer's scan found it, else from one scan here that
    // serves the input meters and the pass test alike.
    float inputPeak = inputProducer ? inputProducer->outputPeak[inputProducerBus] : -1.0f;
    if (!bypassed && record.BeginMeters(ModuleRecord::kInputSide, sides) && ins > 0 && inputs[0] &&
        record.GetParent().IsMetering()) {
      if (!(inputPeak >= 0.0f)) inputPeak = InputPeak(0, n, context.stride, samples);
      // A NaN or infinity, which the meters pass over, needs their own scan.
      if (inputPeak < std::numeric_limits<float>::infinity())
        record.UpdateInputMetersFromPeak(inputPeak, samples);
      else
        record.UpdateInputMeters(inputs.data(), samples, n);
    }
    if (PassBlock(context, ins, outs, inputPeak)) {
      if (!bypassed && record.BeginMeters(ModuleRecord::kOutputSide, sides) && outs > 0 && outputs[0])
        record.UpdateOutputMetersFromPeak(outputPeak[0], samples);
    } else {
      plugin.ProcessHostBlock(ins > 0 ? inputs.data() : nullptr, outputs.data(), samples, owner->Transport());
      if (record.mute)
        for (int32_t b = 0; b < outs; ++b)
          for (int32_t k = 0; k < n && k < context.stride; ++k)
            if (float* out = outputs[size_t(b * context.stride + k)]) std::memset(out, 0, sizeof(float) * size_t(samples));
      // The module's own scan of its outputs serves when it saw these buffers whole.
      float peak = 0.0f;
      const bool scanned = outs > 0 && outputs[0] && (record.mute || plugin.LastOutputPeak(outputs.data(), n, peak));
      if (record.mute) peak = 0.0f;
      if ((peakWanted & 1u) && scanned) outputPeak[0] = peak;
      for (int32_t b = 1; b < outs && b < kPeakBuses; ++b) {
        float* const* bus = outputs.data() + size_t(b * context.stride);
        float busPeak = 0.0f;
        if ((peakWanted >> b & 1u) && bus[0] && (record.mute || plugin.LastOutputPeak(bus, n, busPeak, b)))
          outputPeak[b] = record.mute ? 0.0f : busPeak;
      }
      if (!bypassed && record.BeginMeters(ModuleRecord::kOutputSide, sides) && outs > 0 && outputs[0]) {
        // A NaN or infinity, which the meters pass over, needs the full scan.
        if (scanned && peak < std::numeric_limits<float>::infinity())
          record.UpdateOutputMetersFromPeak(peak, samples);
        else
          record.UpdateOutputMeters(outputs.data(), samples, n);
      }
    }
  } catch (const ZException&) {
  } catch (...) {
    try {
      ZReportSystemException("ZAudioPluginModular::Processor::Process plugin");
    } catch (...) {
    }
  }
  SendFeedback(context);
  if (displayTap >= 0) WriteDisplayTap(context);
  if (latencyStage) latencyStage->Process(context);
}

void ZAudioPluginModular::Processor::FollowFlips() {
  const uint64_t flips = owner->flips_ & rows;
  if (flips == boundFlips_ && !handedOn_) return;
  for (const SideSlot& s : sideSlots_) *s.slot = s.side[flips >> s.row & 1];
  boundFlips_ = flips;
  handedOn_ = false;
}

void ZAudioPluginModular::Processor::NoteSideSlots() {
  const int32_t stride = owner->GetChannelStride();
  const int32_t n = std::max(owner->GetChannelCount(), 1);
  const int32_t width = std::max(owner->rowWidth_, 1);
  sideSlots_.clear();
  rows = 0;
  auto note = [&](std::vector<float*>& slots, const std::vector<int32_t>& map, const std::vector<int32_t>& row,
                  const std::vector<int32_t>& side) {
    for (size_t b = 0; b < row.size(); ++b)
      for (int32_t k = 0; k < n && k < stride; ++k) {
        const size_t slot = b * size_t(stride) + size_t(k);
        if (slot >= slots.size() || map[slot] >= 0 || !slots[slot]) continue;
        const int32_t r = (row[b] / width) & 63;
        const size_t index = size_t(row[b]) + size_t(k);
        if (index >= owner->buffers_.size()) continue;
        BufferPair& pair = owner->buffers_[index];
        sideSlots_.push_back({&slots[slot], r, {pair.side[side[b] & 1].Items(), pair.side[(side[b] ^ 1) & 1].Items()}});
        rows |= uint64_t(1) << r;
      }
  };
  note(inputs, inputMap, inputRow, inputSide);
  note(outputs, outputMap, outputRow, outputSide);
  boundFlips_ = 0;
  handedOn_ = false;
}

float ZAudioPluginModular::Processor::InputPeak(int32_t bus, int32_t n, int32_t stride, int32_t samples) const {
  float largest = 0.0f;
  for (int32_t k = 0; k < n && k < stride; ++k)
    if (const float* in = inputs[size_t(bus * stride + k)]) largest = std::max(largest, PeakMagnitude(in, samples));
  return largest;
}

bool ZAudioPluginModular::Processor::PassBlock(const ZModularBlockContext& context, int32_t ins, int32_t outs,
                                               float inputPeak) {
  ModuleRecord& record = *module;
  const int32_t n = context.channelsPerBus;
  const int32_t stride = context.stride;
  const int32_t samples = context.samples;
  if (ins <= 0 || outs > ins || record.mute) return false;
  ZAudioPlugin& plugin = *record.GetModule();
  if (!plugin.PassesHostBlock(inputs.data(), outputs.data(), samples, n)) return false;
  // The outputs take their inputs as they are, so no input may hold a sample the module's
  // clamp would have changed: bus 0 as the caller knows it, else scanned here.
  float busPeaks[kPeakBuses] = {};
  for (int32_t b = 0; b < outs; ++b) {
    const float peak = b == 0 && inputPeak >= 0.0f ? inputPeak : InputPeak(b, n, stride, samples);
    if (!(peak <= ZAudioPlugin::kBrokenInput)) return false;
    if (b < kPeakBuses) busPeaks[b] = peak;
  }
  plugin.NotePassedHostBlock(samples, owner->Transport());
  for (int32_t b = 0; b < outs; ++b) {
    const size_t at = size_t(b * stride);
    if (owner->handOn_ && (handOnBuses >> b & 1)) {
      for (int32_t k = 0; k < n && k < stride; ++k) outputs[at + size_t(k)] = inputs[at + size_t(k)];
      owner->handedOnRows_ |= uint64_t(1) << ((outputRow[size_t(b)] / owner->rowWidth_) & 63);
      handedOn_ = true;
    } else {
      for (int32_t k = 0; k < n && k < stride; ++k) Copy(inputs[at + size_t(k)], outputs[at + size_t(k)], samples);
    }
  }
  for (int32_t b = 0; b < outs && b < kPeakBuses; ++b) outputPeak[b] = busPeaks[b];
  return true;
}

void ZAudioPluginModular::Processor::WriteDisplayTap(const ZModularBlockContext& context) {
  // The taps are emptied at every block's end; only an editor that shows them reads them.
  const ZPluginDefinition* definition = owner->GetPluginDefinition();
  if (!definition || !definition->displaysActive.load(std::memory_order_acquire)) return;
  const int32_t samples = context.samples;
  // The displays run at the plug-in's rate: an oversampled block keeps every factor-th
  // sample, counted on across blocks.
  const int32_t factor = std::max(owner->GetOversamplingFactor(), 1);
  const int32_t channels = std::min({context.channelsPerBus, context.stride, ZDisplayTap::kMaxChannels});
  const int32_t start = std::clamp(tapPhase, 0, factor - 1);
  float* lists[ZDisplayTap::kMaxChannels];
  int32_t count = 0;
  int32_t kept = 0;
  for (int32_t k = 0; k < channels && size_t(k) < outputs.size(); ++k) {
    const float* out = outputs[size_t(k)];
    if (!out) break;
    float* to = tapSamples.data() + size_t(k) * size_t(tapCapacity);
    kept = 0;
    if (factor == 1) {
      kept = std::min(samples, tapCapacity);
      std::memcpy(to, out, sizeof(float) * size_t(kept));
    } else {
      for (int32_t i = start; i < samples && kept < tapCapacity; i += factor) to[kept++] = out[i];
    }
    lists[count++] = to;
  }
  if (count <= 0) return;
  tapPhase = factor == 1 ? 0 : start + kept * factor - samples;
  owner->GetSharedContext().displayTaps[displayTap].Set(lists, count, kept);
}

void ZAudioPluginModular::Processor::SendFeedback(const ZModularBlockContext& context) {
  const int32_t f = module->feedbackChannel;
  ZFeedbackChannels* channels = owner->GetSharedContext().feedbackChannels.get();
  if (f < 0 || f >= kFeedbackChannels || !channels || outputRow.empty()) return;
  const int32_t n = context.channelsPerBus;
  const int32_t samples = context.samples;
  ZFeedbackChannel& channel = channels->channels[f];
  bool setUp;
  // Nobody read the last block's: nothing to send.
  if (!channel.Wanted(channels->block) || !channel.Prepare(samples, n, setUp)) return;
  const float gain = float(module->feedbackGain);
  for (int32_t k = 0; k < n && k < context.stride; ++k) {
    const float* out = outputs[size_t(k)];
    float* to = channel.Buffer(k);
    if (!out || !to) continue;
    if (setUp) {
      for (int32_t i = 0; i < samples; ++i) to[i] = out[i] * gain;
    } else {
      for (int32_t i = 0; i < samples; ++i) to[i] += out[i] * gain;
    }
  }
}
