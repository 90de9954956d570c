// ZStateTestPlugin.h
//
// A small plug-in for the state storage, undo and fuzz tests: two numbers "A" and "B"
// (stored as "#A", "#B"), an optional stand-in for four multiparameters (the compact
// store's view), and hooks that throw on request inside a store.
#pragma once

#include "library/core/string/ZException.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <functional>
#include <stdexcept>
#include <vector>

class ZStateTestPlugin : public ZAudioPlugin {
public:
  explicit ZStateTestPlugin(uint32_t capabilities = 0, int32_t maxPerBus = 2) : ZAudioPlugin(ZString("State")) {
    SetCapability(capabilities, true);
    SetMaxChannelsPerBus(maxPerBus);
  }
  ~ZStateTestPlugin() override { DestroyParameters(); }

  // Prepared and set up at 48 kHz.
  void Ready() {
    PrepareParameters();
    SetSampleRate(48000.0);
    Setup();
  }

  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    a.Init(this, ZString("A"), ZString(), ZString());
    b.Init(this, ZString("B"), ZString(), ZString());
  }
  void ParametersChanged() override { ++parametersChanged; }
  void StoreControllers(const ZXMLStoreContext& context) override {
    if (onControllers) onControllers(context);
  }
  void StoreArp(const ZXMLStoreContext& context) override {
    if (onArp) onArp(context);
  }

  // Four multiparameters 0..1 when `compactValues` is filled.
  int32_t GetCompactValueCount() override { return int32_t(compactValues.size()); }
  CompactValue GetCompactValue(int32_t i) override {
    CompactValue c;
    c.value = compactValues[size_t(i)];
    return c;
  }
  void ApplyCompactValue(int32_t i, double v) override {
    compactValues[size_t(i)] = v;
    ++compactApplied;
  }

  ZParameterNumber a;
  ZParameterNumber b;
  int parametersChanged = 0;
  std::function<void(const ZXMLStoreContext&)> onControllers;
  std::function<void(const ZXMLStoreContext&)> onArp;
  std::vector<double> compactValues;
  int compactApplied = 0;
};

// Records what the plug-in sends; accepts everything.
struct ZStateTestHost : ZAudioPluginInterface {
  std::vector<std::pair<int32_t, double>> sent;
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t index, double value) override { sent.push_back({index, value}); }
  void EndEdit(int32_t) override {}
  void UpdateParameterNames() override {}
};
