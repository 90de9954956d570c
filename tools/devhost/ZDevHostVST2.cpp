// ZDevHostVST2.cpp
//
// The development host's VST 2.4 side: "VSTPluginMain" with our host callback, the
// effect opened, set to the rate and block size and switched on; each block goes
// through processReplacing with the transport in a VstTimeInfo.
#include "library/platform/vst2/VST2Types.h"
#include "tools/devhost/ZDevHostFormats.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace vst2;

namespace {

constexpr const char* kHostName = "Sorvelin Development Host";

// Only A to Z are folded, so every other byte, including those of UTF-8 letters, has to match
// exactly. Comparing the lengths first keeps b[i] in range: "gain" matches "Gain", while "Gain 2"
// is turned down before the loop.
bool SameNameIgnoringCase(const char* a, const std::string& b) {
  size_t n = std::strlen(a);
  if (n != b.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Owns one effect from entry point to effClose. Prepare has to run before the first Process,
// because it sizes the buffers and fills the pointer tables that Process hands to the effect.
class ZDevHostVST2 : public ZDevHostPlugin {
public:
  explicit ZDevHostVST2(std::unique_ptr<ZDevHostLibrary> library) : library_(std::move(library)) {
    auto entry = reinterpret_cast<VSTPluginMainProc>(library_->Symbol("VSTPluginMain"));
    if (!entry) throw ZDevHostError(library_->Path() + " has no VST 2.4 entry point VSTPluginMain");
    effect_ = entry(&HostCallback);
    if (!effect_) throw ZDevHostError(library_->Path() + ": VSTPluginMain returned no effect");
    if (effect_->magic != kEffectMagic) {
      effect_ = nullptr; // not ours to close: it is no effect record
      throw ZDevHostError(library_->Path() + ": the effect record has a wrong magic number");
    }
    if (!effect_->dispatcher || !(effect_->flags & effFlagsCanReplacing) || !effect_->processReplacing) {
      effect_ = nullptr;
      throw ZDevHostError(library_->Path() + ": the effect offers no replacing process");
    }
    // HostCallback is static and finds its object through this field. It has to be set before
    // effOpen, since the effect may call the host while it opens.
    effect_->resvd1 = reinterpret_cast<VstIntPtr>(this);
    Dispatch(effOpen);
    opened_ = true;
    char text[256] = {};
    Dispatch(effGetEffectName, 0, 0, text);
    // The product string is asked for only when the effect name came back empty. The last byte is
    // then forced to zero, so that a reply filling the whole buffer still ends inside it.
    if (!text[0]) Dispatch(effGetProductString, 0, 0, text);
    text[sizeof(text) - 1] = 0;
    name_ = text;
  }
  // Switching off comes before closing, and nothing may touch effect_ after effClose. The library
  // is still loaded here, because library_ is destroyed only after this body has run.
  ~ZDevHostVST2() override {
    if (!effect_) return;
    if (on_) Dispatch(effMainsChanged, 0, 0);
    if (opened_) Dispatch(effClose); // the effect deletes itself
  }

  const char* Format() const override { return "VST2"; }
  std::string Name() const override { return name_; }

  // Rate and block size are set while the effect is off; effMainsChanged with 1 comes last, when
  // the buffers are ready. A second call first switches the running effect off.
  void Prepare(double sampleRate, int32_t blockSize) override {
    if (on_) Dispatch(effMainsChanged, 0, 0);
    Dispatch(effSetSampleRate, 0, 0, nullptr, float(sampleRate));
    Dispatch(effSetBlockSize, 0, blockSize);
    blockSize_ = blockSize;
    // At least two slots each way, because Process writes inputs_[0] and inputs_[1] whatever the
    // effect has. An effect with 1 input and 6 outputs gets 2 and 6.
    int32 ins = std::max(effect_->numInputs, 2), outs = std::max(effect_->numOutputs, 2);
    // The effect's own counts are tested for negative values, since std::max has already turned a
    // -1 into 2.
    if (effect_->numInputs < 0 || effect_->numOutputs < 0 || ins > 64 || outs > 64)
      throw ZDevHostError(name_ + ": implausible channel counts");
    silence_.assign(size_t(blockSize), 0.f);
    scratch_.assign(size_t(outs), std::vector<float>(size_t(blockSize), 0.f));
    // All inputs start on the one shared silent buffer. Process replaces the first two, so any
    // further input stays silent.
    inputs_.assign(size_t(ins), silence_.data());
    outputs_.assign(size_t(outs), nullptr);
    for (int32 c = 0; c < outs; ++c) outputs_[size_t(c)] = scratch_[size_t(c)].data();
    time_ = VstTimeInfo{};
    time_.sampleRate = sampleRate;
    Dispatch(effMainsChanged, 0, 1);
    on_ = true;
  }

  int32_t Latency() override { return effect_->initialDelay; }

  // The first parameter whose name matches wins. The buffer is cleared for each index, so an
  // effect that writes nothing yields an empty name and not the previous one.
  bool SetParameter(const std::string& name, double value) override {
    for (int32 i = 0; i < effect_->numParams; ++i) {
      char text[256] = {};
      Dispatch(effGetParamName, i, 0, text);
      text[sizeof(text) - 1] = 0;
      if (!SameNameIgnoringCase(text, name)) continue;
      if (effect_->setParameter) effect_->setParameter(effect_, i, float(value));
      return true;
    }
    return false;
  }

  void Process(const float* const* inputs, float* const* outputs, int32_t frames,
               const ZDevHostTransport& transport) override {
    // The scratch buffers hold blockSize_ frames, so a longer request is cut to that.
    frames = std::min(frames, blockSize_);
    // The effect reads the caller's samples in place. The cast is there only because
    // processReplacing takes pointers to non-const data.
    for (int c = 0; c < 2; ++c) inputs_[size_t(c)] = const_cast<float*>(inputs[c]);
    time_.samplePos = double(transport.samplePosition);
    time_.ppqPos = transport.QuarterNotes();
    time_.tempo = transport.tempo;
    time_.barStartPos = transport.BarStart();
    time_.timeSigNumerator = 4;
    time_.timeSigDenominator = 4;
    // The flags tell the effect which fields it may use, so a field filled above needs its flag
    // here as well.
    time_.flags = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid |
                  (transport.playing ? int32(kVstTransportPlaying) : 0);
    effect_->processReplacing(effect_, inputs_.data(), outputs_.data(), frames);
    for (int c = 0; c < 2; ++c) {
      // A mono effect feeds both sides: with 1 output, c = 1 gives min(1, 0) = 0. Without outputs
      // the source is -1 and the block is silent.
      int32 source = effect_->numOutputs > 0 ? std::min(c, effect_->numOutputs - 1) : -1;
      if (source < 0)
        std::fill_n(outputs[c], frames, 0.f);
      else
        std::copy_n(outputs_[size_t(source)], frames, outputs[c]);
    }
  }

private:
  VstIntPtr Dispatch(int32 opcode, int32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.f) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
  }

  // The version and the product name are answered without self, so they also work while
  // VSTPluginMain is still running and no object is attached.
  static VstIntPtr HostCallback(AEffect* effect, int32 opcode, int32, VstIntPtr, void* ptr, float) {
    auto* self = effect ? reinterpret_cast<ZDevHostVST2*>(effect->resvd1) : nullptr;
    switch (opcode) {
    case audioMasterVersion: return kVstVersion;
    // The effect gets the address of time_ itself, which Process refills before each
    // processReplacing call.
    case audioMasterGetTime: return self ? reinterpret_cast<VstIntPtr>(&self->time_) : 0;
    case audioMasterGetCurrentProcessLevel: return kVstProcessLevelRealtime;
    case audioMasterWantMidi:
    case audioMasterIOChanged:
    case audioMasterUpdateDisplay:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    case audioMasterProcessEvents: return 1;
    case audioMasterGetProductString:
      if (!ptr) return 0;
      // strncpy writes no terminator when the name fills the count, hence the explicit zero below.
      std::strncpy(static_cast<char*>(ptr), kHostName, kVstMaxProductStrLen - 1);
      static_cast<char*>(ptr)[kVstMaxProductStrLen - 1] = 0;
      return 1;
    default: return 0;
    }
  }

  // Declared first and so destroyed last: the effect's code lives in this library.
  std::unique_ptr<ZDevHostLibrary> library_;
  AEffect* effect_ = nullptr;
  bool opened_ = false;
  bool on_ = false;
  std::string name_;
  int32 blockSize_ = 0;
  VstTimeInfo time_{};
  std::vector<float> silence_;
  std::vector<std::vector<float>> scratch_;
  std::vector<float*> inputs_, outputs_;
};

} // namespace

std::unique_ptr<ZDevHostPlugin> ZDevHostLoadVST2(std::unique_ptr<ZDevHostLibrary> library) {
  return std::make_unique<ZDevHostVST2>(std::move(library));
}
