// The modular engine's grid and graph build: records placed in cells, the needed sets
// computed backwards, the work items made forwards with their buffer pointers, latency
// stages and output routes.
#include "plugin/engine/ZAudioPluginModular.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/platform/ZRealTimeGuard.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/engine/ZAudioPluginModularProcessor.h"

#include <algorithm>
#include <memory>

namespace {

uint64_t Bit(int32_t channel) { return uint64_t(1) << (channel & 63); }

// What the forward pass knows of one modular channel.
struct ChannelState {
  int32_t source = 0;          // the channel whose data this is (an input source before any writer)
  int32_t sourcePosition = -1; // -1: still an input bus; else the position that wrote it
  int32_t lastWriter = -1;     // the position of the last module that wrote the channel
  int32_t side = 0;            // the buffer side that holds the channel's current data
  ZAudioPluginModular::Processor* producer = nullptr;
  int32_t producerOutput = 0;
  int32_t producerLatency = 0;
  bool readMark = false;       // a later module reads the buffer
};

} // namespace

ZAudioPlugin& ZAudioPluginModular::Root() {
  ZAudioPlugin* root = this;
  while (root->GetParent()) root = root->GetParent();
  return *root;
}

ZAudioPluginModular::ModuleRecord* ZAudioPluginModular::GetCell(int32_t row, int32_t position) const {
  if (row < 0 || row >= int32_t(grid_.size()) || position < 0 || position >= kPositionCount) return nullptr;
  return grid_[size_t(row)][size_t(position)];
}

ZAudioPluginWithFX::ModuleRecord* ZAudioPluginModular::GetProcessorModule(int32_t index) {
  if (index < 0 || index >= int32_t(processors_.size())) return nullptr;
  return processors_[size_t(index)]->module;
}

ZAudioPluginModular::ModuleRecord& ZAudioPluginModular::FindModule(const ZString& id) {
  for (ZAudioPluginWithFX::ModuleRecord* record : records_)
    if (CompareTextNoCase(record->GetFullName(), id) == 0) return *static_cast<ModuleRecord*>(record);
  throw ZException(Format("Module with id {0} has not been found.").Arg(id));
}

void ZAudioPluginModular::DeleteProcessors() {
  ZScopedLock workList(workListLock_);
  for (Processor* item : processors_) delete item;
  processors_.clear();
}

void ZAudioPluginModular::ClearGraph() {
  DeleteProcessors();
  routes_.clear();
  passInput_ = false;
  DeleteRecords();
  for (auto& row : grid_) row.fill(nullptr);
}

ZAudioPluginModular::ModuleRecord* ZAudioPluginModular::CreateModule(Cell cell, const ZModuleInfo& info, bool notify) {
  if (cell.row < 0 || cell.row >= int32_t(grid_.size()) || cell.position < 0 || cell.position >= kPositionCount)
    return nullptr;
  if (notify) {
    UndoStoreSettings(false);
    ChangeStartEvent().ExecuteImmediately({nullptr, this, 0});
  }
  // The table lists the records' parameters and comes first in the lock order. Its clear
  // takes the root's parameter lock while blocks may run: a set-up of its own.
  if (ZAudioPluginBase::GetParameterCount() > 0) {
    const ZRealTimeGuard::SetupScope clear(ZRealTimeGuard::Scope::kTableRebuild);
    ClearParameters();
  }
  ModuleRecord* record = nullptr;
  {
    // The module made and the one replaced prepare and clear their tables, whose locks
    // take the root's table lock first.
    ZAudioPlugin& root = Root();
    const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kGraphRebuild);
    ZScopedLock table(root.TableLock());
    ZScopedLock processing(root.ProcessingLock());
    ZScopedLock parameters(root.ParameterLock());
    if (ModuleRecord* old = grid_[size_t(cell.row)][size_t(cell.position)]) {
      // Its work items point at it: the graph goes first.
      DeleteProcessors();
      routes_.clear();
      grid_[size_t(cell.row)][size_t(cell.position)] = nullptr;
      RemoveRecord(old);
      delete old;
    }
    record = new ModuleRecord(*this, info, MakeUniqueName(info.longName));
    grid_[size_t(cell.row)][size_t(cell.position)] = record;
  }
  if (notify) {
    ChangeEndEvent().ExecuteImmediately({nullptr, this, 0});
    RebuildGraphAndReport();
    RebuildParameterTable(false);
    Root().UpdateSleepOption();
    if (GetParent()) Root().Setup();
  }
  return record;
}

