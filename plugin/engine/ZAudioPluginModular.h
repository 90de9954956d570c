// ZAudioPluginModular.h
//
// The modular engine: a plug-in that hosts effect modules from its catalogue in a grid
// of one row per modular channel (a signal path carrying one bus of audio channels) and
// 16 positions, and runs them as one effect. The graph build turns the grid into a flat
// list of work items with every buffer pointer resolved, the channels' latencies aligned
// per position and the routes to the output buses; a block only runs that list. The
// layout (which module sits in which cell, each record's settings and the output
// switches) is stored with the plug-in's settings.
//
//   ZAudioPluginModular engine(context, ZAudioPluginModular::Configuration{6, false});
//   engine.CreateModule({0, 0}, *engine.FindModuleInfo("Delay"), true);   // GUI thread
//   engine.ProcessBasicPlugin(inputs, outputs, 512);                       // audio thread
//
// Threads: layout changes, loads and graph builds run on the GUI or loading thread and
// take the root plug-in's processing lock, then its parameter lock (waiting); a second
// build that finds one running is skipped. A block runs under those locks (taken by the
// block frame without waiting) and allocates nothing.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/sync/ZCriticalSection.h"
#include "plugin/engine/ZAudioPluginModuleHost.h"
#include "plugin/engine/ZRowLatencyStage.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class ZAudioPluginModular : public ZAudioPluginModuleHost {
public:
  class ModuleRecord;
  class Processor;
  static constexpr int32_t kPositionCount = 16;
  static constexpr int32_t kMaxChannels = 64;
  static constexpr int32_t kFeedbackChannels = 16;

  // A grid cell: row (modular channel) and position.
  struct Cell {
    int32_t row = 0;
    int32_t position = 0;
  };
  // The configuration forms: an engine of `channels` modular channels with one named
  // input ("Input"), or with the side-chain input ("Side-chain") too.
  struct Configuration {
    int32_t channels = 6;
    bool sideChain = false;
  };
  // Adds the source channel's buffer (on one side) to the output bus of the destination.
  struct OutputRoute {
    int32_t source = 0;
    int32_t side = 0;
    int32_t destination = 0;
  };

  // The catalogue constructor: the basic construction, the nine module-id aliases and
  // the two band-module aliases, then the 28 catalogue entries in their fixed order. The
  // nested-form switch picks what the three nested-engine entries create; the first
  // switch does not change the catalogue.
  ZAudioPluginModular(const ZCreationContext& context, bool firstSwitch, bool nestedForm);
  // The configuration constructor and its side-chain form (what the nested-form catalogue
  // entries create): id "Vexa", second name "VexaCreative", metering on.
  ZAudioPluginModular(const ZCreationContext& context, const Configuration& configuration);
  ~ZAudioPluginModular() override;

  // ---- Plug-in operations -------------------------------------------------------------

  // The teardown: the base's, then every record and the graph.
  void DestroyParameters() override;
  // The layout and the framework's settings (ZAudioPluginModularLayout.cpp).
  void Store(const ZXMLStoreContext& context) override;
  // The base set-up (modules configured), the 16 feedback channels, the channel buffers
  // sized for the longest block, then a graph build without module set-ups.
  void Setup_Locked() override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // Its modules keep the sub-block lengths they need themselves.
  bool SubBlockLengthMatters() override { return false; }
  // The framework's update only, guarded ("ZAudioPluginModular::ProcessUpdate").
  void ProcessUpdate() override;
  int32_t GetLatency() override { return latency_.load(std::memory_order_relaxed); }
  // The base parameters, then the output switches and the grid sized to the channels.
  void SetupParameters() override;
  // A latency refresh rebuilds the graph under the locks first when a module's latency
  // moved (else nothing); false (refused, tried again later) while the processing lock is
  // busy.
  bool CanUpdateLatency() override;
  // True when a module of the work list reports another latency than the build took.
  bool ModuleLatencyMoved();
  void ForwardToModules(int32_t value) override;
  int32_t GetProcessorCount() override { return int32_t(processors_.size()); }
  ZAudioPluginWithFX::ModuleRecord* GetProcessorModule(int32_t index) override;
  // The note filter of work item `index` (its record): the record's MIDI channel and note
  // range, its voice filter against the engine's sustain pedal, its velocity window
  // (velocity x 127 rounded half to even) and an unbypassed module.
  bool AcceptsNote(int32_t index, const ZMIDINoteEvent& event, ZModulationContextPart* context) override;

  // ---- Modulation context (ZAudioPluginModularContext.cpp) ------------------------------

  // The bytes of this engine's modulation context: its header, the table of parts and one
  // part per work item, each as large as its hosted module asks (at least a default part),
  // every piece aligned to alignof(std::max_align_t). Given a buffer so aligned of at
  // least that `capacity`, the context is built in it (a smaller one builds nothing): each
  // part under its module's locks, a default part {module, triggered} for a module that
  // asks for none or whose processing lock is busy (the context is then stale). The
  // context is a ZModulationContextPart: its owner destroys it with its virtual
  // destructor, which destroys the parts and the context's buffers, then frees the buffer.
  int32_t BuildModulationContext(void* buffer, int32_t capacity) override;
  // One block through the context: 3 (not handled) for a context of another graph version
  // or engine, or when a hosted module answers 3. Triggered parts run their module's
  // context form; untriggered ones and bypassed modules pass their inputs. With
  // `useContextBuffers` the engine's channel buffers are left alone: the context gets its
  // own on first use (allocates once). No feedback, meters or latency stages.
  int32_t ProcessModulatedContext(int32_t count, ZModulationContextPart* context, float** inputs, float** outputs,
                           int32_t samples, bool useContextBuffers) override;

  // ---- Grid and graph -------------------------------------------------------------------

  // The record whose full name is `id` (case ignored); throws "Module with id {0} has not
  // been found." when none is.
  ModuleRecord& FindModule(const ZString& id);
  // The graph build (see the header comment); skipped while another one runs.
  void RebuildGraph(bool fullSetup);
  // RebuildGraph(true) under the root plug-in's locks, then a changed latency reported.
  virtual void RebuildGraphAndReport();
  // A module's Enabled set inside a block: the graph follows from the tree's set-up queue
  // (the try post, which neither waits nor allocates).
  void PostGraphRequest();
  // Deletes every work item, route and record; every cell empty.
  void ClearGraph();
  // Places a new record of `info` (named uniquely after its long name) in `cell`,
  // replacing the cell's record. With `notify`: an undo step first, then the graph
  // rebuilt and reported, the parameter table rebuilt and the root set up again. Null
  // for a cell outside the grid.
  ModuleRecord* CreateModule(Cell cell, const ZModuleInfo& info, bool notify);
  ModuleRecord* GetCell(int32_t row, int32_t position) const;

  // The number of modular channels (6, 16 or 32; at most 64, channel sets being 64-bit
  // masks).
  int32_t GetModularChannelCount() const { return modularChannels_; }
  void SetModularChannelCount(int32_t channels);
  bool IsNestedForm() const { return nestedForm_; }
  bool IsChannelEnabled(int32_t channel) const;
  void SetChannelEnabled(int32_t channel, bool on);
  ZStringArray& InputNames() { return inputNames_; }
  int32_t GetRouteCount() const { return int32_t(routes_.size()); }
  const OutputRoute& GetRoute(int32_t i) const { return routes_[size_t(i)]; }
  Processor* GetProcessor(int32_t i) const { return processors_[size_t(i)]; }
  bool IsInputPassed() const { return passInput_; }
  bool ClearsBeforeRoutes() const { return clearBeforeRoutes_; }
  uint64_t GetNeededMask(int32_t position) const { return needed_[position]; }
  // The channel buffer of `channel`, audio channel `audio`, on `side`.
  float* ChannelBuffer(int32_t channel, int32_t audio, int32_t side);
  int32_t GetChannelBufferCapacity() const { return bufferCapacity_; }

  // The trigger rules' memory of the last note-on per note: its velocity and the
  // millisecond clock at that moment.
  float GetNoteVelocity(int32_t note) const { return noteVelocities_[note & 127]; }
  void SetNoteVelocity(int32_t note, float velocity) { noteVelocities_[note & 127] = velocity; }
  int64_t GetNoteTime(int32_t note) const { return noteTimes_[note & 127]; }
  void SetNoteTime(int32_t note, int64_t time) { noteTimes_[note & 127] = time; }

