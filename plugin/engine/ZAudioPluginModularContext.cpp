// The modular engine's modulation context: built in a caller's buffer for one note, then
// used to run the work items whose modules the note triggered (ZModulationContext.h).
#include "plugin/engine/ZAudioPluginModular.h"

#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/engine/ZAudioPluginModularProcessor.h"
#include "plugin/engine/ZModuleLocks.h"
#include "plugin/engine/ZModulationContext.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr size_t kAlign = alignof(std::max_align_t);

// Adding one less than the alignment and masking the low bits rounds up, which relies on the
// alignment being a power of two. With 16, 20 becomes 35 and then 32, while 32 stays 32.
size_t Align(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

// A null source writes silence and a null destination is skipped, so callers can pass unconnected
// channels. Partly overlapping buffers are allowed.
void Copy(const float* from, float* to, int32_t n) {
  if (!to) return;
  if (!from) std::memset(to, 0, sizeof(float) * size_t(n));
  else if (from != to) std::memmove(to, from, sizeof(float) * size_t(n));
}

// The room a module's part takes: what it asks for, at least a default part.
size_t PartRoom(int32_t asked) {
  return Align(std::max(size_t(std::max(asked, 0)), sizeof(ZModulationContextPart)));
}

} // namespace

// The engine's header: the parts follow in the same buffer; the context's own channel
// buffers are made on first use.
struct ZAudioPluginModular::Context : ZModulationContext {
  // The parts were constructed inside the caller's buffer, so they are only destroyed in place,
  // never deleted. The channel buffers are a separate heap allocation owned here.
  ~Context() override {
    delete buffers;
    for (int32_t i = 0; i < count; ++i)
      if (parts[i]) parts[i]->~ZModulationContextPart();
  }
  void Forward() override {
    for (int32_t i = 0; i < count; ++i)
      if (parts[i]) parts[i]->Forward();
  }
  std::vector<BufferPair>* buffers = nullptr;
};

// Meant to be called twice: with a null buffer to learn the size, then with a buffer. The size is
// returned whether or not a context was built, so the caller has to compare it with its own
// capacity.
int32_t ZAudioPluginModular::BuildModulationContext(void* buffer, int32_t capacity) {
  const int32_t n = int32_t(processors_.size());
  const size_t fixed = Align(sizeof(Context)) + Align(sizeof(ZModulationContextPart*) * size_t(n));
  size_t total = fixed;
  for (Processor* item : processors_) {
    ZAudioPlugin& module = *item->module->GetModule();
    ZModuleLocks locks(module);
    // A module whose locks can't be had is counted as a default part.
    total += PartRoom(locks.Held() ? module.BuildModulationContext(nullptr, 0) : 0);
  }
  // Only the returned value is clamped. The capacity test below uses the full total, so a clamped
  // size can't pass as enough room.
  const int32_t size = int32_t(std::min<size_t>(total, size_t(std::numeric_limits<int32_t>::max())));
  if (!buffer || capacity < 0 || size_t(capacity) < total) return size;
  if (reinterpret_cast<uintptr_t>(buffer) % kAlign != 0) return size;

  char* base = static_cast<char*>(buffer);
  char* const end = base + capacity;
  auto* context = new (base) Context();
  context->module = this;
  context->graphVersion = GetGraphVersion();
  context->count = n;
  context->parts = reinterpret_cast<ZModulationContextPart**>(base + Align(sizeof(Context)));
  // Forward and the destructor skip null entries, so the table has to be cleared before any part
  // is built.
  for (int32_t i = 0; i < n; ++i) context->parts[i] = nullptr;
  char* at = base + fixed;
  for (int32_t i = 0; i < n; ++i) {
    ZAudioPlugin& module = *processors_[size_t(i)]->module->GetModule();
    ZModuleLocks locks(module);
    ZModulationContextPart* part = nullptr;
    if (!locks.Held()) {
      // The module is being set up: its part stays a default one and the context stale.
      --context->graphVersion;
    } else {
      // The locks were released between the two passes, so the size is asked for again under the
      // lock now held.
      const int32_t asked = module.BuildModulationContext(nullptr, 0);
      const size_t room = PartRoom(asked);
      // A module asking for more now than when the size was taken gets a default part.
      if (asked >= int32_t(sizeof(ZModulationContextPart)) && at + room <= end &&
          module.BuildModulationContext(at, int32_t(room)) > 0) {
        part = reinterpret_cast<ZModulationContextPart*>(at);
        // The position moves only once the module has built its part. After a refused build, the
        // default part below goes at the same address.
        at += room;
      }
    }
    // Reached when the locks weren't held, when the request was too small or didn't fit, or when
    // the module's own build returned nothing. Each module thus ends up with a non-null entry.
    if (!part) {
      part = new (at) ZModulationContextPart();
      at += PartRoom(0);
    }
    part->module = &module;
    context->parts[i] = part;
  }
  return size;
}

