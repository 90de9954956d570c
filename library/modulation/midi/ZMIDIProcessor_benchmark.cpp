// 10,000 mixed note, controller and pitch-bend messages through a root receiver with
// eight children, against a plain loop that only scales each message's values and makes
// one virtual call per child (and the same loop with the calls inlined); and the
// allocation check per event.
#include "library/core/sync/ZCriticalSection.h"
#include "library/modulation/midi/ZMIDIProcessor.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace {

std::vector<std::array<uint8_t, 4>> Messages() {
  std::vector<std::array<uint8_t, 4>> messages;
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  while (messages.size() < 10000) {
    const uint8_t channel = uint8_t(next() % 4);
    const uint8_t note = uint8_t(36 + next() % 48);
    switch (next() % 4) {
      case 0:
        messages.push_back({uint8_t(0x90 | channel), note, uint8_t(1 + next() % 127), 0});
        messages.push_back({uint8_t(0x80 | channel), note, 64, 0});
        break;
      case 1:
        messages.push_back({uint8_t(0xB0 | channel), uint8_t(1 + next() % 5), uint8_t(next() % 128), 0});
        break;
      default:
        messages.push_back({uint8_t(0xE0 | channel), uint8_t(next() % 128), uint8_t(next() % 128), 0});
        break;
    }
  }
  messages.resize(10000);
  return messages;
}

// `heldOutside`: the caller holds the root around the events, as a block does with its
// due MIDI; otherwise every event takes the root's lock.
void RunEightChildren(benchmark::State& state, bool heldOutside) {
  ZCriticalSection lock;
  ZMIDIProcessor root;
  root.SetLock(&lock);
  std::vector<std::unique_ptr<ZMIDIProcessorBase>> children;
  for (int i = 0; i < 8; ++i) {
    children.push_back(std::make_unique<ZMIDIProcessorBase>());
    root.AddChild(children.back().get());
  }
  const auto messages = Messages();
  for (const auto& m : messages) root.ProcessMIDIEvent(0, m.data());
  ZAllocationCounter allocations;
  for (auto _ : state) {
    std::optional<ZMIDIProcessorBase::Hold> hold;
    if (heldOutside) hold.emplace(root);
    for (const auto& m : messages) benchmark::DoNotOptimize(root.ProcessMIDIEvent(0, m.data()));
  }
  state.counters["allocations"] = double(allocations.Count());
  state.SetItemsProcessed(state.iterations() * int64_t(messages.size()));
}

void BM_ProcessMIDIEventEightChildren(benchmark::State& state) { RunEightChildren(state, false); }
BENCHMARK(BM_ProcessMIDIEventEightChildren);

void BM_ProcessMIDIEventEightChildrenInBlock(benchmark::State& state) { RunEightChildren(state, true); }
BENCHMARK(BM_ProcessMIDIEventEightChildrenInBlock);

struct PlainReceiver {
  virtual ~PlainReceiver() = default;
  virtual void Receive(int channel, int number, double value) {
    last[channel & 15] = value;
    count += number;
  }
  double last[16] = {};
  int64_t count = 0;
};

// A second kind of receiver. With one kind alone the compiler knows every receiver's type
// in this file, resolves the calls and inlines them, and the loop makes no call at all.
struct CountingDownReceiver final : PlainReceiver {
  void Receive(int channel, int number, double value) override {
    last[channel & 15] = value;
    count -= number;
  }
};

// The reference's per-message work: the values scaled as the receiver scales them.
template <typename Receivers>
void ScaleAndCall(const std::vector<std::array<uint8_t, 4>>& messages, Receivers& receivers) {
  for (const auto& m : messages) {
    const int kind = m[0] & 0xF0, channel = m[0] & 0x0F;
    double value;
    if (kind == 0xE0) value = ((m[1] & 0x7F) + (m[2] & 0x7F) * 128 - 8192) / 8192.0;
    else if (kind == 0xB0) value = ((m[2] > 1 ? m[2] : 1) - 1) / 126.0;
    else value = (m[2] & 0x7F) / 127.0;
    for (auto& r : receivers) r->Receive(channel, m[1], value);
  }
}

// Eight receivers of one kind (0) or of the two kinds in turn (1): one virtual call per
// receiver and message.
void BM_PlainScaleAndCallEightReceivers(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainReceiver>> receivers;
  for (int i = 0; i < 8; ++i) {
    if (state.range(0) == 1 && i % 2 == 1) receivers.push_back(std::make_unique<CountingDownReceiver>());
    else receivers.push_back(std::make_unique<PlainReceiver>());
  }
  const auto messages = Messages();
  for (auto _ : state) {
    ScaleAndCall(messages, receivers);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(messages.size()));
}
BENCHMARK(BM_PlainScaleAndCallEightReceivers)->Arg(0)->Arg(1);

// The same loop with the receivers' work inlined (no call): what the receiver tree costs
// over eight plain stores per message.
struct InlineReceiver {
  void Receive(int channel, int number, double value) {
    last[channel & 15] = value;
    count += number;
  }
  double last[16] = {};
  int64_t count = 0;
};

void BM_PlainScaleAndStoreEightReceiversInline(benchmark::State& state) {
  std::vector<std::unique_ptr<InlineReceiver>> receivers;
  for (int i = 0; i < 8; ++i) receivers.push_back(std::make_unique<InlineReceiver>());
  const auto messages = Messages();
  for (auto _ : state) {
    ScaleAndCall(messages, receivers);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(messages.size()));
}
BENCHMARK(BM_PlainScaleAndStoreEightReceiversInline);

} // namespace
