/*
 * Builds a window that lists the preset files of one preset id and lets the user load, save and
 * delete them. The constructor lays out the controls and then fills the lists, folders before
 * presets, because the preset listing takes its path from the selected folder row. folderNames_
 * and presetNames_ mirror the list rows index for index, and a selected row is turned back into a
 * name through them. An action that gets past its opening checks shows a ZException as a dialog
 * and then reads the disk again.
 */
#include "plugin/editor/ZPresetBrowserWindow.h"

#include "library/core/module/ZWarningMessage.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZListBox.h"
#include "library/gui/controls/ZListItem.h"
#include "library/gui/controls/ZListItemArray.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZFileTypeList.h"
#include "library/io/file/ZPathUnits.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/platform/ZFileSystem.h"
#include "plugin/core/ZAudioPlugin.h"

#include <algorithm>
#include <vector>

namespace {

class TextRow : public ZListItem {
public:
  explicit TextRow(const ZString& text) : content_(text, 0) {}
  ZContentRef GetContent(ZControl*, uint8_t) override { return content_; }

private:
  ZContentRef content_;
};

// The values index buttons_. kLoad to kDelete must stay consecutive and in this order, because the
// constructor fills slot kLoad + i from its text tables: i = 2 gives slot 3, kReplace.
enum Button : int32_t { kNewFolder, kLoad, kNewPreset, kReplace, kDelete };

ZString FromUtf8(const char* text) { return ZString(text); }

const char kInvalidName[] = "Invalid preset name.";

// The error dialog of every failed action, with the failure's own text.
void ShowFailure(ZControl* owner, const ZException& e) { ShowErrorDialog(owner, e.GetMessage()); }

// A top-level window lives under the window module's root control.
ZControl* RootFor(ZAudioPlugin* plugin, ZControl* control) {
  if (ZWindowsModule* module = plugin ? plugin->GetWindowsModule() : nullptr) return module->GetRootControl();
  if (control && control->module) return control->module->GetRootControl();
  return control;
}

} // namespace

// The plugin must not be null, since its preset directory is asked for right away. The parent may
// be null when the plugin has a window module, whose root control RootFor then picks.
ZPresetBrowserWindow::ZPresetBrowserWindow(ZControl* parent, ZAudioPlugin* plugin, const ZString& id)
    : ZControl(RootFor(plugin, parent), ZString("Presets")),
      plugin_(plugin), presetId_(id) {
  size = ZPoint(300, 300);
  ZString caption("Presets");
  if (!id.IsEmpty()) {
    caption.Append(ZString(" for "));
    caption.Append(id);
  }
  SetCaption(caption, 3);
  directory_ = plugin_->GetPresetDirectory(id, false);
  ZFile::CreatePath(directory_);
  // Without a definition foldersShown_ keeps its false from the header, the same result as a
  // missing "presetfolders" value.
  if (ZPluginDefinition* definition = plugin_->GetPluginDefinition())
    foldersShown_ = definition->GetRootInt("presetfolders", 0) != 0;

  // The preset side is built against this pointer, so the code below serves both layouts: the
  // window itself without folders, a panel beside the folder column with them.
  ZControl* presetColumn = this;
  if (foldersShown_) {
    auto* folderColumn = new ZPanel(this, ZString("FolderColumn"), false);
    folderList_ = MakeList(folderColumn, ZString("Folders"), ZString("Folders"));
    folderList_->selectEvent.Subscribe(this, &ZPresetBrowserWindow::OnFolderSelected);
    auto* folderButtons = new ZSideLayout(folderColumn, ZSideLayout::kBottom);
    buttons_[kNewFolder] = MakeButton(folderColumn, ZString("NewFolder"), ZString("New"));
    folderButtons->Add(buttons_[kNewFolder]);
    folderColumn->SetClientControl(folderList_);
    auto* columns = new ZSideLayout(this, ZSideLayout::kLeft);
    columns->Add(folderColumn);
    presetColumn = new ZPanel(this, ZString("PresetColumn"), false);
    SetClientControl(presetColumn);
  }
  presetList_ = MakeList(presetColumn, ZString("PresetList"), foldersShown_ ? ZString("Presets") : ZString());
  presetList_->activateEvent.Subscribe(this, &ZPresetBrowserWindow::OnPresetActivated);
  auto* row = new ZSideLayout(presetColumn, ZSideLayout::kBottom);
  const char* names[4] = {"Load", "New", "Replace", "Delete"};
  const char* ids[4] = {"Load", "NewPreset", "Replace", "Delete"};
  // The ids differ from the texts because "New" labels two buttons, the folder one and the preset
  // one.
  for (int32_t i = 0; i < 4; ++i) {
    buttons_[kLoad + i] = MakeButton(presetColumn, FromUtf8(ids[i]), FromUtf8(names[i]));
    row->Add(buttons_[kLoad + i]);
  }
  presetColumn->SetClientControl(presetList_);
  CreateAsWindow(parent, caption, false, ZPoint(), size, false);
  // FillPresets must come second: it reads the folder row that FillFolders selects.
  if (foldersShown_) FillFolders();
  FillPresets();
}