// Returns 0 when the block is done and 3 when this context can't be used for it. The order
// matters: pass the input, run the modules, clear the flagged buses, then add the routes.
int32_t ZAudioPluginModular::ProcessModulatedContext(int32_t count, ZModulationContextPart* part, float** inputs,
                                              float** outputs, int32_t samples, bool useContextBuffers) {
  // Parts are matched to processors by index alone, so a context from another engine, an older
  // graph or a different module count must be turned away before any part is touched.
  auto* context = dynamic_cast<Context*>(part);
  if (!context || context->module != this || context->graphVersion != GetGraphVersion() ||
      context->count != int32_t(processors_.size()))
    return 3;
  if (samples <= 0 || !outputs) return 0;
  // Longer than the channel buffers (only before a set-up): the block path handles it.
  if (samples > bufferCapacity_) return 3;
  const int32_t n = std::max(GetChannelCount(), 1);
  const int32_t stride = GetChannelStride();
  // Null inputs count as zero buses, which keeps copyBus from reading through the null pointer.
  const int32_t inBuses = inputs ? GetInputCount() : 0;
  const int32_t outBuses = GetOutputCount();
  auto copyBus = [&](int32_t b) {
    for (int32_t k = 0; k < n && k < stride; ++k) Copy(inputs[b * stride + k], outputs[b * stride + k], samples);
  };
  auto clearBus = [&](int32_t b) {
    for (int32_t k = 0; k < n && k < stride; ++k) Copy(nullptr, outputs[b * stride + k], samples);
  };
  // With no modules the engine passes audio through: with one input bus and three outputs, bus 0
  // is copied and buses 1 and 2 are silenced.
  if (processors_.empty()) {
    for (int32_t b = 0; b < outBuses; ++b) {
      if (b < std::min(inBuses, outBuses)) copyBus(b);
      else clearBus(b);
    }
    return 0;
  }
  std::vector<BufferPair>* pairs = nullptr;
  if (useContextBuffers) {
    // Allocated once per context and kept for later calls, with the same layout as the engine's
    // own buffers so that row indexes fit both.
    if (!context->buffers) {
      auto* made = new std::vector<BufferPair>(buffers_.size());
      for (BufferPair& pair : *made)
        for (ZAlignedArray<float>& side : pair.side) side.SetCount(bufferCapacity_);
      context->buffers = made;
    }
    pairs = context->buffers;
  }
  if (passInput_ && outBuses > 0 && inBuses > 0) copyBus(0);
  const ZModularBlockContext block{this, inputs, outputs, samples, n, stride, 0};
  for (int32_t i = 0; i < context->count; ++i) {
    if (processors_[size_t(i)]->ProcessContext(block, *context->parts[i], pairs, count, useContextBuffers) == 3)
      return 3;
  }
  // This has to come before the routes, which add to what is in the bus; clearing later would
  // erase the mix.
  for (int32_t b = 0; b < outBuses && b < int32_t(clearBuses_.size()); ++b)
    if (clearBuses_[size_t(b)]) clearBus(b);
  if (outBuses <= 0) return 0;
  // The routes must read the same set of buffers the modules have just written.
  std::vector<BufferPair>& from = pairs ? *pairs : buffers_;
  for (const OutputRoute& route : routes_) {
    // Destinations past the last bus wrap round: with two output buses, destination 3 lands on bus
    // 1.
    const int32_t bus = route.destination % outBuses;
    for (int32_t k = 0; k < n && k < stride; ++k) {
      float* out = outputs[bus * stride + k];
      const size_t index = size_t(route.source) * size_t(rowWidth_) + size_t(k);
      if (!out || route.source < 0 || index >= from.size()) continue;
      const float* source = from[index].side[route.side & 1].Items();
      for (int32_t s = 0; s < samples; ++s) out[s] += source[s];
    }
  }
  return 0;
}

