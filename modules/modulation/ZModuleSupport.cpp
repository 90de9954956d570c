/*
 * Stateless set-up helpers: apart from the shared help texts, which come from one resource object,
 * each call works only on the plug-in, group, parameter or value handed to it.
 */
#include "modules/modulation/ZModuleSupport.h"

#include "library/io/module/ZSharedResources.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/parameters/ZModulatableParameter.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZValue.h"

void ZModuleSupport::InitTempoSync(ZParameterSelector& parameter, ZParameterGroup* owner, const ZString& name,
                                   const ZString& id, ZString help) {
  // `help` is a by-value copy, so the standard text is built here without touching the caller's
  // string; a non-empty text passes through unchanged.
  if (help.IsEmpty()) {
    help = ZString("<name>");
    help.Append(name);
    help.Append("</name> controls synchronization to host tempo.");
  }
  parameter.Init(owner, name, id, help, 0);
}

void ZModuleSupport::MarkParametersChanged(ZAudioPlugin& plugin) { plugin.MarkParametersChanged(); }

void ZModuleSupport::SetChangeNotification(ZParameterGroup& group, bool on) {
  // Indexes whose parameter comes back null are skipped.
  for (int32_t i = 0; i < group.GetParameterCount(); ++i)
    if (ZParameterBase* parameter = group.GetParameter(i)) parameter->SetFlag(ZParameterBase::kNotifyOwner, on);
}

void ZModuleSupport::PrepareValue(ZValue& value, double min, double max, double initial) {
  value.SetRange(min, max);
  value.SetDefault(initial);
  // Compared only after range and default are in place; a number already equal to `initial` is not
  // set again.
  if (value.Get() != initial) value.Set(initial);
}

ZString ZModuleSupport::SharedText(const char* id) { return ZSharedResources::Instance().GetText(ZString(id)); }

bool ZModuleSupport::IsModulationOffered(const ZAudioPlugin& plugin) {
  return (plugin.GetPluginFlags() & ZAudioPlugin::kModulationFlag) != 0;
}

// Without the flag the parameter stays as it was.
void ZModuleSupport::EnableModulationIfOffered(ZAudioPlugin& plugin, ZModulatableParameter& parameter) {
  if (IsModulationOffered(plugin)) parameter.EnableModulation(plugin.GetModulationSourceList());
}
