/*
 * Builds the editor's main menu as a flat list of rows, shows it as a popup and runs the command
 * that was chosen. Show drives it all: BuildRows fills rows_ and multiParameters_, RunMenu returns
 * a command id, and RunCommand dispatches on the range the id falls in. The ids of multiparameter
 * rows are indexes into multiParameters_ plus an offset, so they hold only until the next
 * BuildRows or the end of Show. Clipboard, screenshot, resize and the popup itself go through
 * virtual methods that a derived class can replace.
 */
#include "plugin/editor/ZEditorMainMenu.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/window/ZClipboard.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/file/ZFile.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "plugin/editor/ZEditorLinks.h"
#include "plugin/editor/ZEditorSettingsText.h"
#include "plugin/modulation/ZMultiParameter.h"

#include <algorithm>
#include <cmath>
#include <limits>

ZEditorMainMenu::ZEditorMainMenu(ZCustomEditorWindow& window) : editor(window), plugin(window.GetPlugin()) {}

void ZEditorMainMenu::ShowMainMenu(ZCustomEditorWindow& editor) {
  ZEditorMainMenu menu(editor);
  menu.Show();
}

// Reading stops at the first character that is no digit: "3abc" gives 3, "abc" and the empty text
// give 0.
int32_t ZEditorMainMenu::ParseTarget(const ZString& target) {
  int32_t i = 0;
  bool negative = false;
  if (i < target.Length() && target[i] == u'-') {
    negative = true;
    ++i;
  }
  // Capping at every digit keeps the 64-bit product from overflowing however long the text is:
  // "99999999999" ends at 2147483647. The negated cap still fits in 32 bits.
  int64_t n = 0;
  for (; i < target.Length() && target[i] >= u'0' && target[i] <= u'9'; ++i)
    n = std::min<int64_t>(n * 10 + (target[i] - u'0'), std::numeric_limits<int32_t>::max());
  return int32_t(negative ? -n : n);
}

// At a scale of 2 the 100 % row gives exactly the reference size; at 1.5, a reference of 1200 and
// 50 % give 1200 * 50 * 1.5 * 0.005 = 450. The clamp comes before the conversion because
// converting a double outside the int32_t range is undefined.
int32_t ZEditorMainMenu::ScaledSize(int32_t reference, int32_t percent, double scale) {
  const double v = std::round(double(reference) * percent * scale * 0.005);
  return int32_t(std::clamp(v, 0.0, double(std::numeric_limits<int32_t>::max())));
}

void ZEditorMainMenu::AddRow(const ZString& text, int32_t icon, int32_t command) {
  rows_.push_back({text, ZString(), icon, command});
}

void ZEditorMainMenu::AddRow(const char* text, int32_t icon, int32_t command) { AddRow(ZString(text), icon, command); }

void ZEditorMainMenu::AddCheckRow(const ZString& text, bool on, int32_t command) {
  AddRow(text, on ? kIconOn : kIconOff, command);
}

void ZEditorMainMenu::AddSeparator() {
  // As ZMenu::AddSeparator: never the first row.
  if (!rows_.empty()) rows_.push_back({ZString(), ZString(), -1, -1});
}

// Rows follow the order of the "menu" elements. An element without "target" throws here, so the
// popup does not open at all.
void ZEditorMainMenu::AddDefinitionRows() {
  ZPluginDefinition* definition = plugin ? plugin->GetPluginDefinition() : nullptr;
  ZXMLNode* root = definition ? definition->GetRoot() : nullptr;
  if (!root) return;
  bool any = false;
  ZXMLSubItemIterator items;
  for (items.Start(root, ZString("menu")); items.Next();) {
    const ZString target = items.Current()->GetRequiredAttribute(ZHashedString("target")).ToString();
    any = true;
    const ZString oversampling("oversampling");
    // Equal lengths are required first, so "oversampling2" is not taken for the keyword; it falls
    // through to ParseTarget, gives 0 and gets no row.
    if (target.Length() == oversampling.Length() &&
        CompareTextNoCase(target, 0, oversampling, 0, oversampling.Length()) == 0) {
      const int32_t current = int32_t(definition->oversampling.Get());
      // The setting is an exponent: a maximum of 3 gives the rows OFF, 2x, 4x and 8x. The clamp
      // bounds the row count and the shift in the label.
      const int32_t last = std::clamp<int32_t>(int32_t(definition->oversampling.GetMax()), 0, 30);
      AddCheckRow(ZString("Oversampling OFF"), current == 0, kOversampling);
      for (int32_t i = 1; i <= last; ++i)
        AddCheckRow(Format("Oversampling {0}x").Arg(int64_t(1) << i).GetResult(), current == i, kOversampling + i);
      continue;
    }
    // Multiparameters are numbered from 1; a number the plug-in does not have gets no row.
    const int32_t n = ParseTarget(target);
    ZMultiParameter* m = n >= 1 ? plugin->GetMultiParameter(n - 1) : nullptr;
    // The limit of 1000 keeps these ids within 1000 to 1999; one more would reach kOversampling
    // and be run as an oversampling choice.
    if (!m || multiParameters_.size() >= 1000) continue;
    // The id uses the size before push_back, which is the index this multiparameter is about to
    // get. Swapping the two statements would make each row toggle its neighbour.
    AddCheckRow(m->Name, m->Value.Value().Get() >= 0.5, kMultiParameters + int32_t(multiParameters_.size()));
    multiParameters_.push_back(m);
  }
  // Elements may have been found without giving a row, for example a single target "99"; rows_ is
  // then still empty and AddSeparator adds nothing.
  if (any) AddSeparator();
}

