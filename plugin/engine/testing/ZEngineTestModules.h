// ZEngineTestModules.h
//
// Substitute effect modules for the engine's tests, and a scope that puts them behind
// every catalogue id. Each is a small ZAudioPlugin whose block processing is easy to
// predict: pass-through, gain, a fixed latency of N samples, a source without inputs
// (writes a constant), two inputs (their sum) and two outputs (the input and half of it).
//
//   ZEngineTestModules modules;                      // every id makes a pass-through
//   modules.Set("Delay", [](auto&) { return new ZTestModule(ZTestModule::kLatency, 64); });
#pragma once

#include "plugin/core/ZAudioPlugin.h"
#include "plugin/engine/ZModuleConstructors.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <memory>
#include <stdexcept>
#include <vector>

class ZTestModule : public ZAudioPlugin {
public:
  enum Kind { kPassThrough, kGain, kLatency, kSource, kTwoInputs, kTwoOutputs };

  explicit ZTestModule(Kind kind = kPassThrough, double amount = 0.0, const char* id = "TestModule")
      : ZAudioPlugin(ZString(id)), kind_(kind), amount_(amount) {
    level.Init(this, ZString("Level"), ZString(), ZString());
    SetInputCount(kind == kSource ? 0 : kind == kTwoInputs ? 2 : 1);
    SetOutputCount(kind == kTwoOutputs ? 2 : 1);
  }

  int32_t GetLatency() override { return kind_ == kLatency ? int32_t(amount_) : 0; }
  int32_t GetSleepTail() override { return sleepTail; }
  bool CanSleep() override { return canSleep; }
  void UpdateMaxBlockSize() override {
    ZAudioPlugin::UpdateMaxBlockSize();
    if (maxBlockSize >= -1000) SetMaxBlockSize(maxBlockSize);
  }
  void ProcessUpdate() override {
    ++updates;
    if (throwOnUpdate) throw std::runtime_error("update failed");
  }
  void Store(const ZXMLStoreContext& context) override {
    if (!storesNothing) ZAudioPlugin::Store(context);
  }
  void Setup_Locked() override {
    ZAudioPlugin::Setup_Locked();
    const size_t lines = size_t(GetChannelStride()) * 4;
    const size_t length = kind_ == kLatency && amount_ >= 1.0 ? size_t(amount_) : 0;
    lines_.assign(lines, std::vector<float>(length, 0.0f));
    positions_.assign(lines, 0);
  }

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    ++blocks;
    const int32_t stride = GetChannelStride();
    const int32_t channels = GetChannelCount();
    const int32_t inBuses = GetInputCount();
    for (int32_t b = 0; b < GetOutputCount(); ++b)
      for (int32_t c = 0; c < channels && c < stride; ++c) {
        float* out = outputs[b * stride + c];
        if (!out) continue;
        const float* in = Input(inputs, inBuses, b, c, stride);
        for (int32_t i = 0; i < count; ++i) out[i] = Sample(inputs, inBuses, b, c, stride, in, i);
        if (kind_ == kLatency && amount_ >= 1.0) Delay(size_t(b * stride + c), out, count);
      }
  }

  ZParameterNumber level;
  int32_t sleepTail = 0;
  bool canSleep = true;
  int32_t maxBlockSize = -100000;  // below -1000: the plug-in's own limit
  bool throwOnUpdate = false;
  bool storesNothing = false;
  int32_t updates = 0;
  int32_t blocks = 0;

private:
  static const float* Input(float** inputs, int32_t buses, int32_t b, int32_t c, int32_t stride) {
    if (!inputs || buses <= 0) return nullptr;
    return inputs[(b < buses ? b : 0) * stride + c];
  }
  float Sample(float** inputs, int32_t buses, int32_t b, int32_t c, int32_t stride, const float* in, int32_t i) const {
    switch (kind_) {
      case kSource:
        return float(amount_);
      case kGain:
        return in ? float(in[i] * amount_) : 0.0f;
      case kTwoInputs: {
        const float* second = buses >= 2 && inputs ? inputs[stride + c] : nullptr;
        return (in ? in[i] : 0.0f) + (second ? second[i] : 0.0f);
      }
      case kTwoOutputs: {
        const float* first = inputs && buses > 0 ? inputs[c] : nullptr;
        return first ? (b == 0 ? first[i] : 0.5f * first[i]) : 0.0f;
      }
      default:
        return in ? in[i] : 0.0f;
    }
  }
  void Delay(size_t line, float* x, int32_t count) {
    if (line >= lines_.size() || lines_[line].empty()) return;
    std::vector<float>& ring = lines_[line];
    size_t& at = positions_[line];
    for (int32_t i = 0; i < count; ++i) {
      const float delayed = ring[at];
      ring[at] = x[i];
      x[i] = delayed;
      if (++at == ring.size()) at = 0;
    }
  }

  Kind kind_;
  double amount_;
  std::vector<std::vector<float>> lines_;
  std::vector<size_t> positions_;
};

// Puts a pass-through module behind every constructor id of the catalogue for its scope;
// Set replaces one.
class ZEngineTestModules {
public:
  static constexpr const char* kIds[] = {
      "Dynamics", "DynamicsMB", "Chorus", "ChorusMB", "Flanger", "FlangerMB", "Phaser", "PhaserMB",
      "Rotary", "Delay", "DelayMB", "Reverb", "LR to MS", "MS to LR", "LR to L&R", "L&R to LR",
      "Crossover", "Mixer", "Ratio", "RatioMB", "Modular", "Modular16", "Modular32", "ModularEx",
      "Analyzer", "VolPan"};

  ZEngineTestModules() {
    for (const char* id : kIds)
      scopes_.push_back(std::make_unique<ZModuleConstructors::Scoped>(
          ZString(id), [id](const ZCreationContext&) -> ZAudioPlugin* { return new ZTestModule(ZTestModule::kPassThrough, 0.0, id); }));
  }
  // Gives the constructors back in reverse order, so nested replacements unwind.
  ~ZEngineTestModules() {
    while (!scopes_.empty()) scopes_.pop_back();
  }
  ZEngineTestModules(const ZEngineTestModules&) = delete;
  ZEngineTestModules& operator=(const ZEngineTestModules&) = delete;
  void Set(const char* id, ZModuleFactory factory) {
    scopes_.push_back(std::make_unique<ZModuleConstructors::Scoped>(ZString(id), std::move(factory)));
  }

private:
  std::vector<std::unique_ptr<ZModuleConstructors::Scoped>> scopes_;
};