// Points the internal slots at the given buffers. Slots with a map entry of zero or more belong to
// host channels and are left alone, and null slots stay null.
void ZAudioPluginModular::Processor::Rebind(std::vector<BufferPair>& pairs) {
  const int32_t stride = owner->GetChannelStride();
  const int32_t n = std::max(owner->GetChannelCount(), 1);
  auto bind = [&](std::vector<float*>& slots, const std::vector<int32_t>& map, const std::vector<int32_t>& row,
                  const std::vector<int32_t>& side) {
    for (size_t b = 0; b < row.size(); ++b)
      for (int32_t k = 0; k < n && k < stride; ++k) {
        const size_t slot = b * size_t(stride) + size_t(k);
        if (slot >= slots.size() || map[slot] >= 0 || !slots[slot]) continue;
        // The stored row is already a buffer index, so unlike a route's source it isn't multiplied
        // by the row width.
        const size_t index = size_t(row[b]) + size_t(k);
        if (index < pairs.size()) slots[slot] = pairs[index].side[side[b] & 1].Items();
      }
  };
  bind(inputs, inputMap, inputRow, inputSide);
  bind(outputs, outputMap, outputRow, outputSide);
  // The block form's flips start again from the sides as built.
  boundFlips_ = 0;
  handedOn_ = false;
}

int32_t ZAudioPluginModular::Processor::ProcessContext(const ZModularBlockContext& context,
                                                       ZModulationContextPart& part, std::vector<BufferPair>* pairs,
                                                       int32_t count, bool useContextBuffers) {
  ModuleRecord& record = *module;
  ZAudioPlugin& plugin = *record.GetModule();
  const bool bypassed = plugin.Bypass().IsOn();
  const int32_t ins = int32_t(inputRow.size());
  const int32_t outs = int32_t(outputRow.size());
  const int32_t n = context.channelsPerBus;
  const int32_t stride = context.stride;
  const int32_t samples = context.samples;
  auto clearOutputs = [&] {
    for (int32_t b = 0; b < outs; ++b)
      for (int32_t k = 0; k < n && k < stride; ++k) Copy(nullptr, outputs[size_t(b * stride + k)], samples);
  };
  if (bypassed && record.disableWhenBypassed) {
    // As in the block form: a bus written directly would keep the host's stale buffer.
    for (int32_t b = 0; b < outs; ++b)
      for (int32_t k = 0; k < n && k < stride; ++k) {
        // The slots aren't resolved yet on this early return, so the host channel is looked up
        // through the map; a negative entry means an internal buffer.
        const int32_t at = outputMap[size_t(b * stride + k)];
        if (at >= 0 && context.outputs && context.outputs[at]) Copy(nullptr, context.outputs[at], samples);
      }
    return 0;
  }
  // The context form reads the rows as the build stored them.
  if (pairs) Rebind(*pairs);
  else if (boundFlips_ || handedOn_) Rebind(owner->buffers_);
  ResolveBuses(inputs, inputMap, context.inputs, ins, context, false);
  ResolveBuses(outputs, outputMap, context.outputs, outs, context, true);
  int32_t result = 0;
  try {
    if (part.triggered) plugin.ParametersChangedIfFlagged();
    // An untriggered or bypassed module hands each input bus to the output of the same number.
    // Outputs without a matching input, and all outputs of a muted module, get silence.
    if (!part.triggered || bypassed) {
      for (int32_t b = 0; b < outs; ++b)
        for (int32_t k = 0; k < n && k < stride; ++k) {
          const float* in = !record.mute && b < ins ? inputs[size_t(b * stride + k)] : nullptr;
          Copy(in, outputs[size_t(b * stride + k)], samples);
        }
    } else {
      result = ZAudioPlugin::ProcessModulatedContextLocked(plugin, count, &part, ins > 0 ? inputs.data() : nullptr,
                                                    outputs.data(), samples, useContextBuffers);
      // Muting comes after processing, so a triggered module still runs while it is silent.
      if (record.mute) clearOutputs();
    }
  } catch (...) {
    // A throwing module counts as done, so the modules after it still run and the rebinding below
    // is still reached.
    result = 0;
  }
  // The slots are shared with the block form and outlive the context. Left as they were, they
  // would dangle once the context deleted its buffers.
  if (pairs) Rebind(owner->buffers_);
  return result;
}