// Both lists are cleared together because the multiparameter ids in one are positions in the
// other.
void ZEditorMainMenu::BuildRows() {
  rows_.clear();
  multiParameters_.clear();
  AddDefinitionRows();
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t p = kSizePercents[i];
    ZString text = ZString::Int(p);
    text.Append(ZString("%"));
    AddRow(text, p < 100 ? kIconZoomOut : p == 100 ? kIconZoomDefault : kIconZoomIn, kSizes + i);
  }
  AddRow("Copy settings", kIconCopy, kCopySettings);
  AddRow("Paste settings", kIconPaste, kPasteSettings);
  AddRow("Save screenshot", kIconSave, kScreenshot);
  AddSeparator();
  AddRow("WWW", kIconWWW, kWWW);
  AddRow("Documentation", kIconHelp, kDocumentation);
  AddRow("Contact support", kIconMail, kContactSupport);
  AddRow("Open presets folder", kIconDirectory, kPresetsFolder);
  ZString version("Version: ");
  version.Append(ZString(ZEditorLinks::kVersion));
  AddRow(version, kIconWWW, kVersionCheck);
  AddSeparator();
  ZGlobalGUISettings& settings = ZGlobalGUISettings::Get();
  AddCheckRow(ZString("GPU acceleration"), settings.enable.load() != 0, kGPU);
  // Without a plug-in no capability is set, so the sleep rows are left out.
  const uint32_t capabilities = plugin ? plugin->GetCapabilities() : 0;
  if (capabilities & ZAudioPlugin::kCanSleep) {
    const bool preference = settings.pluginSleepOnSilence.load();
    AddCheckRow(ZString("Intelligent sleep on silence"), preference, kSleepOnSilence);
    if (preference) {
      // Three things must hold: the plug-in's own option, its asleep flag, and either the
      // kSleepAsModule capability or no parent. A plug-in inside a parent without that capability
      // therefore reads "Active" even with its flag set.
      const bool asleep = plugin->optionSleepOnSilence.load() && plugin->IsAsleep() &&
                          ((capabilities & ZAudioPlugin::kSleepAsModule) || !plugin->GetParent());
      ZString status("Current status: ");
      status.Append(ZString(asleep ? "Disabled" : "Active"));
      // This row only informs: RunCommand has no case for kSleepStatus, so choosing it does
      // nothing.
      AddRow(status, kIconSignal, kSleepStatus);
    }
  }
  AddCheckRow(ZString("Tablet mode"), settings.tabletMode.load(), kTabletMode);
}

// A result other than 1 means no choice; the -1 makes RunCommand return at once.
int32_t ZEditorMainMenu::RunMenu(ZMenu& menu) { return menu.ShowModal() == 1 ? menu.chosenValue : -1; }

void ZEditorMainMenu::CopyText(const ZString& text) { ClipboardCopyText(text); }

ZString ZEditorMainMenu::PasteText() { return ClipboardGetText(); }

bool ZEditorMainMenu::TakeScreenShot(ZBitmap& bitmap) { return editor.GetScreenShot(bitmap); }

void ZEditorMainMenu::ResizeEditor(int32_t width, int32_t height) { editor.SetSize(width, height); }

// The inner block destroys the popup before the command runs, so a dialog, a resize or a settings
// load does not happen with the menu still alive. The multiparameter pointers must outlast
// RunCommand and are dropped after it, whether or not a ZException was shown.
void ZEditorMainMenu::Show() {
  try {
    BuildRows();
    int32_t chosen = -1;
    {
      ZMenu menu(&editor, ZString());
      for (const ZMenuRowDescription& row : rows_) {
        if (row.IsSeparator())
          menu.AddSeparator();
        else
          menu.AddRow(row.description.IsEmpty() ? new ZPopupRow(row.title, row.icon, row.command, 0)
                                                : new ZPopupRow(row.title, row.description, row.icon, row.command));
      }
      chosen = RunMenu(menu);
    }
    RunCommand(chosen);
  } catch (const ZException& e) {
    ShowErrorDialog(&editor, e.GetMessage());
  }
  multiParameters_.clear();
}

