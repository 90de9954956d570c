// ZAudioPluginVST3AdapterParameters.cpp
//
// The adapter's controller side: the parameter list, value and text conversions, the
// unit with its program list, the MIDI controller mapping, the channel context and the
// plug-in's reports to the host (automation, bypass, parameter names). The host's value
// and text calls hold the window lock (see ZAudioPluginVST3Adapter.cpp).
#include "library/vst3/ZAudioPluginVST3Adapter.h"

#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/core/sync/ZTryLock.h"
#include "library/platform/vst3/UString128.h"
#include "library/vst3/ZVST3Guard.h"
#include "library/vst3/ZVST3Text.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZAutomationEventList.h"
#include "plugin/parameters/ZParameterBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace vst3;

namespace {

// The host's step count from the parameter's item count: 0 or 1 items is continuous.
int32_t StepsOf(const ZParameterBase& parameter) {
  const int32_t items = parameter.GetItemCount();
  return items < 2 ? 0 : items - 1;
}

} // namespace

bool ZAudioPluginVST3Adapter::ReadParameterInfo(int32_t index, ZString& title, int32_t& steps, double& defaultValue) {
  ZAudioPlugin* plugin = GetAudioPlugin();
  if (!plugin) return false;
  ZTryLock hold(plugin->TableLock());
  if (!hold) return false;
  ZParameterBase* parameter = plugin->ParameterTable().ParameterAt(index);
  if (!parameter) return false;
  title = plugin->GetParameterDisplayName(index, false);
  steps = StepsOf(*parameter);
  defaultValue = double(float(parameter->GetDefaultNormalized()));
  return true;
}

void ZAudioPluginVST3Adapter::SetupParameters() {
  parameters.removeAll();
  ZAudioPlugin* plugin = GetAudioPlugin();
  int32_t count = 0;
  if (plugin) {
    ZScopedLock hold(plugin->TableLock());
    count = plugin->GetHostParameterCount();
  }
  controllerChannels_ = plugin && plugin->GetInputCount() > 0 ? 1 : 16;
  parameters.reserve(count + 1 + kControllersPerChannel * controllerChannels_);
  String128 title;
  for (int32_t i = 0; i < count; ++i) {
    ZString name;
    int32_t steps = 0;
    double defaultValue = 0.0;
    if (!ReadParameterInfo(i, name, steps, defaultValue)) name = ZString();
    ZCopyToUnits(name, title, 128);
    parameters.addParameter(title, nullptr, steps, defaultValue, ParameterInfo::kCanAutomate, ParamID(i));
  }
  parameters.addParameter(u"Bypass", nullptr, 1, 0.0, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass,
                          kBypassId);
  for (int32_t controller = 0; controller < kControllersPerChannel; ++controller)
    for (int32_t channel = 0; channel < controllerChannels_; ++channel) {
      char text[64];
      if (controllerChannels_ == 1)
        std::snprintf(text, sizeof(text), "MIDI CC %d", int(controller));
      else
        std::snprintf(text, sizeof(text), "MIDI CC %d channel %d", int(controller), int(channel + 1));
      CopyText8To16(title, 128, text);
      parameters.addParameter(title, nullptr, 0, 0.0, ParameterInfo::kNoFlags,
                              kMIDIControllerBase + ParamID(channel * kControllersPerChannel + controller));
    }
  parametersBuilt_ = true;
}

bool ZAudioPluginVST3Adapter::IsBypassed() {
  ZAudioPlugin* plugin = GetAudioPlugin();
  return plugin && plugin->Bypass().IsOn();
}

ParamValue ZAudioPluginVST3Adapter::getParamNormalized(ParamID id) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  return ZVST3Guard("ZAudioPluginVST3Adapter::getParamNormalized", 0.0, [&]() -> double {
    if (id == kBypassId) return IsBypassed() ? 1.0 : 0.0;
    if (id >= kMIDIControllerBase) return 0.0;
    {
      // What the host set since the last block, which the plug-in has not seen yet.
      ZScopedLock hold(valueCacheLock_);
      for (const CachedValue& cached : valueCache_)
        if (cached.id == id) return cached.value;
    }
    ZAudioPlugin* plugin = GetAudioPlugin();
    if (!plugin) return 0.0;
    // Still kept for a block (the table was busy when the host wrote it): as written.
    if (double parked; plugin->ParkedHostValue(int32_t(id), parked)) return parked;
    ZTryLock hold(plugin->TableLock());
    // A busy table answers what the host last wrote, was sent or read.
    if (!hold) return plugin->KnownHostValue(int32_t(id));
    if (int32_t(id) >= plugin->GetHostParameterCount()) return 0.0;
    ZParameterBase* parameter = plugin->ParameterTable().ParameterAt(int32_t(id));
    if (!parameter) return 0.0;
    const double value = parameter->GetAutomationValue();
    plugin->NoteHostValue(int32_t(id), value);
    return value;
  });
}

