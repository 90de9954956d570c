/*
 * Puts a window for choosing a file around a file selector, with a path line, an optional filter
 * button, a panel for extra controls and, when saving, a name edit. The folder comes from the
 * selector and the name from the list row or the name edit; GetChosenPath joins them. Ok passes
 * through OnOk, which checks the choice, and then Close, which may ask before overwriting;
 * choosing a file in the list goes straight to Close. Typed and stored folders both pass through
 * ResolvePath, so neither can lead outside the root. The filter, root, folder and file name are
 * saved, and LoadState restores them in that order.
 */
#include "library/gui/files/ZFileDialog.h"

#include "library/gui/files/ZDialogWindow.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZPopupList.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/ZStatic.h"
#include "library/gui/files/ZDirectoryTree.h"
#include "library/gui/files/ZFileListBox.h"
#include "library/gui/files/ZFileSelector.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZPathUnits.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/ZFileSystem.h"

#include <vector>

namespace {



// A decimal integer: an optional "-", then digits up to the first other character.
int64_t ReadDecimal(const ZString& text, bool& any) {
  int64_t value = 0;
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text.At(0) == u'-';
  if (negative) i = 1;
  any = false;
  for (; i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) {
    any = true;
    // Growth stops once the value reaches 2^40, so the product stays below about 1.1e13 and cannot
    // overflow. Further digits are skipped, and the result is still far too large to pass as a
    // list index. With no digit at all, `any` stays false, which tells "" or "-" from a real 0.
    if (value < (int64_t(1) << 40)) value = value * 10 + (text.At(i) - u'0');
  }
  return negative ? -value : value;
}

constexpr const char* kHelp =
    "<name>File selection window</name> serves to select a file to save or load data. It contains a file selector: a "
    "directory tree you use to move across the file system, often limited to a sub-tree of it, and the list of files "
    "of the selected directory, which you choose from. The splitter between the two lists changes their widths. "
    "Type a path and press Enter to jump into it; the filter button chooses which files the list shows.";

} // namespace

