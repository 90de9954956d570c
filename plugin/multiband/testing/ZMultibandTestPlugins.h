// ZMultibandTestPlugins.h
//
// Test doubles of the multiband base: a band plug-in with two numbers ("Gain", "Time")
// and a settable latency, a splitter that records what it was asked, and a six-band
// module with an injected editor state.
#pragma once

#include "plugin/core/ZAudioPlugin.h"
#include "plugin/multiband/ZAudioPluginMB.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class ZTestBandPlugin : public ZAudioPlugin {
public:
  ZTestBandPlugin() : ZAudioPlugin(ZString("TestBand")) {}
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

  ZParameterNumber gain;
  ZParameterNumber time;
  int32_t latency = 0;
  bool throwOnLatency = false;
};

struct ZRecordingSplitter : ZMultibandSplitter {
  std::vector<std::string> calls;
  std::vector<double> frequencies, levels, positions;
  int32_t iirBands = 0, iirMode = -1, firKind = -1, firLength = 0, states = 0;
  double rate = 0.0;
  SpectralSettings spectral;
  int32_t firLatency = 0, spectralLatency = 0;

  void SetupIIR(int32_t bands, double sampleRate, const std::vector<double>& f, int32_t mode) override {
    calls.push_back("iir");
    iirBands = bands;
    rate = sampleRate;
    frequencies = f;
    iirMode = mode;
  }
  void SizeIIRStates(int32_t count, bool) override {
    calls.push_back("iir states");
    states = count;
  }
  void ClearIIRStates() override { calls.push_back("clear iir states"); }
  int32_t SetupFIR(int32_t kind, int32_t, const std::vector<double>& f, double sampleRate, int32_t length) override {
    calls.push_back("fir");
    firKind = kind;
    firLength = length;
    frequencies = f;
    rate = sampleRate;
    return firLatency;
  }
  void SizeFIRStates(int32_t count, bool) override {
    calls.push_back("fir states");
    states = count;
  }
  void DeleteFIRStates() override { calls.push_back("delete fir states"); }
  void SetupLevel(const std::vector<double>& splits, double) override {
    calls.push_back("level");
    levels = splits;
  }
  void SetupStereo(int32_t, const std::vector<double>& p, bool midSide, bool) override {
    calls.push_back(midSide ? "mid/side" : "panorama");
    positions = p;
  }
  int32_t SetupSpectral(int32_t, const SpectralSettings& settings) override {
    calls.push_back("spectral");
    spectral = settings;
    return spectralLatency;
  }
  void DeleteSpectral() override { calls.push_back("delete spectral"); }
};

class ZTestMultiband : public ZAudioPluginMB {
public:
  explicit ZTestMultiband(uint16_t options = kDefaultOptions, int32_t bands = 6) : ZAudioPluginMB(ZString("TestMB")) {
    SetOptions(options);
    for (int32_t i = 0; i < bands; ++i) {
      auto band = std::make_unique<ZTestBandPlugin>();
      this->bands.push_back(band.get());
      AddBandPlugin(std::move(band));
    }
    auto recording = std::make_unique<ZRecordingSplitter>();
    splitter = recording.get();
    SetSplitter(std::move(recording));
  }
  ~ZTestMultiband() override { DestroyParameters(); }

  bool IsEditorActive() const override { return editorActive; }
  uint8_t GetEditorKeyState() const override { return keyState; }

  // The table's names in order.
  std::vector<std::string> TableNames() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < GetParameterCount(); ++i) {
      ZString name = GetParameterName(i);
      std::string text;
      for (int32_t k = 0; k < name.Length(); ++k) text += char(name[k]);
      names.push_back(text);
    }
    return names;
  }
  int32_t IndexOf(const char* name) { return LookupParameterName(ZString(name)); }

  std::vector<ZTestBandPlugin*> bands;
  ZRecordingSplitter* splitter = nullptr;
  bool editorActive = false;
  uint8_t keyState = 0;
};