tresult ZAudioPluginVST3Adapter::setComponentHandler(IComponentHandler* handler) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  return EditControllerEx1::setComponentHandler(handler);
}

tresult ZAudioPluginVST3Adapter::setParamNormalized(ParamID id, ParamValue value) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  const tresult result = EditControllerEx1::setParamNormalized(id, value);
  {
    ZScopedLock hold(valueCacheLock_);
    bool cached = false;
    for (CachedValue& c : valueCache_)
      if (c.id == id) {
        c.value = value;
        cached = true;
        break;
      }
    if (!cached) valueCache_.push_back({id, value});
  }
  // The plug-in (and its editor) follows at once, as a VST 2.4 host's setParameter does:
  // a host that changes a value while it is not processing would otherwise never show it.
  // The same value arriving with the next block changes nothing; the host's echo of the
  // plug-in's own edit is dropped by HostParameterChanged.
  ZVST3Guard("ZAudioPluginVST3Adapter::setParamNormalized", [&] {
    if (id < kMIDIControllerBase && int32_t(id) < getParameterCount() && getParameterObject(id))
      HostParameterChanged(ZAutomationEvent::kEndOfBlock, int32_t(id), value);
  });
  return result;
}

tresult ZAudioPluginVST3Adapter::getParamStringByValue(ParamID id, ParamValue value, String128 string) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  if (!string) return kInvalidArgument;
  return ZVST3Guard("ZAudioPluginVST3Adapter::getParamStringByValue", tresult(kResultFalse), [&]() -> tresult {
    ZString text;
    if (id == kBypassId) {
      text = ZString(IsBypassed() ? "On" : "Off");
    } else if (id >= kMIDIControllerBase) {
      text.FromDouble(value, 4);
    } else if (ZAudioPlugin* plugin = GetAudioPlugin()) {
      ZTryLock hold(plugin->TableLock());
      ZParameterBase* parameter =
          hold && int32_t(id) < plugin->GetHostParameterCount() ? plugin->ParameterTable().ParameterAt(int32_t(id)) : nullptr;
      if (parameter) text = parameter->NormalizedToText(value);
    }
    ZCopyToUnits(text, string, 128);
    return kResultOk;
  });
}

tresult ZAudioPluginVST3Adapter::getParamValueByString(ParamID id, TChar* string, ParamValue& value) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  value = 0.0;
  if (!string) return kInvalidArgument;
  return ZVST3Guard("ZAudioPluginVST3Adapter::getParamValueByString", tresult(kResultFalse), [&]() -> tresult {
    // Every text getParamStringByValue gives reads back as the value it shows: the
    // bypass state's "On" or "Off", a controller's decimal number.
    if (id == kBypassId) {
      ZString text(string);
      text.TrimLeft();
      text.TrimRight();
      value = CompareTextNoCase(text, ZString("On")) == 0 ? 1.0 : 0.0;
      return kResultOk;
    }
    if (id >= kMIDIControllerBase) {
      if (id >= kMIDIControllerBase + ParamID(kControllersPerChannel * controllerChannels_)) return kResultOk;
      const double v = ZString(string).ToDouble();
      value = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
      return kResultOk;
    }
    ZAudioPlugin* plugin = GetAudioPlugin();
    if (!plugin) return kResultOk;
    ZTryLock hold(plugin->TableLock());
    if (!hold || int32_t(id) >= plugin->GetHostParameterCount()) return kResultOk;
    if (ZParameterBase* parameter = plugin->ParameterTable().ParameterAt(int32_t(id))) {
      const double v = parameter->TextToNormalized(ZString(string));
      value = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
    }
    return kResultOk;
  });
}

tresult ZAudioPluginVST3Adapter::openHelp(TBool) { return kResultFalse; }

tresult ZAudioPluginVST3Adapter::openAboutBox(TBool) { return kResultFalse; }

// ---- Unit and program list ---------------------------------------------------------------

int32 ZAudioPluginVST3Adapter::getUnitCount() { return 1; }

tresult ZAudioPluginVST3Adapter::getUnitInfo(int32 unitIndex, UnitInfo& info) {
  if (unitIndex != 0) return kResultFalse;
  info.id = kRootUnitId;
  info.parentUnitId = kNoParentUnitId;
  CopyText8To16(info.name, 128, "Root");
  info.programListId = kProgramListId;
  return kResultOk;
}

int32 ZAudioPluginVST3Adapter::getProgramListCount() { return 1; }