ZPresetBrowserWindow::~ZPresetBrowserWindow() = default;

ZButton* ZPresetBrowserWindow::MakeButton(ZControl* parent, const ZString& id, const ZString& text) {
  auto* button = new ZButton(parent, id, ZContentRef(text, ZContentRef::kCenter | ZContentRef::kVCenter), this,
                             &ZPresetBrowserWindow::OnButton);
  button->minClientSize = ZPoint(56, 24);
  return button;
}

ZListBox* ZPresetBrowserWindow::MakeList(ZControl* parent, const ZString& id, const ZString& caption) {
  auto* list = new ZListBox(parent, id);
  // SetRows casts the item source back to ZListItemArray, so each list it fills has to be made
  // here or with the same source type.
  list->SetItemSource(new ZListItemArray, true);
  if (!caption.IsEmpty()) list->SetCaption(caption, 2);
  return list;
}

void ZPresetBrowserWindow::SetRows(ZListBox* list, const ZStringArray& names, int32_t selected) {
  auto* rows = static_cast<ZListItemArray*>(list->GetItemSource());
  rows->Clear();
  for (const ZString& name : names) rows->Append(new TextRow(name));
  list->UpdateItems();
  // An empty list is left without a selection; std::clamp would also be undefined there, with an
  // upper bound of -1 below the lower bound 0.
  if (names.Count() > 0) list->Select(std::clamp(selected, 0, names.Count() - 1), false);
}

void ZPresetBrowserWindow::FillFolders() {
  if (!folderList_) return;
  folderNames_.Clear();
  folderNames_.Add(ZString("Root"));
  ZStringArray found;
  // Only names directly below the directory are wanted as rows. Entries starting with "@" are
  // dropped because the directories of other preset ids lie there under such names, for example
  // "@Lead" for the id "Lead".
  ZFile::GetFileList(true, false, directory_, directory_, false, found);
  for (const ZString& name : found)
    if (!name.IsEmpty() && name[0] != u'@' && !ZFile::IsHiddenEntry(directory_, name)) folderNames_.Add(name);
  // The id's current folder; by row, so a folder named "Root" stays a folder.
  const ZString current = plugin_->GetCurrentPresetFolder(presetId_);
  folderSelection_ = 0;
  // The search starts at 1 to skip the fixed "Root" row, and stops at the first match because
  // folderSelection_ is then no longer 0. With no match it stays 0, the directory itself.
  if (!current.IsEmpty())
    for (int32_t i = 1; i < folderNames_.Count() && folderSelection_ == 0; ++i)
      if (CompareTextNoCase(folderNames_[i], current) == 0) folderSelection_ = i;
  SetRows(folderList_, folderNames_, folderSelection_);
}

ZString ZPresetBrowserWindow::SelectedFolder() const {
  if (!folderList_) return ZString();
  const int32_t row = folderList_->GetSelected();
  // Row 0, no selection and a row past the end all give the empty string, which callers take as
  // the directory itself.
  return row >= 1 && row < folderNames_.Count() ? folderNames_[row] : ZString();
}

ZString ZPresetBrowserWindow::SelectedPreset() const {
  const int32_t row = presetList_->GetSelected();
  return row >= 0 && row < presetNames_.Count() ? presetNames_[row] : ZString();
}

void ZPresetBrowserWindow::FillPresets() {
  presetNames_.Clear();
  const ZString folder = SelectedFolder();
  // An empty folder name must not be combined, as it stands for directory_.
  const ZString path = folder.IsEmpty() ? directory_ : ZFile::CombinePath(directory_, folder);
  ZFileTypeList filter;
  filter.Add(ZString("Presets"), ZString("preset"));
  ZStringArray found;
  ZFile::GetFileList(false, true, path, path, false, found, &filter);
  // The listing is in natural order already ("Lead 2" before "Lead 10").
  for (const ZString& file : found) presetNames_.Add(ZFile::GetFileNameWithoutExtension(file));
  const ZString current = plugin_->GetCurrentPresetName(presetId_);
  // Row 0 is the fallback when the current preset isn't in this folder, so a refresh after a
  // delete selects the first row and not the neighbour of the deleted one.
  presetSelection_ = 0;
  for (int32_t i = 0; i < presetNames_.Count(); ++i) {
    if (CompareTextNoCase(presetNames_[i], current) == 0) {
      presetSelection_ = i;
      break;
    }
  }
  SetRows(presetList_, presetNames_, presetSelection_);
}

void ZPresetBrowserWindow::OnFolderSelected(const ZControlEventInfo&) { FillPresets(); }

void ZPresetBrowserWindow::OnPresetActivated(const ZControlEventInfo&) { LoadSelected(); }

