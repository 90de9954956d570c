// ZMultibandTestPlugins.h
//
// Test doubles of the multiband base: a band plug-in with two numbers ("Gain", "Time")
// that passes its input on times a factor and delayed by its settable latency, counting
// its blocks; and a six-band module with an injected editor state and an injectable
// crossover set-up failure.
#pragma once

#include "plugin/core/ZAudioPlugin.h"
#include "plugin/multiband/ZAudioPluginMB.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "library/core/string/ZException.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A band whose latency, tails, gain factor and failures are plain fields, so a test can set them
// directly and read back the block count and input peak.
class ZTestBandPlugin : public ZAudioPlugin {
public:
  // No bypass fade: the first block is already the processed signal.
  ZTestBandPlugin() : ZAudioPlugin(ZString("TestBand")) { optionSmartBypass = false; }
  // Runs while the two parameter members still exist, as members are destroyed after this body.
  ~ZTestBandPlugin() override { DestroyParameters(); }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    gain.Init(this, ZString("Gain"), ZString(), ZString());
    time.Init(this, ZString("Time"), ZString(), ZString());
  }
  int32_t GetLatency() override {
    if (throwOnLatency) throw std::runtime_error("latency");
    return latency;
  }
  void Store(const ZXMLStoreContext& context) override {
    // Only loading fails; saving with the flag set still reaches the base.
    if (throwOnLoad && context.IsLoading()) throw ZException(ZString("test"), ZString("band load failed"), 0);
    ZAudioPlugin::Store(context);
  }
  int32_t GetTailLength() override { return tail; }
  int32_t GetSleepTail() override { return sleepTail; }
  // output = factor x input `latency` samples earlier, through rings made at construction.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    ++blocks;
    inputPeak = 0.0f;
    // Holds the peak of the first input channel for the latest block only, and stays 0 when there
    // is no input.
    for (int32_t i = 0; inputs && inputs[0] && i < count; ++i) inputPeak = std::max(inputPeak, std::fabs(inputs[0][i]));
    // The block is already counted and its peak measured when this throws, but no output is
    // written and the rings do not move.
    if (throwInBlock) throw std::runtime_error("band failed");
    const int32_t stride = GetChannelStride();
    for (int32_t b = 0; b < GetOutputCount(); ++b)
      for (int32_t c = 0; c < GetProcessedChannels() && c < stride; ++c) {
        // Slots run bus by bus: with a stride of 2, channel 0 of bus 1 is slot 2. The c < stride
        // test keeps a channel from reaching into the next bus.
        const int32_t slot = b * stride + c;
        const float* in = inputs && b < GetInputCount() ? inputs[slot] : nullptr;
        float* out = outputs[slot];
        // Slots beyond the eighth wrap around and share a ring: slot 8 uses ring 0 again.
        std::vector<float>& ring = rings[size_t(slot) % kRings];
        for (int32_t i = 0; i < count; ++i) {
          // A bus without input feeds silence, so its delayed samples still run out.
          const float x = in ? in[i] : 0.0f;
          const size_t w = (position + size_t(i)) % ring.size();
          // Adding the ring size first keeps the unsigned subtraction from wrapping. At w = 10
          // with latency 64 it reads index 8138. Latency must stay within 0 to 8191, since 8192
          // would land on the sample just written.
          const size_t r = (w + ring.size() - size_t(latency)) % ring.size();
          // Written before the read below, so a latency of 0 returns the current sample.
          ring[w] = x;
          out[i] = factor * ring[r];
        }
      }
    // Moved once per block, after all slots, so that every channel uses the same ring positions.
    position += size_t(count);
  }

  static constexpr size_t kRings = 8;
  ZParameterNumber gain;
  ZParameterNumber time;
  int32_t latency = 0;
  int32_t tail = 0;
  int32_t sleepTail = 0;
  float factor = 1.0f;
  float inputPeak = 0.0f;
  int64_t blocks = 0;
  bool throwOnLatency = false;
  bool throwInBlock = false;
  bool throwOnLoad = false;
  // The rings start zeroed, so the first latency samples of output are silent.
  std::vector<float> rings[kRings] = {std::vector<float>(8192), std::vector<float>(8192), std::vector<float>(8192),
                                      std::vector<float>(8192), std::vector<float>(8192), std::vector<float>(8192),
                                      std::vector<float>(8192), std::vector<float>(8192)};
  size_t position = 0;
};

class ZTestMultiband : public ZAudioPluginMB {
public:
  explicit ZTestMultiband(uint16_t options = kDefaultOptions, int32_t bands = 6) : ZAudioPluginMB(ZString("TestMB")) {
    SetOptions(options);
    for (int32_t i = 0; i < bands; ++i) {
      auto band = std::make_unique<ZTestBandPlugin>();
      // The pointer is taken before ownership moves into the module. The this-> is needed because
      // the constructor argument has the same name as the member.
      this->bands.push_back(band.get());
      AddBandPlugin(std::move(band));
    }
  }
  ~ZTestMultiband() override { DestroyParameters(); }

  void SetupCrossover(int32_t kind, bool reset) override {
    // Throws before the base is called, so a failing set-up leaves the base's crossover work
    // undone.
    if (throwInSetupCrossover) throw ZException(ZString("test"), ZString("set-up failed"), 0);
    ZAudioPluginMB::SetupCrossover(kind, reset);
  }
  bool IsEditorActive() const override { return editorActive; }
  uint8_t GetEditorKeyState() const override { return keyState; }

  // The table's names in order.
  std::vector<std::string> TableNames() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < GetParameterCount(); ++i) {
      ZString name = GetParameterName(i);
      std::string text;
      // Narrows each character to char, which suits plain ASCII names.
      for (int32_t k = 0; k < name.Length(); ++k) text += char(name[k]);
      names.push_back(text);
    }
    return names;
  }
  int32_t IndexOf(const char* name) { return LookupParameterName(ZString(name)); }

  // Non-owning pointers in the order the bands were added.
  std::vector<ZTestBandPlugin*> bands;
  bool throwInSetupCrossover = false;
  bool editorActive = false;
  uint8_t keyState = 0;
};