tresult ZAudioPluginVST3Adapter::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
  if (listIndex != 0) return kResultFalse;
  info.id = kProgramListId;
  CopyText8To16(info.name, 128, "Presets");
  info.programCount = kProgramCount;
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
  if (listId != kProgramListId || !name) return kResultFalse;
  UString128 text;
  text.printInt(programIndex);
  text.copyTo(name, 128);
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::hasProgramPitchNames(ProgramListID, int32) {
  ZAudioPlugin* plugin = GetAudioPlugin();
  ZString name;
  return plugin && plugin->GetMIDIKeyName(-1, -1, name) ? kResultOk : kResultFalse;
}

tresult ZAudioPluginVST3Adapter::getProgramPitchName(ProgramListID, int32, int16 midiPitch, String128 name) {
  ZAudioPlugin* plugin = GetAudioPlugin();
  ZString text;
  if (!name || !plugin || !plugin->GetMIDIKeyName(0, midiPitch, text)) return kResultFalse;
  ZCopyToUnits(text, name, 128);
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID&) { return kResultFalse; }

// ---- MIDI mapping and channel context ----------------------------------------------------

tresult ZAudioPluginVST3Adapter::getMidiControllerAssignment(int32, int16 channel, CtrlNumber controller,
                                                             ParamID& id) {
  // Only what the parameter list has: other channels would change the status byte.
  if (controller < 0 || controller >= kControllersPerChannel || channel < 0 || channel > 15) return kResultFalse;
  const int32_t row = controllerChannels_ == 1 ? 0 : channel;
  id = kMIDIControllerBase + ParamID(row * kControllersPerChannel + controller);
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::setChannelContextInfos(IAttributeList* list) {
  if (!list) return kResultFalse;
  bool changed = false;
  TChar name[128] = {};
  if (list->getString(ChannelContext::kChannelNameKey, name, sizeof(name)) == kResultOk) {
    name[127] = 0;
    const ZString text(name);
    if (CompareTextNoCase(text, GetHostTrackName()) != 0) {
      SetHostTrackName(text);
      changed = true;
    }
  }
  int64 colour = 0;
  if (list->getInt(ChannelContext::kChannelColorKey, colour) == kResultOk &&
      int32_t(uint32_t(colour)) != GetHostTrackColour()) {
    SetHostTrackColour(int32_t(uint32_t(colour)));
    changed = true;
  }
  if (changed)
    if (ZAudioPlugin* plugin = GetAudioPlugin())
      ZVST3Guard("ZAudioPluginVST3Adapter::setChannelContextInfos", [&] { plugin->HostContextChanged(); });
  return kResultOk;
}

// ---- The plug-in's reports -----------------------------------------------------------------

void ZAudioPluginVST3Adapter::BeginEdit(int32_t index) {
  if (getComponentHandler()) beginEdit(ParamID(index));
}

void ZAudioPluginVST3Adapter::SetParameterAutomated(int32_t index, double value) {
  if (getComponentHandler()) performEdit(ParamID(index), value);
}

void ZAudioPluginVST3Adapter::EndEdit(int32_t index) {
  if (getComponentHandler()) endEdit(ParamID(index));
}

void ZAudioPluginVST3Adapter::SendBypassAutomation(bool on) {
  ZAudioPlugin* plugin = GetAudioPlugin();
  if (!getComponentHandler() || !plugin) return;
  ZVST3Guard("ZAudioPluginVST3Adapter::SendBypassAutomation", [&] {
    // The host's echo of the value must not come back as a change.
    ZAutomationSuspend suspend(plugin->AutomationSuspendCounter());
    performEdit(kBypassId, on ? 1.0 : 0.0);
  });
}

void ZAudioPluginVST3Adapter::UpdateParameterNames() {
  ZAudioPlugin* plugin = GetAudioPlugin();
  if (!getComponentHandler() || !plugin) return;
  ZVST3Guard("ZAudioPluginVST3Adapter::UpdateParameterNames", [&] {
    int32_t count = 0;
    {
      ZScopedLock hold(plugin->TableLock());
      count = plugin->GetHostParameterCount();
    }
    // The plug-in's parameters by their published ids: parameters the plug-in gained
    // since initialize were never published, and the ids after them (Bypass, the
    // controllers) keep their names.
    for (int32_t i = 0; i < count && ParamID(i) < kMIDIControllerBase; ++i) {
      Parameter* parameter = parameters.getParameter(ParamID(i));
      if (!parameter) continue;
      ZString name;
      int32_t steps = 0;
      double defaultValue = 0.0;
      if (!ReadParameterInfo(i, name, steps, defaultValue)) name = ZString();
      ZCopyToUnits(name, parameter->getInfo().title, 128);
      parameter->getInfo().stepCount = steps;
    }
    restartComponent(kParamValuesChanged | kParamTitlesChanged);
  });
}