// The type list is kept as a pointer and must outlive the dialog. An empty root path means the
// whole computer; this is remembered, because only then does the saved state include a root.
ZFileDialog::ZFileDialog(ZControl* owner, const ZString& settingsName, bool save, const ZString& title,
                         const ZFileTypeList* fileTypes, const ZString& rootPath, uint16_t options)
    : ZControl(ZDialogWindow::Parent(owner), ZDialogWindow::Id("File_", settingsName)), types(fileTypes),
      optionBits(uint8_t((save ? kSaveMode : 0) | kAskOverwrite)), rootPathEmpty(rootPath.IsEmpty()) {
  // 1.
  ZControl* ownerWindow = ZDialogWindow::OwnerWindow(owner);
  CreateAsWindow(ownerWindow, title, false, ZPoint(0, 0), ZPoint(1, 1), false);
  // 3.
  SetFlag(kFlagSaveSubControlState, false);
  SetFlag(kFlagSaveStateBelowCancel, true);
  minClientSize.x = 600;
  // 4.
  SetHelp(ZString(kHelp));
  // 5.-6.
  auto* top = new ZSideLayout(this, ZSideLayout::kTop);
  pathEdit = new ZEdit(this, ZString("path"), ZString(), false);
  pathEdit->layoutBorder.y = 4;
  pathEdit->enterEvent.Subscribe(this, &ZFileDialog::OnPathEntered);
  pathEdit->SetHelp(ZString("<name>Path</name> contains the current path. Write a different one and press Enter to "
                            "jump into it."));
  AddLabel(ZString("Path"), pathEdit);
  // The path edit exists in both cases and is merely hidden here, since later methods use it
  // without a check.
  if (options & ZFileSelector::kNoSplitter) {
    pathEdit->SetVisible(false);
  } else {
    locateButton = new ZButton(this, ZString(), CreateIconContent(121, 0));
    locateButton->layoutRatio.x = 0;
    locateButton->minClientSize.x = 50;
    locateButton->clickEvent.Subscribe(this, &ZFileDialog::OnButton);
    locateButton->SetHelp(
        ZString("<name><img icon=search> Locate</name> button shows the selected folder in system explorer/finder."));
    top->Add(locateButton);
  }
  // 7.
  selector = new ZFileSelector(this, ZString("fileselector"), rootPath, types, options);
  SetClientControl(selector);
  selector->tree->minVisibleRows = 16;
  selector->list->minVisibleRows = 16;
  selector->onDirectoryChanged.Subscribe(this, &ZFileDialog::OnDirectoryEvent);
  selector->onFileChosen.Subscribe(this, &ZFileDialog::OnChosenEvent);
  selector->onFileClicked.Subscribe(this, &ZFileDialog::OnSelectorClick);
  // 8.
  ZStatic* fileNameLabel = nullptr;
  if (save) {
    fileNameLabel = new ZStatic(this, ZString("filenamelabel"), ZString("Filename"), false);
    fileNameLabel->layoutRatio.x = 0;
    fileNameEdit = new ZEdit(this, ZString("filename"), ZString(), false);
    fileNameEdit->layoutBorder = ZPoint(4, 4);
    fileNameEdit->SetHelp(ZString("<name>Filename</name> contains the current filename into which to save data. It is "
                                  "modified automatically when you select an existing file or you can modify it "
                                  "manually."));
  }
  // 9.
  if (types && types->Count() >= 2) {
    filterButton = new ZButton(this, ZString("filter"), ZContentRef(ZString("Filter"), 24));
    filterButton->clickEvent.Subscribe(this, &ZFileDialog::OnButton);
    filterButton->SetHelp(ZString("<name>Filter</name> button changes the current filter, which modifies the set of "
                                  "files shown in the file list based on their extension."));
    ApplyFilter();
  }
  // 10.
  custom = new ZPanel(this, ZString("custom"), false);
  // 11.
  okButton = new ZButton(this, ZString("ok"), ZContentRef(ZString("Ok"), ZContentRef::kCenter | ZContentRef::kVCenter));
  okButton->minClientSize.y = 24;
  okButton->optionFlags |= ZButton::kDefaultButton;
  dialogFields.Append(okButton);
  okButton->clickEvent.Subscribe(this, &ZFileDialog::OnButton);
  cancelButton =
      new ZButton(this, ZString("cancel"), ZContentRef(ZString("Cancel"), ZContentRef::kCenter | ZContentRef::kVCenter));
  cancelButton->minClientSize.y = 24;
  // Cancel closes through its modal value. Ok has a click handler instead, so result 1 is reached
  // only after the checks in OnOk.
  cancelButton->modalValue = 2;
  // 12.
  auto* buttons = new ZSideLayout(this, ZSideLayout::kBottom);
  buttons->Add(okButton);
  buttons->Add(cancelButton);
  (new ZSideLayout(this, ZSideLayout::kBottom))->Add(custom);
  if (filterButton) (new ZSideLayout(this, ZSideLayout::kBottom))->Add(filterButton);
  if (save) {
    auto* nameRow = new ZSideLayout(this, ZSideLayout::kBottom);
    nameRow->Add(fileNameLabel);
    nameRow->Add(fileNameEdit);
    fileNameEdit->SetFocus();
  } else {
    selector->list->SetFocus();
  }
  UpdatePathEdit();
}

// Queued activation events carry a pointer to this dialog and must not run once it is gone.
ZFileDialog::~ZFileDialog() { onFileActivated.CancelPending(); }

const ZFileType* ZFileDialog::FilterType() const {
  if (!types || types->Count() == 0) return nullptr;
  // Without a filter button there is just one type, so index 0 is the one in use.
  return (*types)[filterButton ? filterIndex : 0];
}

// True only when the current type has exactly one non-empty extension. With "wav;aif" there would
// be no telling which one to add, so names are then left as typed. On false the output is not
// touched.
bool ZFileDialog::SingleExtension(ZString& extension) const {
  const ZFileType* type = FilterType();
  if (!type || type->extensions.Count() != 1 || type->extensions[0].IsEmpty()) return false;
  extension = type->extensions[0];
  return true;
}

ZString ZFileDialog::GetDirectory() const { return selector->GetDirectory(); }

