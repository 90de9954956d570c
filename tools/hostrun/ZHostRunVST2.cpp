// ZHostRunVST2.cpp
//
// The run's VST 2.4 host: the effect from the library's main with a host callback that
// counts edits by thread, setParameter on the audio thread before each block (automation)
// and from the host's automation thread, MIDI through processEvents, the chunk on the UI
// thread, the editor in the host's window with idle calls from the UI thread. A host
// bypassing the effect stops calling it and passes the signal on itself; one rendering
// offline answers that process level.
#include "library/platform/vst2/AudioEffect.h"
#include "library/platform/vst2/VST2Types.h"
#include "library/vst2/ZAudioPluginVSTAdapter.h"
#include "library/vst2/ZVST2Entry.h"
#include "tools/hostrun/ZHostRunEntry.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>

using namespace vst2;

namespace {

class ZHostRunVST2 : public ZHostRunEntry {
public:
  ZHostRunVST2() {
    effect_ = ZVST2PluginMain(&HostCallback);
    if (!effect_ || effect_->magic != kEffectMagic) throw std::runtime_error("VST 2.4: no effect");
    effect_->resvd1 = reinterpret_cast<VstIntPtr>(this);
    Dispatch(effOpen);
    for (int32 i = 0; i < effect_->numParams; ++i) {
      char text[256] = {};
      Dispatch(effGetParamName, i, 0, text);
      names_.emplace_back(text);
    }
  }
  ~ZHostRunVST2() override {
    CloseEditor();
    Stop();
    Dispatch(effClose);
  }

  const char* Format() const override { return "VST2"; }
  ZAudioPlugin& Plugin() override {
    return *static_cast<ZAudioPluginVSTAdapter*>(static_cast<AudioEffect*>(effect_->object))->GetAudioPlugin();
  }
  int32_t ParameterCount() override { return int32_t(names_.size()); }
  std::string ParameterName(int32_t index) override { return names_[size_t(index)]; }

  void Prepare(double rate, int32_t block) override {
    Dispatch(effSetSampleRate, 0, 0, nullptr, float(rate));
    Dispatch(effSetBlockSize, 0, block);
    time_ = VstTimeInfo{};
    time_.sampleRate = rate;
    Dispatch(effMainsChanged, 0, 1);
    on_ = true;
    latency_.store(effect_->initialDelay, std::memory_order_release);
  }
  void Stop() override {
    if (on_) Dispatch(effMainsChanged, 0, 0);
    on_ = false;
  }

  void Process(const ZHostRunBlock& b) override {
    if (b.bypass) {
      for (int c = 0; c < 2; ++c) std::memcpy(b.outputs[c], b.inputs[c], sizeof(float) * size_t(b.frames));
      return;
    }
    for (int32_t i = 0; i < b.pointCount; ++i) {
      HostCall call;
      effect_->setParameter(effect_, b.points[i].index, float(b.points[i].value));
    }
    const int32_t n = std::min<int32_t>(b.midiCount, kMaxEvents);
    for (int32_t i = 0; i < n; ++i) {
      VstMidiEvent& e = midi_[size_t(i)];
      e = VstMidiEvent{};
      e.type = kVstMidiType;
      e.byteSize = int32(sizeof(VstMidiEvent));
      e.deltaFrames = b.midi[i].offset;
      std::memcpy(e.midiData, b.midi[i].bytes, 3);
      list_.events[size_t(i)] = reinterpret_cast<VstEvent*>(&e);
    }
    if (n > 0) {
      list_.numEvents = n;
      HostCall call;
      Dispatch(effProcessEvents, 0, 0, &list_);
    }
    time_.samplePos = double(b.samplePosition);
    time_.ppqPos = double(b.samplePosition) / time_.sampleRate * 2.0;
    time_.tempo = 120.0;
    time_.timeSigNumerator = time_.timeSigDenominator = 4;
    time_.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    // An offline render has no deadline: the plug-in may set up for it in this call (the
    // guard still watches its block).
    if (level_.load(std::memory_order_relaxed) == kVstProcessLevelOffline) {
      effect_->processReplacing(effect_, const_cast<float**>(b.inputs), const_cast<float**>(b.outputs), b.frames);
      return;
    }
    HostCall call;
    effect_->processReplacing(effect_, const_cast<float**>(b.inputs), const_cast<float**>(b.outputs), b.frames);
  }
  int32_t Latency() const override { return latency_.load(std::memory_order_acquire); }
  bool HasProcessLevel() const override { return true; }
  // What getCurrentProcessLevel answers from now on; the effect reads it in its next call.
  bool SetProcessLevel(bool offline) override {
    level_.store(offline ? kVstProcessLevelOffline : kVstProcessLevelRealtime, std::memory_order_relaxed);
    return false;
  }
  bool BypassThroughProcess() const override { return true; }
  void SetBypass(bool) override {}