void ZPresetBrowserWindow::OnButton(const ZClickEventInfo& info) {
  // The clicked control is matched by pointer, so the two buttons labelled "New" can't be
  // confused.
  if (info.control == buttons_[kNewFolder]) NewFolder();
  else if (info.control == buttons_[kLoad]) LoadSelected();
  else if (info.control == buttons_[kNewPreset]) NewPreset();
  else if (info.control == buttons_[kReplace]) ReplaceSelected();
  else if (info.control == buttons_[kDelete]) DeleteSelected();
}

bool ZPresetBrowserWindow::IsAcceptableName(const ZString& name) {
  if (name.IsEmpty()) return false;
  for (int32_t i = 0; i < name.Length(); ++i) {
    const char16_t c = name[i];
    // Both separators are refused whatever the platform. 0x20, the space, is the first character
    // let through, so "Pad (soft)" passes.
    if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F) return false;
    // Two dots in a row are refused anywhere, so "x..y" fails while "Lead.2" passes. The length
    // test keeps the look-ahead inside the text.
    if (c == u'.' && i + 1 < name.Length() && name[i + 1] == u'.') return false;
  }
  return true;
}

void ZPresetBrowserWindow::NewFolder() {
  ZString name, info;
  if (!ShowEditDialogWithInfo(this, ZString("Create new preset folder"), name, ZString(), info, true, nullptr, false))
    return;
  try {
    // A typed name is one folder right below the directory, never a path.
    if (!IsAcceptableName(name)) throw ZException(ZString(kInvalidName));
    ZFile::CreatePath(ZFile::CombinePath(directory_, name));
  } catch (const ZException& e) {
    ShowFailure(this, e);
  }
  // Both lists are refilled even after a failure. FillFolders selects the plug-in's current folder
  // again, not the new one, so the presets have to follow that row.
  FillFolders();
  FillPresets();
}

void ZPresetBrowserWindow::LoadSelected() {
  if (presetNames_.Count() == 0 || SelectedPreset().IsEmpty()) return;
  try {
    // LoadPluginPreset is given just the id, so the choice is handed over by writing the id's
    // current folder and name first.
    plugin_->GetCurrentPresetFolder(presetId_) = SelectedFolder();
    plugin_->GetCurrentPresetName(presetId_) = SelectedPreset();
    plugin_->LoadPluginPreset(presetId_);
  } catch (const ZException& e) {
    ShowFailure(this, e);
  }
  FillPresets();
}

void ZPresetBrowserWindow::NewPreset() {
  ZString name, info;
  if (!ShowEditDialogWithInfo(this, ZString("Create new preset"), name, ZString(), info, true, nullptr, false)) return;
  try {
    if (!IsAcceptableName(name)) throw ZException(ZString(kInvalidName));
    // The preset goes into the folder selected in the list, which need not be the folder of the
    // currently loaded preset.
    plugin_->SavePluginPreset(SelectedFolder(), name, presetId_);
  } catch (const ZException& e) {
    ShowFailure(this, e);
  }
  FillPresets();
}

bool ZPresetBrowserWindow::ConfirmSelected(const char* question, ZString& name) {
  name = SelectedPreset();
  // The && order matters: with no preset selected the question is never shown. The name is set
  // even when the user says no, so callers go by the return value.
  return !name.IsEmpty() && ShowQuestionDialog(this, Format(question).Arg(name).GetResult(), ZString(), false);
}

void ZPresetBrowserWindow::ReplaceSelected() {
  ZString name;
  if (!ConfirmSelected("Are you sure you want to replace preset '{0}'?", name)) return;
  try {
    // This is the same call as in NewPreset, but without the name check, since the name comes from
    // the listing and was not typed.
    plugin_->SavePluginPreset(SelectedFolder(), name, presetId_);
  } catch (const ZException& e) {
    ShowFailure(this, e);
  }
  FillPresets();
}

void ZPresetBrowserWindow::DeleteSelected() {
  ZString name;
  if (!ConfirmSelected("Are you sure you want to delete preset '{0}'?", name)) return;
  try {
    // Only a plain ".preset" file inside the directory goes: the path is checked as
    // text, and neither the folder nor the file may be a link that leads elsewhere.
    const ZString folder = SelectedFolder();
    const ZString path = plugin_->GetPresetFilePath(folder, name, presetId_);
    // The folder needs its own check, because a file reached through a linked folder is itself a
    // plain file and would pass the test below. The root row has no folder to check.
    if (!folder.IsEmpty() &&
        ZPlatformGetFileKind(PathUnits(ZFile::CombinePath(directory_, folder)), false) != ZPlatformFileKind::kDirectory)
      throw ZException(ZString(kInvalidName));
    if (ZPlatformGetFileKind(PathUnits(path), false) != ZPlatformFileKind::kFile) throw ZException(ZString(kInvalidName));
    ZFile::DeleteFile(path);
  } catch (const ZException& e) {
    ShowFailure(this, e);
  }
  FillPresets();
}