// Uses the same 0.5 threshold as the check mark: 0.5 shows on and goes to 0, 0.49 shows off and
// goes to 1. The clamp keeps the new value within the parameter's own range.
void ZEditorMainMenu::ToggleMultiParameter(ZMultiParameter& m) {
  ZParameterMulti& p = m.Value;
  const double next = std::clamp(p.Value().Get() < 0.5 ? 1.0 : 0.0, p.Value().GetMin(), p.Value().GetMax());
  p.Write(next);
  // As an edit from a control: the edit event at once, the deferred change queued.
  p.Changed(true, false, true);
}

// The storage is marked changed and the oversampling applied even when the current row is picked
// again; only the Set is skipped then.
void ZEditorMainMenu::ChooseOversampling(int32_t index) {
  ZPluginDefinition* definition = plugin ? plugin->GetPluginDefinition() : nullptr;
  if (!definition) return;
  definition->oversampling.GetStorage().SetChanged();
  if (definition->oversampling.Get() != index) definition->oversampling.Set(index);
  plugin->ApplyDefinitionOversampling(true);
}

// Needs a plug-in; RunCommand returns before its switch when there is none.
void ZEditorMainMenu::OpenPresetsFolder() {
  ZExecuteFileInfo info;
  info.file = plugin->GetPresetDirectory(ZString(), false);
  ZFile::ExecuteFile(info);
}

// The picture is taken before the file dialog opens, so a failed capture throws without asking for
// a name. An empty path means the dialog was cancelled, and nothing is written.
void ZEditorMainMenu::SaveScreenshot() {
  ZBitmap bitmap;
  if (!TakeScreenShot(bitmap) || bitmap.Width <= 0 || bitmap.Height <= 0)
    throw ZException(ZString("The editor could not be captured."));
  ZString path = ShowFileDialog(&editor, true, ZString("Save screenshot"), ZString("PNG files|*.png"));
  if (path.IsEmpty()) return;
  // Any name the user typed is kept; only a name without extension gets one.
  bitmap.SavePNG(ZEditorSettingsText::WithDefaultExtension(path, ZString("png")));
}

void ZEditorMainMenu::PasteSettings() {
  // An empty clipboard throws its own "No data present" error: nothing is loaded.
  ZEditorSettingsText::LoadText(*plugin, PasteText());
}

// The offset ranges are tested from the top down with lower bounds only, so the order matters:
// 2003 also passes the kMultiParameters test and must be caught by kOversampling first. Sizes come
// before the plug-in check because they need the editor alone.
void ZEditorMainMenu::RunCommand(int32_t id) {
  if (id < 0) return;
  if (id < 5) {
    const double scale = ZTexturedStyle::GetWindowScale(&editor);
    const ZPoint reference = editor.referenceSize;
    ResizeEditor(ScaledSize(reference.x, kSizePercents[id], scale), ScaledSize(reference.y, kSizePercents[id], scale));
    return;
  }
  if (id >= kOversampling) {
    ChooseOversampling(id - kOversampling);
    return;
  }
  if (id >= kMultiParameters) {
    const size_t i = size_t(id - kMultiParameters);
    // The bound also covers an id that is run after Show has emptied the list, or before any
    // BuildRows.
    if (i < multiParameters_.size()) ToggleMultiParameter(*multiParameters_[i]);
    return;
  }
  if (!plugin) return;
  ZGlobalGUISettings& settings = ZGlobalGUISettings::Get();
  ZWindows* gui = ZWindows::Get();
  switch (id) {
  case kWWW: ZEditorLinks::OpenProductPage(*plugin); break;
  case kDocumentation: ZEditorLinks::OpenDocumentation(*plugin); break;
  case kContactSupport: ZEditorLinks::ContactSupport(*plugin); break;
  case kPresetsFolder: OpenPresetsFolder(); break;
  case kVersionCheck: ZEditorLinks::OpenVersionCheck(*plugin); break;
  case kScreenshot: SaveScreenshot(); break;
  case kCopySettings: CopyText(ZEditorSettingsText::MakeText(*plugin)); break;
  case kPasteSettings: PasteSettings(); break;
  case kGPU:
    // Any value but 0 counts as on, so 1 goes to 0 and the next toggle gives 2, not 1.
    settings.enable.store(settings.enable.load() == 0 ? 2 : 0);
    // Without a ZWindows the preference still changes in memory but is not saved here.
    if (gui) gui->SaveGlobalSettings();
    break;
  case kSleepOnSilence:
    settings.pluginSleepOnSilence.store(!settings.pluginSleepOnSilence.load());
    if (gui) gui->SaveGlobalSettings();
    break;
  case kTabletMode:
    settings.tabletMode.store(!settings.tabletMode.load());
    if (gui) gui->SaveGlobalSettings();
    break;
  default: break;
  }
}