protected:
  ZStringArray inputNames_;

private:
  friend class Processor;
  struct Context;

  void RegisterCatalogue();
  void DeleteProcessors();
  // The graph rebuilt and reported when a module's switch no longer matches its place in
  // the graph.
  void OnGraphRequest(const ZPluginRequest& request);
  ZAudioPlugin& Root();
  // The input bus that a channel's initial source carries.
  int32_t InputBusOfSource(int32_t source) const;
  void BuildLocked(bool fullSetup);
  void SizeChannelBuffers();
  void SizeFeedbackChannels();
  // After a build: which items' outputs may read their input buffers in place.
  void MarkHandOns(int32_t n, int32_t stride);

  float noteVelocities_[128] = {};
  int64_t noteTimes_[128] = {};

  int32_t modularChannels_ = 6;
  bool nestedForm_ = false;
  ZEventT<ZPluginRequest> graphRequest_;
  std::atomic<bool> graphPostDue_{false};

  // Built under the locks; the GUI timer's latency check reads it.
  std::atomic<int32_t> latency_{0};
  bool clearBeforeRoutes_ = false;
  bool passInput_ = false;
  std::vector<Processor*> processors_;
  // Held while the work list changes and while the latency check reads it (which takes
  // no processing lock); never by the audio thread, which reads it under that lock.
  ZCriticalSection workListLock_;
  std::vector<OutputRoute> routes_;
  // Output buses that no producer writes directly: cleared before the routes add to them.
  std::vector<uint8_t> clearBuses_;
  // One buffer pair per channel and audio channel: element channel x rowWidth + audio.
  struct BufferPair {
    ZAlignedArray<float> side[2];
  };
  std::vector<BufferPair> buffers_;
  int32_t rowWidth_ = 0;
  int32_t bufferCapacity_ = 0;
  std::vector<std::array<ModuleRecord*, kPositionCount>> grid_;
  uint64_t needed_[kPositionCount + 1] = {};
  uint64_t steal_[kPositionCount + 1] = {};
  uint64_t written_[kPositionCount + 1] = {};
  std::atomic<int32_t> rebuilding_{0};
  std::vector<uint8_t> channelEnabled_;
  // The second output slot of a mono engine's stereo module: discarded.
  std::vector<float> monoScratch_;
  // Modules that pass their input unchanged may leave it in its buffer for the next ones
  // (no latency stages, no module left out while bypassed). Then a
  // row whose data stays on the side opposite to what the build stored is flipped: the
  // flips in effect at the current position, and those the position adds for the next.
  bool handOn_ = false;
  uint64_t flips_ = 0;
  uint64_t handedOnRows_ = 0;
};