void ZAudioPluginModular::RebuildGraphAndReport() {
  const int32_t before = latency_;
  {
    ZAudioPlugin& root = Root();
    const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kGraphRebuild);
    ZScopedLock processing(root.ProcessingLock());
    ZScopedLock parameters(root.ParameterLock());
    RebuildGraph(true);
  }
  if (latency_ != before) UpdateLatencyDeferred(false, false);
}

void ZAudioPluginModular::PostGraphRequest() {
  const bool posted = graphRequest_.TryExecuteLater(&SetupQueue(), {nullptr, this, 0});
  graphPostDue_.store(!posted, std::memory_order_relaxed);
}

void ZAudioPluginModular::OnGraphRequest(const ZPluginRequest&) {
  ZGuardVoid("ZAudioPluginModular::RebuildGraphAndReport", [&] {
    // Followed already (a set-up or an immediate rebuild came after the post): rebuilding
    // would set the modules up again, restarting their fades.
    bool moved = false;
    for (int32_t i = 0; i < records_.Count() && !moved; ++i) {
      auto* record = static_cast<ModuleRecord*>(records_[i]);
      moved = record->active != record->IsActive();
    }
    if (moved) RebuildGraphAndReport();
  });
}

bool ZAudioPluginModular::ModuleLatencyMoved() {
  ZScopedLock hold(workListLock_);
  for (const Processor* item : processors_)
    if (std::max(0, item->module->GetModule()->GetTotalLatency()) != item->module->moduleLatency) return true;
  return false;
}

bool ZAudioPluginModular::CanUpdateLatency() {
  // Every module built at the latency it still has: the build would give the same graph.
  // Nothing is rebuilt, so no block meets a taken lock and passes dry.
  if (!ModuleLatencyMoved()) return true;
  const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kLatencyRebuild);
  ZLockable& processing = ProcessingLock();
  if (!processing.Lock(false, true, false)) return false;
  {
    ZScopedLock inner(processing);
    ZScopedLock parameters(ParameterLock());
    RebuildGraph(false);
  }
  processing.Unlock(true);
  return true;
}

int32_t ZAudioPluginModular::InputBusOfSource(int32_t source) const {
  const int32_t buses = GetInputCount();
  if (buses >= 3) return source % buses;
  if (buses == 2) return source == 3 ? 1 : 0;
  return 0;
}

void ZAudioPluginModular::RebuildGraph(bool fullSetup) {
  if (buffers_.empty()) return;
  int32_t idle = 0;
  if (!rebuilding_.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) return;
  try {
    ZAudioPlugin& root = Root();
    const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kGraphRebuild);
    ZScopedLock processing(root.ProcessingLock());
    ZScopedLock parameters(root.ParameterLock());
    BuildLocked(fullSetup);
  } catch (...) {
    rebuilding_.store(0, std::memory_order_release);
    throw;
  }
  rebuilding_.store(0, std::memory_order_release);
}

void ZAudioPluginModular::MarkHandOns(int32_t n, int32_t stride) {
  // A latency stage writes rows the items' pointers do not know of, and a module left out
  // while bypassed leaves its row as its buffer held it: then every output is written.
  handOn_ = latency_ == 0 && n >= 1 && n <= stride && rowWidth_ > 0;
  for (const Processor* item : processors_) handOn_ = handOn_ && !item->module->disableWhenBypassed;
  for (size_t i = 0; i < processors_.size(); ++i) {
    Processor& item = *processors_[i];
    if (latency_ >= 1) item.inputProducer = nullptr;
    if (item.inputProducer) item.inputProducer->peakWanted |= 1u << item.inputProducerBus;
    item.NoteSideSlots();
    item.handOnBuses = 0;
    for (size_t b = 0; b < item.outputRow.size() && b < item.inputRow.size() && b < 32; ++b) {
      const size_t slot = b * size_t(stride);
      if (item.inputMap[slot] >= 0 || item.outputMap[slot] >= 0 || !item.inputs[slot] ||
          item.inputRow[b] != item.outputRow[b])
        continue;
      // Another item of the position writing the row would find it on the other side.
      bool alone = true;
      for (const Processor* other : processors_)
        if (other != &item && other->position == item.position)
          for (int32_t row : other->outputRow) alone = alone && row != item.outputRow[b];
      if (alone) item.handOnBuses |= 1u << b;
    }
  }
}

