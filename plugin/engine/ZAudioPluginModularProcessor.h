// ZAudioPluginModularProcessor.h
//
// One work item of the modular engine: a module record with every buffer pointer
// resolved by the graph build. The build stores pointers into the engine's channel
// buffers once; only the host's block pointers, which change every block, are looked up
// per block through the maps. After the module ran, the item sends its first output bus
// to its feedback channel and runs its position's latency stage.
//
//   for (Processor* item : processors) item->Process(context);   // the engine's block
//
// Made and deleted only by the graph build (and ClearGraph, and the engine's
// destructor); Process runs on the audio thread and never allocates.
#pragma once

#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZRowLatencyStage.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZAudioPluginModular::Processor {
public:
  Processor(ZAudioPluginModular& owner, ModuleRecord& record) : owner(&owner), module(&record) {}
  Processor(const Processor&) = delete;
  Processor& operator=(const Processor&) = delete;

  // Runs the item: nothing for a bypassed module whose record disables it then; else the
  // pointers resolved, the meters, the module's block (a failure is reported as
  // "SYSTEM EXCEPTION! ZAudioPluginModular::Processor::Process plugin" and dropped), the
  // mute, the feedback send and the latency stage.
  void Process(const ZModularBlockContext& context);
  // The context form: the module's part `part`; internal buffers from `pairs` (null: the
  // engine's own). Returns the module's answer (3: not handled) or 0.
  int32_t ProcessContext(const ZModularBlockContext& context, ZModulationContextPart& part,
                         std::vector<BufferPair>* pairs, int32_t count, bool useContextBuffers);

  ZAudioPluginModular* owner;
  ModuleRecord* module;
  // Per pointer slot (bus x stride + audio channel): the pointer the module gets, and the
  // block list index it is taken from (-1: the stored internal pointer).
  std::vector<float*> inputs;
  std::vector<float*> outputs;
  std::vector<int32_t> inputMap;
  std::vector<int32_t> outputMap;
  // Per bus: the buffer row (channel x row width) and side read or written.
  std::vector<int32_t> inputRow, inputSide, outputRow, outputSide;
  std::unique_ptr<ZRowLatencyStage> latencyStage;
  // The display tap this item's first output bus feeds (-1: none), a copy of it at the
  // plug-in's rate (the channel buffers are reused by later positions before the block
  // ends), and the next sample to keep while the engine runs oversampled.
  int32_t displayTap = -1;
  int32_t tapPhase = 0;
  int32_t tapCapacity = 0;
  std::vector<float> tapSamples;
  // After the build: the internal slots, their rows and both of their sides.
  void NoteSideSlots();
  // The item's position in the grid; the rows (bit k: modular channel k) whose buffers its
  // stored pointers read or write; the output buses that may read their input buffer in
  // place when the module passes its input unchanged (bit j: bus j, whose input is the
  // same row and which no other item of the position writes).
  int32_t position = 0;
  uint64_t rows = 0;
  uint32_t handOnBuses = 0;
  // The item that wrote input bus 0's buffers (null: a host buffer, or not known) and
  // which of its output buses it was; the output buses (bit b: bus b) whose peak a later
  // item reads.
  Processor* inputProducer = nullptr;
  int32_t inputProducerBus = 0;
  uint32_t peakWanted = 0;
  // The largest |x| of each of the first output buses in this block, after the module's
  // clamp; negative when not known.
  static constexpr int32_t kPeakBuses = 4;
  float outputPeak[kPeakBuses] = {-1.0f, -1.0f, -1.0f, -1.0f};

private:
  // The largest |x| of the first `n` channels of input bus `bus` (NaN counting as
  // infinite; null channels skipped).
  float InputPeak(int32_t bus, int32_t n, int32_t stride, int32_t samples) const;
  void ResolveBuses(std::vector<float*>& slots, const std::vector<int32_t>& map, float** list, int32_t buses,
                    const ZModularBlockContext& context, bool output);
  void SendFeedback(const ZModularBlockContext& context);
  void WriteDisplayTap(const ZModularBlockContext& context);
  // Points the internal buffer slots at `pairs` (the engine's or a context's).
  void Rebind(std::vector<BufferPair>& pairs);
  // The internal slots on the sides that hold the rows' data now (the engine's flips).
  void FollowFlips();
  // The block of a module that gives out its input unchanged, without running it: each
  // output takes its input, by reading the input buffer in place where the bus may, else
  // by a copy. False (nothing done) when the module runs.
  // `inputPeak`: input bus 0's largest |x| when known (negative: not known).
  bool PassBlock(const ZModularBlockContext& context, int32_t ins, int32_t outs, float inputPeak);

  // The internal slots (list and index) with the two sides each may point to: as the
  // build stored it, and flipped; the flips the slots were last bound for, and whether
  // outputs were pointed at inputs.
  struct SideSlot {
    float** slot;
    int32_t row;
    float* side[2];
  };
  std::vector<SideSlot> sideSlots_;
  uint64_t boundFlips_ = 0;
  bool handedOn_ = false;
};