ZString ZFileDialog::GetFileName() const {
  if (optionBits & kSaveMode) {
    ZString name = fileNameEdit->GetText();
    // The name is cleaned in place and the result is ignored here; OnOk does the judging. With the
    // single extension "wav", "take" becomes "take.wav" and "take.v2" becomes "take.v2.wav", while
    // "take.WAV" stays because case is ignored.
    ZDirectoryTree::CleanTypedName(name);
    if (name.IsEmpty()) return name;
    ZString extension;
    // Appended unless the name already ends with it ("points.csv" stays one extension).
    if (SingleExtension(extension) && CompareTextNoCase(ZFile::GetFileExtension(name), extension) != 0) {
      name.Append(".");
      name.Append(extension);
    }
    return name;
  }
  // When opening, a folder row or no row gives an empty name, which OnOk then refuses.
  const ZFileListRow* row = selector->list->GetCurrentRow();
  return row && !row->isDirectory ? row->name : ZString();
}

ZString ZFileDialog::GetChosenPath() const { return ZFile::CombinePath(GetDirectory(), GetFileName()); }

void ZFileDialog::OnOk() {
  const ZString name = GetFileName();
  const ZString path = GetChosenPath();
  // A name that would leave the folder is no choice either.
  ZString plain = name;
  // Cleaning must succeed and change nothing, so the checked name is exactly the one used. Saving
  // accepts a new name or an existing file, but not a folder; opening needs something that exists
  // and is not a folder.
  const bool valid = ZDirectoryTree::CleanTypedName(plain) && plain == name &&
                     ((optionBits & kSaveMode) ? !ZFile::DirectoryExists(path)
                                               : ZFile::Exists(path) && !ZFile::DirectoryExists(path));
  if (!valid) {
    ShowInformationDialog(this, ZString("You have to select a file."), ZString());
    return;
  }
  // Subscribers to the change run before Close, and so before the overwrite question is asked.
  ExecuteOnChange();
  Close(1);
}

// Returns false and leaves the window open when the user declines to overwrite. Other results,
// such as cancelling, skip the question. Both OnOk and a file chosen in the list end here, so the
// question cannot be passed by.
bool ZFileDialog::Close(int32_t result) {
  if (result == 1 && (optionBits & kSaveMode) && (optionBits & kAskOverwrite)) {
    const ZString path = GetChosenPath();
    if (ZFile::Exists(path)) {
      // With multiple selection the question speaks of the files in general, since the path at
      // hand names only one of them. "No" is the default answer.
      const ZString question =
          (selector->list->options & ZListBox::kMultiSelect)
              ? ZString("Are you sure you want to rewrite selected files?")
              : Format(ZString("Are you sure you want to rewrite the file?<p><p singleline=1><cred>{0}</cred>"))
                    .Arg(path)
                    .GetResult();
      if (!ShowQuestionDialog(this, question, ZString(), false)) return false;
    }
  }
  closedWith = result;
  EndModal(result);
  return true;
}

void ZFileDialog::OnFileChosen() {
  const ZFileListRow* row = selector->list->GetCurrentRow();
  if (!row) return;
  if (row->isDirectory) {
    const ZDirectoryTreeItem* current = selector->tree->GetCurrent();
    // Row names hold just the last part, so the current folder is put in front: "music" and
    // "drums" give "music/drums". At the root the relative path is empty and the name is used
    // alone.
    const ZString base = current ? current->GetRelativePath() : ZString();
    GoToPath(base.IsEmpty() ? row->name : ZFile::CombinePath(base, row->name), false);
    return;
  }
  UpdateFileNameEdit();
  PostOnChange();
  // Queued, not run here, so subscribers are called after this method has finished; if the dialog
  // is destroyed first, the destructor drops the event.
  onFileActivated.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0});
  if (!(optionBits & kStayOpenOnDoubleClick)) Close(1);
}

void ZFileDialog::OnFileClicked() {
  const ZFileListRow* row = selector->list->GetCurrentRow();
  // Clicking a folder leaves the name field alone, so a name already typed survives moving around.
  if (row && !row->isDirectory) UpdateFileNameEdit();
}