void ZAudioPluginModular::BuildLocked(bool fullSetup) {
  // The latency check reads the work list without the processing lock.
  ZScopedLock workList(workListLock_);
  const int32_t channels = modularChannels_;
  const int32_t n = std::max(GetChannelCount(), 1);
  const int32_t stride = GetChannelStride();
  const int32_t inBuses = GetInputCount();
  const int32_t outBuses = GetOutputCount();

  // Step 3: no work items, no routes; every record's activity from its switch.
  DeleteProcessors();
  routes_.clear();
  passInput_ = false;
  clearBuses_.assign(size_t(std::max(outBuses, 0)), 0);
  bool anyActive = false;
  for (ZAudioPluginWithFX::ModuleRecord* base : records_) {
    auto* record = static_cast<ModuleRecord*>(base);
    record->active = record->IsActive();
    record->SetMIDIActive(false);
    anyActive = anyActive || record->active;
  }
  latency_ = 0;
  if (!anyActive) {
    passInput_ = inBuses > 0;
    clearBeforeRoutes_ = false;
    // Output buses other than a passed bus 0 are silent, not what the host's buffer held.
    for (int32_t b = 0; b < outBuses; ++b) clearBuses_[size_t(b)] = !(b == 0 && passInput_);
    IncreaseGraphVersion();
    return;
  }

  // Step 5: what each position needs, backwards from the enabled outputs.
  uint64_t enabled = 0;
  for (int32_t c = 0; c < channels; ++c)
    if (IsChannelEnabled(c)) enabled |= Bit(c);
  auto backward = [&] {
    needed_[kPositionCount] &= enabled;
    for (int32_t p = kPositionCount - 1; p >= 0; --p) {
      needed_[p] = steal_[p] = written_[p] = 0;
      for (int32_t c = 0; c < channels; ++c) {
        ModuleRecord* m = grid_[size_t(c)][size_t(p)];
        if (m && m->active) {
          m->UpdateRouting(c);
          if (m->maskOut & needed_[p + 1]) {
            needed_[p] |= m->maskIn;
            steal_[p] |= m->maskInSteal;
            written_[p] |= m->maskOut;
          }
        } else if (needed_[p + 1] & Bit(c)) {
          needed_[p] |= Bit(c);
        }
      }
    }
  };
  needed_[kPositionCount] = enabled;
  backward();

  // Step 6: without an input bus only modules fed by other modules (or sources) work.
  if (inBuses <= 0) {
    uint64_t available = 0;
    for (int32_t p = 0; p < kPositionCount; ++p) {
      for (int32_t c = 0; c < channels; ++c) {
        ModuleRecord* m = grid_[size_t(c)][size_t(p)];
        if (!m || !m->active) continue;
        const bool source = m->GetInfo().inputCount == 0;
        if ((m->maskIn & ~available) == 0 && (m->inputCount > 0 || source)) {
          available |= m->maskOut;
        } else {
          m->active = false;
          available &= ~m->maskOut;
        }
      }
      needed_[p + 1] &= available;
    }
    backward();
  }

  // Step 7: initial sources. Channel 0 carries the first named input; further named
  // inputs start at their own channel; the rest follow the nearest channel above.
  std::vector<ChannelState> state(static_cast<size_t>(channels));
  std::vector<bool> hasSource(static_cast<size_t>(channels), false);
  const int32_t named = std::max(inputNames_.Count(), inBuses > 0 ? 1 : 0);
  if (named >= 1) {
    state[0].source = 0;
    hasSource[0] = true;
  }
  for (int32_t k = 1; k < named; ++k) {
    int32_t c = 0;
    if (inBuses >= 3) c = k < inBuses ? k : 0;
    else if (inBuses == 2) c = 3;
    if (c < channels) {
      state[size_t(c)].source = c;
      hasSource[size_t(c)] = true;
    }
  }
  for (int32_t c = 1; c < channels; ++c)
    if (!hasSource[size_t(c)]) state[size_t(c)].source = state[size_t(c) - 1].source;

  auto bufferAt = [&](int32_t channel, int32_t audio, int32_t side) { return ChannelBuffer(channel, audio, side); };

  // Step 8: positions forwards.
  Processor* lastItem = nullptr;
  uint32_t tapsTaken = 0;
  for (int32_t p = 0; p < kPositionCount; ++p) {
    std::vector<ChannelState> next = state;
    written_[p] = 0;
    for (ChannelState& s : next) s.producerLatency = 0;
    int32_t largest = 0;
    for (int32_t c = 0; c < channels; ++c) {
      ModuleRecord* m = grid_[size_t(c)][size_t(p)];
      if (!m || !m->active || !(m->maskOut & needed_[p + 1])) continue;
      if (!(m->maskIn & needed_[p]) && m->GetInfo().inputCount != 0) continue;
      written_[p] |= m->maskOut;
      auto item = std::make_unique<Processor>(*this, *m);
      item->position = p;
      if (fullSetup) m->SetupModule();
      const int32_t moduleLatency = std::max(0, m->GetModule()->GetTotalLatency());
      m->moduleLatency = moduleLatency;
      largest = std::max(largest, moduleLatency);

      const int32_t ins = std::max(m->inputCount, 0);
      const int32_t outs = std::max(m->outputCount, 0);
      item->inputs.assign(size_t(ins) * size_t(stride), nullptr);
      item->inputMap.assign(size_t(ins) * size_t(stride), -1);
      item->inputRow.assign(size_t(ins), 0);
      item->inputSide.assign(size_t(ins), 0);
      item->outputs.assign(size_t(outs) * size_t(stride), nullptr);
      item->outputMap.assign(size_t(outs) * size_t(stride), -1);
      item->outputRow.assign(size_t(outs), 0);
      item->outputSide.assign(size_t(outs), 0);

      int32_t previous = c;
      for (int32_t i = 0; i < ins; ++i) {
        // The same rule as the record's routing: -1 on a two-input module's second input
        // follows the first; other negative entries mean the module's own row.
        const int32_t e = i < m->inputRows.Count() ? m->inputRows[i] : -1;
        int32_t r = e >= 0 ? e : c;
        if (e < 0 && i > 0 && m->GetInfo().inputCount == 2) r = previous;
        r = std::min(r, channels - 1);
        previous = r;
        const ChannelState& carried = state[size_t(r)];
        if (carried.sourcePosition < 0) {
          const int32_t bus = InputBusOfSource(carried.source);
          for (int32_t j = 0; j < n && j < stride; ++j)
            item->inputMap[size_t(i * stride + j)] = bus < inBuses ? bus * stride + j : -1;
        } else {
          const int32_t s = carried.source;
          next[size_t(s)].readMark = true;
          for (int32_t j = 0; j < n && j < stride; ++j)
            item->inputs[size_t(i * stride + j)] = bufferAt(s, j, state[size_t(s)].side);
          item->inputRow[size_t(i)] = s * rowWidth_;
          item->inputSide[size_t(i)] = state[size_t(s)].side;
          if (i == 0 && state[size_t(s)].producerOutput < Processor::kPeakBuses) {
            item->inputProducer = state[size_t(s)].producer;
            item->inputProducerBus = state[size_t(s)].producerOutput;
          }
        }
      }
      m->inputsUsed = ins;

      for (int32_t j = 0; j < outs; ++j) {
        const int32_t e = j < m->outputRows.Count() ? m->outputRows[j] : -1;
        const int32_t o = std::min(e >= 0 ? e : c, channels - 1);
        ChannelState& target = next[size_t(o)];
        target.producer = item.get();
        target.producerOutput = j;
        target.producerLatency = moduleLatency;
        target.readMark = false;
        const int32_t side = state[size_t(o)].side ^ 1;
        for (int32_t k = 0; k < n && k < stride; ++k) item->outputs[size_t(j * stride + k)] = bufferAt(o, k, side);
        item->outputRow[size_t(j)] = o * rowWidth_;
        item->outputSide[size_t(j)] = side;
      }
      m->outputsUsed = outs;
      // The first delay module writing channel k feeds the editor's source 3 + k (tap
      // 2 + k) of the top-level engine; nested engines share the taps and feed none.
      if (!GetParent() && outs > 0 && rowWidth_ > 0 && (m->GetName() == "Delay" || m->GetName() == "DelayMB")) {
        const int32_t tap = 2 + item->outputRow[0] / rowWidth_;
        if (tap < ZSharedProcessingContext::kDisplayTaps && !(tapsTaken & (1u << tap))) {
          tapsTaken |= 1u << tap;
          item->displayTap = tap;
          item->tapCapacity = bufferCapacity_;
          item->tapSamples.assign(size_t(bufferCapacity_) * size_t(std::min({n, stride, ZDisplayTap::kMaxChannels})), 0.0f);
        }
      }

      // The record's MIDI filter settings reach its module's receiver.
      ZMIDIProcessor& receiver = m->GetModule()->MIDIProcessor();
      if (m->midiInput) {
        receiver.SetChannelMask(m->midiChannel == 0 ? 0xFFFFu
                                : m->midiChannel <= 16 ? (1u << (m->midiChannel - 1))
                                                       : 0u);
        receiver.SetNoteRange(m->noteMin, m->noteMax);
        m->SetMIDIActive(true);
      } else {
        m->SetMIDIActive(false);
      }

      for (int32_t o = 0; o < channels; ++o) {
        if (!(m->maskOut & Bit(o))) continue;
        next[size_t(o)].source = o;
        next[size_t(o)].sourcePosition = p;
        next[size_t(o)].lastWriter = p;
      }
      lastItem = item.get();
      processors_.push_back(item.release());
    }
    for (int32_t o = 0; o < channels; ++o)
      if (written_[p] & Bit(o)) next[size_t(o)].side ^= 1;

    if (largest >= 1 && lastItem) {
      auto stage = std::make_unique<ZRowLatencyStage>();
      stage->Resize(channels, n);
      std::vector<float*> pointers(size_t(n), nullptr);
      for (int32_t x = 0; x < channels; ++x) {
        ChannelState& s = next[size_t(x)];
        const int32_t delay = largest - s.producerLatency;
        int32_t bus = -1;
        if (s.sourcePosition < 0) {
          bus = InputBusOfSource(s.source);
          if (bus >= inBuses) bus = -1;
          s.source = x;
          s.sourcePosition = p;
        }
        for (int32_t j = 0; j < n; ++j) pointers[size_t(j)] = bufferAt(x, j, s.side);
        stage->SetChannel(x, delay, bus, pointers.data());
      }
      stage->Prepare();
      lastItem->latencyStage = std::move(stage);
      latency_ += largest;
    }
    needed_[p + 1] &= ((needed_[p] & ~steal_[p]) | written_[p]);
    state.swap(next);
  }

  // Steps 9 and 10: the output routes.
  auto route = [&](int32_t channel) {
    const int32_t s = state[size_t(channel)].source;
    routes_.push_back({s, state[size_t(s)].side, channel});
  };
  auto writeDirect = [&](int32_t channel, int32_t bus) {
    ChannelState& s = state[size_t(channel)];
    if (!s.producer) return false;
    for (int32_t k = 0; k < n && k < stride; ++k)
      s.producer->outputMap[size_t(s.producerOutput * stride + k)] = bus * stride + k;
    return true;
  };
  std::vector<uint8_t> direct(size_t(std::max(outBuses, 0)), 0);
  if (outBuses == 1) {
    bool reached = false;
    for (int32_t r = 0; r < channels; ++r) {
      if (!(needed_[kPositionCount] & Bit(r))) continue;
      if (r != 0 && state[size_t(r)].lastWriter < 0) continue;
      if (latency_ >= 1 || reached || state[size_t(r)].readMark) {
        if (state[size_t(r)].sourcePosition >= 0) route(r);
        continue;
      }
      if (r == 0 && state[0].lastWriter < 0) {
        passInput_ = inBuses > 0;
        direct[0] = passInput_;
      } else {
        direct[0] = writeDirect(r, 0);
      }
      reached = true;
    }
  } else if (outBuses > 1) {
    for (int32_t f = 0; f < channels; ++f) {
      if (!(needed_[kPositionCount] & Bit(f)) || state[size_t(f)].lastWriter < 0) continue;
      if (latency_ >= 1 || state[size_t(f)].readMark) {
        route(f);
      } else if (f < outBuses && writeDirect(f, f)) {
        direct[size_t(f)] = 1;
      } else {
        route(f);
      }
    }
  }
  // With latency 0 the routes add to the output buses: those no producer writes
  // directly start from silence.
  for (int32_t b = 0; b < outBuses; ++b) clearBuses_[size_t(b)] = latency_ >= 1 || !direct[size_t(b)];

  clearBeforeRoutes_ = latency_ >= 1;
  MarkHandOns(n, stride);
  SizeFeedbackChannels();
  IncreaseGraphVersion();
  if (fullSetup) Setup();
}
