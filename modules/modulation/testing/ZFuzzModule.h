// ZFuzzModule.h
//
// The module of a store fuzz target: hosted as the engines host modules (a plain host
// plug-in, surround channel mode, the hosted mark), parameters prepared and set up for a
// stereo layout; Load puts a settings element through the state store and aborts when a
// refused load changed the state.
//
//   static ZFuzzModule<ZReverb>* fixture = new ZFuzzModule<ZReverb>(1, 44100.0);
//   fixture->Load(node);
//   ZFuzzCheck(std::isfinite(out[k]));      // aborts (a fuzz finding) when false
//
// One fuzzing thread.
#pragma once

#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZXMLStoreTree.h"

#include <cstdint>
#include <cstdlib>

inline void ZFuzzCheck(bool ok) {
  if (!ok) std::abort();
}

template <class M>
struct ZFuzzModule {
  ZFuzzModule(int32_t inputBuses, double rate) : host(ZString("FuzzHost")) {
    module.SetParent(&host);
    module.SetChannelMode(ZAudioPlugin::kModeSurround);
    module.SetPluginFlag(ZAudioPlugin::kHostedModuleFlag, true);
    module.optionSmartBypass = false;
    module.PrepareParameters();
    module.SetInputCount(inputBuses);
    module.SetChannelStride(2);
    module.SetHostChannelsPerBus(2);
    module.SetSampleRate(rate);
    module.Setup();
  }

  // Loads `node` through the state store; a refused load must keep the state it had.
  void Load(ZXMLNode& node) {
    ZXMLStoreTree before(ZString("PluginSettings"));
    module.StoreLock(before);
    if (module.StoreLock(ZXMLStoreContext{0, &node})) return;
    ZXMLStoreTree after(ZString("PluginSettings"));
    module.StoreLock(after);
    ZFuzzCheck(before.root.Compare(after.root) == 0);
  }

  ZAudioPlugin host;
  M module;
};
