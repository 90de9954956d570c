// ZModuleTestRig.h
//
// A prepared module for the effect modules' tests, hosted by a plain plug-in as the
// engines host modules: parameters set up, a rate, a channel count and a bus layout, set
// up once; channel buffers laid out bus after bus with the
// plug-in core's stride, and helpers that set parameters as a loaded state (value and
// processing number) or as automation (processing number only, so the next block ramps).
//
//   ZModuleTestRig<ZRatio> rig(2, 1);            // two input buses, one output bus
//   rig.Fill(0, 0, 0.5f);                        // bus 0, channel 0
//   rig.Run(256);
//   rig.Out(0, 1)[10];                           // bus 0, channel 1
#pragma once

#include "plugin/core/ZAudioPlugin.h"
#include "plugin/engine/ZModulationContext.h"
#include "plugin/parameters/ZValueParameter.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

template <class M>
struct ZModuleTestRig {
  static constexpr int32_t kFrames = 4096;

  explicit ZModuleTestRig(int32_t inputBuses = 1, int32_t outputBuses = 1, int32_t channels = 2, double rate = 48000.0,
                          uint8_t pluginFlags = 0)
      : host(ZString("TestHost")), module(std::make_unique<M>()) {
    // Hosted as the engines host modules: the host's channel count, the stride given.
    module->SetParent(&host);
    module->SetChannelMode(ZAudioPlugin::kModeSurround);
    module->SetPluginFlag(ZAudioPlugin::kHostedModuleFlag, true);
    if (pluginFlags) module->SetPluginFlag(pluginFlags, true);
    module->optionSmartBypass = false;
    module->PrepareParameters();
    Layout(inputBuses, outputBuses, channels, rate);
  }

  // A new layout and a set-up (the module's reset and configuration).
  void Layout(int32_t inputBuses, int32_t outputBuses, int32_t channels, double rate = 48000.0) {
    module->SetInputCount(inputBuses);
    module->SetOutputCount(outputBuses);
    module->SetChannelStride(std::max(channels, 2));
    module->SetHostChannelsPerBus(channels);
    module->SetSampleRate(rate);
    module->Setup();
    const int32_t stride = module->GetChannelStride();
    // Buffers of slightly different sizes, so no two start at the same offset within a
    // 4 KiB page (a block timed over them would stall on false store-to-load aliasing).
    in.resize(size_t(std::max(inputBuses, 1) * stride));
    out.resize(size_t(std::max(outputBuses, 1) * stride));
    size_t pad = 0;
    for (auto* list : {&in, &out})
      for (auto& buffer : *list) buffer.assign(size_t(kFrames) + 40 * ++pad, 0.0f);
    ins.clear();
    outs.clear();
    for (auto& v : in) ins.push_back(v.data());
    for (auto& v : out) outs.push_back(v.data());
  }

  float* In(int32_t bus, int32_t channel) { return ins[size_t(bus * module->GetChannelStride() + channel)]; }
  float* Out(int32_t bus, int32_t channel) { return outs[size_t(bus * module->GetChannelStride() + channel)]; }
  void Fill(int32_t bus, int32_t channel, float value) { std::fill_n(In(bus, channel), kFrames, value); }
  // Input sample k of bus, channel := f(k).
  template <class F>
  void Generate(int32_t bus, int32_t channel, F f) {
    float* x = In(bus, channel);
    for (int32_t k = 0; k < kFrames; ++k) x[k] = float(f(k));
  }
  void Garbage() {
    for (auto& v : out) std::fill(v.begin(), v.end(), 123.0f);
  }
  void Run(int32_t count) { module->ProcessBasicPlugin(ins.data(), outs.data(), count); }
  int32_t RunModulated(int32_t count) {
    module->PrepareModulatedBlock(count);
    ZModulationContextPart part;
    part.module = module.get();
    part.triggered = true;
    return module->ProcessModulatedContext(1, &part, ins.data(), outs.data(), count, false);
  }

  // As a loaded state: value and processing number (no ramp follows).
  static void Set(ZValueParameter& p, double x) {
    static_cast<ZValue*>(p.GetValue())->Set(x);
    p.SyncProcessing();
  }
  // As automation: the processing number only (the next block ramps to it).
  static void Automate(ZValueParameter& p, double x) { p.GetProcessingStorage().Write(x); }

  M& operator*() { return *module; }
  M* operator->() { return module.get(); }

  ZAudioPlugin host;
  std::unique_ptr<M> module;
  std::vector<std::vector<float>> in, out;
  std::vector<float*> ins, outs;
};
