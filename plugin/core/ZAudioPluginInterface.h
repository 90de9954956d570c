// ZAudioPluginInterface.h
//
// How a plug-in talks to the host adapter that wraps it: the adapters (VST 2, VST 3,
// AAX) implement these operations over their host SDKs. A plug-in hosted by another
// plug-in has no interface of its own.
//
//   class TestHost : public ZAudioPluginInterface {
//     void SendAutomation(int32_t index, double value) override { sent.push_back({index, value}); }
//     void UpdateParameterNames() override {}
//   };
//   plugin.SetHostInterface(&host);
//
// Called on the thread that made the change (the GUI thread for editor changes); an
// implementation may call back into the plug-in.
#pragma once

#include <cstdint>

class ZAudioPluginInterface {
public:
  virtual ~ZAudioPluginInterface() = default;

  // Sends an editor change of the host-exposed parameter `index` (a normalised value)
  // to the host as automation.
  virtual void SendAutomation(int32_t index, double value) = 0;
  // Tells the host that the names of the host-exposed parameters changed.
  virtual void UpdateParameterNames() = 0;
};