void ZFileDialog::UpdateFileNameEdit() {
  if (!(optionBits & kSaveMode)) return;
  const ZFileListRow* row = selector->list->GetCurrentRow();
  ZString name = row && !row->isDirectory ? row->name : ZString();
  ZString extension;
  // The extension is hidden only when GetFileName will add it again: "take.wav" is shown as "take"
  // and read back as "take.wav". With several extensions the full name stays visible.
  if (SingleExtension(extension) && CompareTextNoCase(ZFile::GetFileExtension(name), extension) == 0)
    name = ZFile::GetFileNameWithoutExtension(name);
  fileNameEdit->SetText(name);
  fileNameEdit->SetSelection(0, INT32_MAX);
}

void ZFileDialog::OnDirectoryChanged() { UpdatePathEdit(); }

void ZFileDialog::UpdatePathEdit() {
  const ZDirectoryTreeItem* current = selector->tree->GetCurrent();
  pathEdit->SetText(current ? current->GetRelativePath() : ZString());
}

// Turns typed text into a path relative to the tree's root and fails if it would leave that root
// or is no existing folder. `relative` is written only on success. With root "/data",
// "/data/a/./b/../c" gives "a/c", while "../x" is refused.
bool ZFileDialog::ResolvePath(const ZString& typed, ZString& relative) const {
  const ZString root = selector->tree->GetItemPath(nullptr);
  ZString rest = typed;
  if (root.IsEmpty()) {
    // The whole computer: only full paths name a place.
    if (rest.IsEmpty() || rest.At(0) != u'/') return false;
  } else if (!rest.IsEmpty() && rest.At(0) == u'/') {
    if (rest == root) {
      rest = ZString();
    } else if (rest.Length() > root.Length() && rest.At(root.Length()) == u'/' &&
               CompareText(rest, 0, root, 0, root.Length()) == 0) {
      rest = rest.Mid(root.Length() + 1, INT32_MAX);
    } else {
      return false;
    }
  }
  // Normalised as text: "." dropped, ".." only within what was typed.
  std::vector<ZString> parts;
  int32_t start = 0;
  // The loop runs one step past the end, so the last part is closed in the same way as one
  // followed by a slash.
  for (int32_t i = 0; i <= rest.Length(); ++i) {
    if (i < rest.Length() && rest.At(i) != u'/') continue;
    const ZString part = rest.Mid(start, i - start);
    start = i + 1;
    if (part.IsEmpty() || part == ".") continue;
    if (part == "..") {
      // There is nothing left to go back over, so the path would climb above the root. Because
      // this works on the text, "a/link/.." is "a" wherever the link points.
      if (parts.empty()) return false;
      parts.pop_back();
      continue;
    }
    // A zero character would end the path early in a C system call, so another folder than the one
    // checked could be used.
    for (int32_t c = 0; c < part.Length(); ++c)
      if (part.At(c) == 0) return false;
    parts.push_back(part);
  }
  // For the whole computer the result is a full path: the slash is put here and the loop adds
  // separators only between parts, so "/a/b" comes back without a doubled slash.
  ZString joined = root.IsEmpty() ? ZString("/") : ZString();
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined.Append("/");
    joined.Append(parts[i]);
  }
  const ZString full = root.IsEmpty() ? joined : ZFile::CombinePath(root, joined);
  if (!ZFile::IsDirectoryAvailable(full) || !ZFile::DirectoryExists(full)) return false;
  relative = joined;
  return true;
}

void ZFileDialog::GoToPath(const ZString& path, bool restoring) {
  ZString relative;
  // On failure nothing moves, and the typed text stays in the edit to be corrected.
  if (!ResolvePath(path, relative)) return;
  selector->SetDirectory(relative, ZString());
  UpdatePathEdit();
  // With `restoring` true the flag is cleared, and LoadState then leaves the root and folder as
  // they are. A call with false sets it again.
  pathEdit->SetFlag(kFlagEnableSaveState, !restoring);
}

void ZFileDialog::OnPathEnter() { GoToPath(pathEdit->GetText(), false); }

void ZFileDialog::OnLocate() {
  const ZString folder = GetDirectory();
  // Only an existing local folder is handed to the system's file manager.
  if (!folder.IsEmpty() && ZFile::DirectoryExists(folder)) ZFile::ExecuteWWW(folder);
}