  void SetParameter(int32_t index, double value) override { effect_->setParameter(effect_, index, float(value)); }

  std::vector<uint8_t> GetState() override {
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || !data) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return {bytes, bytes + size};
  }
  bool SetState(const std::vector<uint8_t>& state) override {
    return Dispatch(effSetChunk, 0, VstIntPtr(state.size()), const_cast<uint8_t*>(state.data())) == 1;
  }

  bool OpenEditor(uint64_t parent) override {
    if (editorOpen_) return true;
    editorOpen_ = Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(parent))) != 0;
    return editorOpen_;
  }
  void CloseEditor() override {
    if (!editorOpen_) return;
    Dispatch(effEditClose);
    editorOpen_ = false;
  }
  // A VST 2.4 host idles its open editors from its UI thread some 50 times a second.
  void Idle(int32_t milliseconds) override {
    poll(nullptr, 0, milliseconds);
    const auto now = std::chrono::steady_clock::now();
    if (!editorOpen_ || now - lastIdle_ < std::chrono::milliseconds(20)) return;
    lastIdle_ = now;
    Dispatch(effEditIdle);
  }

private:
  static constexpr int32_t kMaxEvents = 256;
  // The effect's list with room for the block's events.
  struct Events {
    int32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[kMaxEvents];
  };

  VstIntPtr Dispatch(int32 opcode, int32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.f) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
  }
  static VstIntPtr HostCallback(AEffect* effect, int32 opcode, int32, VstIntPtr, void*, float) {
    auto* self = effect ? reinterpret_cast<ZHostRunVST2*>(effect->resvd1) : nullptr;
    switch (opcode) {
    case audioMasterVersion: return kVstVersion;
    case audioMasterGetTime: return self ? reinterpret_cast<VstIntPtr>(&self->time_) : 0;
    case audioMasterGetCurrentProcessLevel: return self ? self->level_.load(std::memory_order_relaxed) : kVstProcessLevelRealtime;
    // A host reads the record's delay when told its I/O changed.
    case audioMasterIOChanged:
      if (self) self->latency_.store(effect->initialDelay, std::memory_order_release);
      return 1;
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
      if (self) self->NoteReport();
      return 1;
    case audioMasterWantMidi:
    case audioMasterUpdateDisplay:
    case audioMasterSizeWindow:
    case audioMasterProcessEvents: return 1;
    default: return 0;
    }
  }

  AEffect* effect_ = nullptr;
  std::vector<std::string> names_;
  VstTimeInfo time_{};
  bool on_ = false;
  std::atomic<int32> level_{kVstProcessLevelRealtime};
  std::atomic<int32_t> latency_{0};
  bool editorOpen_ = false;
  std::chrono::steady_clock::time_point lastIdle_{};
  Events list_{};
  VstMidiEvent midi_[kMaxEvents] = {};
};

} // namespace

std::unique_ptr<ZHostRunEntry> ZHostRunCreateVST2() { return std::make_unique<ZHostRunVST2>(); }
