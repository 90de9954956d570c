// The defaults of the operations that module-hosting engines forward and override: the
// reinitialisation, editor updates, the status reset, the plug-in's list row and the
// messages collected for the user while settings load.
#include "plugin/core/ZAudioPlugin.h"

#include "library/core/string/ZTextCompare.h"

#include <algorithm>

// A plug-in with a parent, or one not yet initialised, is left alone. Parameters sync last, once
// Setup and ResetProcessing have run.
void ZAudioPlugin::Reinitialize() {
  if (GetParent() || !IsInitialized()) return;
  Setup();
  ResetProcessing();
  for (int32_t i = 0; i < ZParameterGroup::GetParameterCount(); ++i)
    if (ZParameterBase* parameter = GetParameter(i)) parameter->SyncProcessing();
}

void ZAudioPlugin::FlushEditorUpdate() {
  ApplyPendingEditorResize();
  ProcessUpdateIfEditor();
}

// Case is ignored. Parameters with an empty id are skipped, so an empty `id` never matches.
bool ZAudioPlugin::HasParameterId(const ZString& id) {
  for (int32_t i = 0; i < ZParameterGroup::GetParameterCount(); ++i) {
    ZParameterBase* parameter = GetParameter(i);
    if (parameter && !parameter->GetId().IsEmpty() && CompareTextNoCase(ZString(parameter->GetId()), id) == 0)
      return true;
  }
  return false;
}

// Only sets the request flag; nothing is reset within this call. `clearing` also ends sleep first.
void ZAudioPlugin::ResetStatus(bool clearing) {
  if (clearing) SetAsleep(false);
  SetState(kResetRequested, true);
}

ZContentRef ZAudioPlugin::GetItemContent() {
  ZContentRef content;
  content.FromText(GetNameField(kNameFields - 1), 24);
  // The check mark means bypassed, not active; ActivateItem toggles the same state.
  if (Bypass().IsOn()) content.SetCheckState(ZContentRef::kChecked);
  return content;
}

bool ZAudioPlugin::ActivateItem() {
  SetBypass(!Bypass().IsOn());
  return true;
}

void ZAudioPlugin::AddMessage(const ZString& text, const ZString& title) {
  ZSharedProcessingContext& context = GetSharedContext();
  // The title comes from the message that finds the text empty; titles of later ones are dropped.
  // "A" then "B" gives "A", a blank line, "B".
  if (!context.loadingMessages.IsEmpty()) context.loadingMessages.Append("\n\n");
  else context.loadingMessagesTitle = title;
  context.loadingMessages.Append(text);
}

void ZAudioPlugin::SetMaxBlockSize(int32_t size) { maxBlockSize_ = size; }
