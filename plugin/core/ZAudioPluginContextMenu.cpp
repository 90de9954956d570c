// The parameter context menu of the editor: "Default value" (the parameter and every
// parameter linked to it back to their defaults, as after a user edit) and, for a
// parameter with a help text, "Help".

#include "plugin/core/ZAudioPlugin.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/ui/ZDialogHandler.h"
#include "plugin/core/ZParameterUserEdit.h"
#include "plugin/editor/ZPluginEditorWindow.h"

// The one process-wide tag-set text that every help page of the toolkit starts with.
const ZString& ZAudioPlugin::ParameterHelpTagSets() { return ZWindowsModule::HelpTagSets(); }

void ZAudioPlugin::AddParameterMenuRows(int32_t index, std::vector<ZMenuRowDescription>& rows) {
  rows.push_back({ZString("Default value"), ZString("Resets the parameter to its default value."), 116, 1});
  if (!GetParameterHelpText(index).IsEmpty())
    rows.push_back({ZString("Help"), ZString("Displays information about the parameter."), 30, 4});
}

ZString ZAudioPlugin::GetParameterHelpText(int32_t index) {
  ZPluginParameterTable& table = ParameterTable();
  if (index < 0 || index >= table.Count()) return ZString();
  const ZParameterBase* parameter = table.ParameterAt(index);
  return parameter ? parameter->GetHelpText() : ZString();
}

int32_t ZAudioPlugin::RunParameterMenu(ZMenu& menu) { return menu.ShowModal() == 1 ? menu.chosenValue : -1; }

void ZAudioPlugin::ShowParameterHelp(ZControl* owner, const ZString& markup, const ZString& caption) {
  ShowInformationDialog(owner, markup, caption);
}

bool ZAudioPlugin::OnParameterContextMenu(int32_t index, ZControl* control) {
  std::vector<ZMenuRowDescription> rows;
  AddParameterMenuRows(index, rows);
  int32_t command = -1;
  {
    ZMenu menu(control, ZString());
    for (const ZMenuRowDescription& row : rows) {
      if (row.IsSeparator())
        menu.AddSeparator();
      else
        menu.AddRow(new ZPopupRow(row.title, row.description, row.icon, row.command));
    }
    command = RunParameterMenu(menu);
  }
  ExecuteParameterMenuCommand(index, command);
  return true;
}

void ZAudioPlugin::ResetParameterToDefault(ZParameterBase& parameter) {
  const double d = parameter.GetDefaultNormalized();
  if (parameter.SetValueNormalized(d)) parameter.SetNormalized(d);
  AnnounceParameterUserEdit(parameter);
}

void AnnounceParameterUserEdit(ZParameterBase& parameter) {
  const ZParameterEvent payload{nullptr, &parameter, 0};
  // As after a user edit: the apply handler schedules a deferred processing value.
  if (parameter.HasFlag(0x20) && !parameter.HasFlag(0x02))
    parameter.SecondaryChangeEvent().ExecuteImmediately(payload);
  else
    parameter.SetNormalized(parameter.GetAutomationValue());
  parameter.EditEvent().ExecuteImmediately(payload);
  parameter.DeferredChangeEvent().ExecuteLater(&ZEventQueue::GUIQueue(), payload);
}

void ZAudioPlugin::ExecuteParameterMenuCommand(int32_t index, int32_t command) {
  // The index may come from a host's menu: only entries of the table are touched.
  ZPluginParameterTable& table = ParameterTable();
  if (index < 0 || index >= table.Count()) return;
  if (command == 1) {
    ZParameterBase* first = table.ParameterAt(index);
    if (!first) return;
    ResetParameterToDefault(*first);
    // A ring that does not close on its start is followed at most once around the table.
    int32_t steps = table.Count();
    for (ZParameterBase* p = first->GetLink(); p && p != first && steps-- > 0; p = p->GetLink())
      if (GetParameterIndexOf(p) >= 0) ResetParameterToDefault(*p);
  } else if (command == 4) {
    ZString markup = ParameterHelpTagSets();
    markup.Append(GetParameterHelpText(index));
    ZControl* owner = editorWindow_ ? static_cast<ZControl*>(editorWindow_) : modulationPanel_;
    ShowParameterHelp(owner, markup, ZString("Help"));
  }
}