// A type described as "Audio files" with wav and aif gives "Audio files (wav;aif)"; without
// extensions only the description is shown. An index out of range gives an empty text.
ZString ZFileDialog::GetFilterText(int32_t index) const {
  if (!types || index < 0 || index >= types->Count()) return ZString();
  const ZFileType* type = (*types)[index];
  const ZString joined = type->extensions.Join(ZString(";"));
  if (joined.IsEmpty()) return type->description;
  return Format(ZString("{0} ({1})")).Arg(type->description).Arg(joined).GetResult();
}

void ZFileDialog::ApplyFilter() {
  if (!types || types->Count() == 0) {
    selector->SetFileTypes(nullptr);
    if (filterButton) filterButton->SetVisible(false);
    return;
  }
  // An index that does not fit the list falls back to the first type, so the access below stays in
  // range.
  if (filterIndex < 0 || filterIndex >= types->Count()) filterIndex = 0;
  const ZFileType* type = (*types)[filterIndex];
  // The selector is given a one-entry list holding just the current type. It receives the address
  // of this member, which is refilled on each change and must stay in place while the selector
  // uses it.
  currentFilter.ClearEntries();
  currentFilter.Add(type->description, type->extensions.Join(ZString(";")));
  selector->SetFileTypes(&currentFilter);
  if (filterButton) {
    filterButton->SetVisible(true);
    filterButton->ReplaceContent(ZContentRef(GetFilterText(filterIndex), 24));
  }
}

void ZFileDialog::OnFilterButton() {
  if (!types || types->Count() < 2) return;
  filterMenu = std::make_unique<ZPopupList>(this, ZString("FilterMenu"));
  // Each row carries its type's index as value, so the chosen value can go directly to
  // OnFilterChosen.
  for (int32_t i = 0; i < types->Count(); ++i) filterMenu->AddRow(new ZPopupRow(GetFilterText(i), -1, i, 0));
  if (filterMenu->ShowModal() == 1) OnFilterChosen(filterMenu->chosenValue);
}

void ZFileDialog::OnFilterChosen(int32_t index) {
  if (index < 0 || !types || index >= types->Count()) return;
  filterIndex = index;
  ApplyFilter();
}

void ZFileDialog::SetFileName(const ZString& name, bool restoring) {
  // A name missing from the list leaves the selection unchanged, yet in save mode it is still
  // shown in the edit, as a new file is a valid target.
  const int32_t at = selector->list->FindRow(name);
  if (at >= 0) selector->list->SetSelection(at, false);
  // LoadState tests this flag before it restores the selector and the file name; `restoring` true
  // clears it.
  selector->SetFlag(kFlagEnableSaveState, !restoring);
  if (!(optionBits & kSaveMode)) return;
  ZString shown = name;
  ZString extension;
  if (SingleExtension(extension) && CompareTextNoCase(ZFile::GetFileExtension(shown), extension) == 0)
    shown = ZFile::GetFileNameWithoutExtension(shown);
  fileNameEdit->SetText(shown);
  fileNameEdit->SetSelection(0, INT32_MAX);
}

bool ZFileDialog::SaveState(ZXMLNode& node) {
  // Automatic saving of sub-controls was switched off in the constructor, so the selector and the
  // custom panel are written here, each under its own sub-node.
  ZControl::SaveState(node);
  selector->SaveState(*node.GetOrAddSubItem(ZString("Selector")));
  custom->SaveState(*node.GetOrAddSubItem(ZString("Custom")));
  if (types && types->Count() >= 2)
    node.SetAttribute("filterindex", ZVariant::FromString(Format(ZString("{0}")).Arg(filterIndex).GetResult()));
  // A root given by the caller is not stored, so saved settings cannot replace it later.
  if (rootPathEmpty) node.SetAttribute("RootPath", ZVariant::FromString(selector->tree->GetItemPath(nullptr)));
  const ZDirectoryTreeItem* current = selector->tree->GetCurrent();
  node.SetAttribute("Path", ZVariant::FromString(current ? current->GetRelativePath() : ZString()));
  node.SetAttribute("FileName", ZVariant::FromString(GetFileName()));
  return true;
}

