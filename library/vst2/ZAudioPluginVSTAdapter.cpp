// ZAudioPluginVSTAdapter.cpp
//
// The effect object: creation through the product factory, construction of the effect
// record for the host, and destruction. Audio and MIDI are in
// ZAudioPluginVSTAdapterProcess.cpp, parameters, program, state and names in
// ZAudioPluginVSTAdapterParameters.cpp.
#include "library/vst2/ZAudioPluginVSTAdapter.h"

#include "library/core/module/ZWarningMessage.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/module/ZModule.h"
#include "library/vst2/ZVST2EditorWrapper.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "product/ZPluginFactory.h"

#include <cstring>
#include <memory>

using namespace vst2;

ZAudioPluginVSTAdapter* ZAudioPluginVSTAdapter::CreateInstance(const char* name, const char* second, int32_t uniqueId,
                                                               audioMasterCallback host) {
  ZModule* module = nullptr;
  ZAudioPluginVSTAdapter* adapter = nullptr;
  try {
    ZString instanceName;
    instanceName.AssignAnsi(name ? name : "");
    ZString secondText;
    secondText.AssignAnsi(second ? second : "");
    module = ZModuleAcquire(instanceName);
    // Made and attached whole before a round of the message thread can run its deferred
    // work. Not around the module reference, whose last release joins that thread.
    ZScopedLock gui(ZGUIEventPump::WindowLock());
    ZCreationContext context{module, instanceName, secondText};
    std::unique_ptr<ZAudioPlugin> plugin(CreatePluginInstance(context));
    adapter = new ZAudioPluginVSTAdapter(host, uniqueId);
    // From here the adapter owns both, even when attaching fails part-way.
    ZModule* reference = module;
    module = nullptr;
    adapter->Attach(plugin.release(), instanceName, reference);
    return adapter;
  } catch (const ZException& e) {
    // A half-configured effect would mislead the host: no effect at all.
    try {
      ShowWarningMessage(e.GetMessage());
    } catch (...) {
    }
  } catch (...) {
  }
  // Its destruction takes the window lock for the plug-in and then lets the module go.
  delete adapter;
  ZModuleDecRef(module);
  try {
    ZReportSystemException("VST Plugin main");
  } catch (...) {
  }
  return nullptr;
}

ZAudioPluginVSTAdapter::ZAudioPluginVSTAdapter(audioMasterCallback host, int32_t uniqueId)
    : AudioEffectX(host, 1, 0) {
  setUniqueID(uniqueId);
  ReserveMIDILists();
}

ZAudioPluginVSTAdapter::~ZAudioPluginVSTAdapter() {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  // The editor goes while the plug-in it shows still exists.
  vst2::AEffEditor* wrapper = getEditor();
  setEditor(nullptr);
  delete wrapper;
  // While this adapter is whole: the plug-in's deferred work may call its overrides.
  DestroyPlugin();
}

bool ZAudioPluginVSTAdapter::ChangeEditorSize(int32_t width, int32_t height) {
  auto* wrapper = dynamic_cast<ZVST2EditorWrapper*>(getEditor());
  return wrapper && wrapper->RequestSize(width, height);
}

void ZAudioPluginVSTAdapter::SetHostName(const char* text) {
  ZString name;
  name.AssignAnsi(text);
  SetHostProductText(name);
  // Renders offline badly: that host never gets offline processing.
  offlineAllowed_ = CompareTextNoCase(name, ZString("Dream II")) != 0;
}

void ZAudioPluginVSTAdapter::Attach(ZAudioPlugin* plugin, const ZString& name, ZModule* module) {
  // The interface's timer may tick from here on: not before the effect is described.
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  AttachPlugin(plugin, name, module);
  if (!plugin) return;
  {
    ZScopedLock hold(plugin->TableLock());
    numParams = plugin->GetHostParameterCount();
    cEffect.numParams = numParams;
  }
  const int32_t hostVersion = getMasterVersion();
  char product[256];
  std::memset(product, 0, sizeof(product));
  callHost(audioMasterGetProductString, 0, 0, product);
  product[sizeof(product) - 1] = 0;
  SetHostName(product);

  // Hosts before 2.3 and every host without the multichannel modes get stereo buses.
  const int32_t inputBuses = plugin->GetInputCount();
  const int32_t outputBuses = plugin->GetOutputCount();
  if (hostVersion <= 2299 && inputBuses > 0) plugin->SetMaxChannelsPerBus(2);
  const ZPluginProcessFlags& flags = ZPluginProcessFlags::Get();
  if (flags.surround.load() == 0 && flags.ambisonics.load() == 0) plugin->SetMaxChannelsPerBus(2);
  const int32_t channels = plugin->GetMaxChannelsPerBus();

  auto pinNames = [channels](std::vector<ZString>& pins, int32_t buses, auto busName) {
    pins.clear();
    for (int32_t b = 0; b < buses; ++b) {
      ZString base = busName(b);
      const int32_t n = base.Length();
      const bool numbered = n > 0 && base.At(n - 1) >= u'0' && base.At(n - 1) <= u'9';
      base.Append(ZString(numbered ? " ch " : " "));
      for (int32_t k = 1; k <= channels; ++k) {
        ZString pin = base;
        pin.Append(ZString::Int(k));
        pins.push_back(pin);
      }
    }
  };
  pinNames(inputPins_, inputBuses, [plugin](int32_t b) { return plugin->GetInputName(b); });
  pinNames(outputPins_, outputBuses, [plugin](int32_t b) { return plugin->GetOutputName(b); });

  inputChannelCount_ = channels * inputBuses;
  outputChannelCount_ = channels * outputBuses;
  fullLayout_ = true;
  SetChannelCounts(channels, channels);
  plugin->SetHostChannelsPerBus(channels);
  // Very old hosts expect stereo inputs.
  setNumInputs(hostVersion <= 99 ? (inputChannelCount_ >= 3 ? inputChannelCount_ : 2) : inputChannelCount_);
  setNumOutputs(outputChannelCount_);
  canProcessReplacing(true);
  programsAreChunks(true);
  isSynth(plugin->HasMIDIInput() && (channels == 0 || inputBuses == 0));
  ReportLatency(plugin->GetReportedLatency());
  // Always offered: asking the plug-in now would start its GUI in every instance.
  setEditor(new ZVST2EditorWrapper(this));
  suspend();
  DetectHost();
}