// The order matters: the filter decides which rows the list has, the root must be set before a
// relative path can be resolved, and the folder must be current before a file name can be found in
// its list.
void ZFileDialog::LoadState(ZXMLNode& node) {
  ZControl::LoadState(node);
  if (selector->HasFlag(kFlagEnableSaveState)) selector->LoadState(*node.GetOrAddSubItem(ZString("Selector")));
  custom->LoadState(*node.GetOrAddSubItem(ZString("Custom")));
  if (types && types->Count() >= 2 && node.HasAttribute("filterindex")) {
    bool any = false;
    // GetCachedAttribute takes no name, so it has to follow the HasAttribute call that found the
    // attribute. A stored 7 with only three types is ignored and the present index is kept.
    const int64_t stored = ReadDecimal(node.GetCachedAttribute().ToString(), any);
    // Settings written for another type list are ignored.
    if (any && stored >= 0 && stored < types->Count()) filterIndex = int32_t(stored);
    ApplyFilter();
  }
  if (optionBits & kSaveMode) {
    const int32_t at = selector->list->FindRow(GetFileName());
    if (at >= 0) selector->list->SetSelection(at, false);
  }
  if (pathEdit->HasFlag(kFlagEnableSaveState)) {
    if (rootPathEmpty && node.HasAttribute("RootPath")) {
      const ZString root = node.GetCachedAttribute().ToString();
      // Only a folder that exists becomes the root.
      if (root.IsEmpty() || ZFile::DirectoryExists(root)) selector->SetRoot(root, true);
    }
    // A stored folder that no longer exists is ignored by GoToPath, and the tree stays where it
    // is.
    if (node.HasAttribute("Path")) GoToPath(node.GetCachedAttribute().ToString(), false);
  }
  if (selector->HasFlag(kFlagEnableSaveState) && node.HasAttribute("FileName"))
    SetFileName(node.GetCachedAttribute().ToString(), true);
}

// Serves the three buttons that need code of their own, told apart by the control that sent the
// click.
void ZFileDialog::OnButton(const ZClickEventInfo& info) {
  if (info.control == okButton) OnOk();
  if (info.control == locateButton) OnLocate();
  if (info.control == filterButton) OnFilterButton();
}

void ZFileDialog::OnDirectoryEvent(const ZControlEventInfo&) { OnDirectoryChanged(); }

void ZFileDialog::OnChosenEvent(const ZControlEventInfo&) { OnFileChosen(); }

void ZFileDialog::OnSelectorClick(const ZControlMouseInfo&) { OnFileClicked(); }

void ZFileDialog::OnPathEntered(const ZControlEventInfo&) { OnPathEnter(); }

// Returns true only if a file was chosen and loaded. Cancelling leaves `outPath` untouched, but a
// failed load has already filled it. Empty caption or settings name fall back to defaults.
bool ShowLoadAudioFileDialog(ZControl* owner, ZSampleBuffer& buffer, const ZString& caption,
                             const ZString& settingsName, ZString* outPath, const ZString& rootPath) {
  // Built on the first call and kept for the rest of the program, so the pointer held by each
  // dialog stays valid.
  static const ZFileTypeList* audio = [] {
    auto* list = new ZFileTypeList;
    list->Add(ZString("Audio files"), ZString("wav;rf64;zaf;aif;aiff;mp3;flac"));
    return list;
  }();
  ZFileDialog dialog(owner, settingsName.IsEmpty() ? ZString("LoadAudio") : settingsName, false,
                     caption.IsEmpty() ? ZString("Load audio file") : caption, audio, rootPath,
                     ZFileSelector::kStandardOptions);
  if (RunModalDialog(&dialog) != 1) return false;
  // The window is closed but the dialog object lives until the function returns, so its controls
  // can still be read.
  const ZString path = dialog.GetChosenPath();
  if (outPath) *outPath = path;
  try {
    // Only a regular file: a FIFO or a device listed in the folder would block or never end.
    if (ZPlatformGetFileKind(PathUnits(path), true) != ZPlatformFileKind::kFile) throw ZException(path);
    buffer.LoadFromFile(path);
    return true;
  } catch (...) {
    ShowErrorDialog(owner, Format(ZString("Error loading file \"{0}\".")).Arg(path).GetResult());
    return false;
  }
}
