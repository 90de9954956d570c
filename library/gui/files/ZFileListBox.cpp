/*
 * Lists one folder as rows and carries renames and deletions through to the disk. SetPath reads
 * the folder with ZFileFind, turns its entries into ZFileListRow objects, sorts them and has the
 * base list update. The base shows the same array that rows_ points to, so a change to that array
 * is followed by UpdateItems. Buttons and the Delete key lead to RenameSelected and
 * DeleteSelected, which change the disk first and touch the rows only once that has succeeded.
 */
#include "library/gui/files/ZFileListBox.h"

#include "library/core/containers/ZMergeSort.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZListItemArray.h"
#include "library/gui/files/ZDirectoryTree.h"
#include "library/gui/files/ZDirectoryTreeItem.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZFileFind.h"
#include "library/io/file/ZFileIcon.h"
#include "library/io/file/ZFileTypeList.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZDialogHandler.h"

#include <algorithm>

namespace {

// True when U+FFFD occurs anywhere in the text. SetPath disables such rows, which also keeps them
// out of rename and delete.
bool HasReplacementCharacter(const ZString& text) {
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text.At(i) == u'\xFFFD') return true;
  return false;
}

// Turns a failed icon lookup into "no icon". Left to escape, the exception would reach the catch
// in SetPath and end the listing at that entry.
const ZFileIcon* IconOf(const ZString& path) {
  try {
    return ZFile::GetIcon(path);
  } catch (const ZException&) {
    return nullptr;
  }
}

// The one extension of the types (ExtensionCount 1).
ZString SingleExtension(const ZFileTypeList* types) {
  // Types without extensions are skipped, so the single extension is found wherever it sits; null
  // types give an empty string.
  for (int32_t i = 0; types && i < types->Count(); ++i)
    if ((*types)[i]->extensions.Count() > 0) return (*types)[i]->extensions[0];
  return ZString();
}

} // namespace

ZContentRef ZFileListRow::GetContent(ZControl*, uint8_t) {
  ZContentRef content(displayText, 24);
  // A negative result means there is no standard icon for this row, and the content stays text
  // only.
  const int32_t standard = ZDirectoryTreeItem::StandardIconFor(icon, false, isDirectory);
  if (standard >= 0) content.MakePrivate()->SetIcon(standard);
  return content;
}

int32_t ZFileListRow::Measure(ZControl* list, int32_t width, bool) {
  return MeasureContent(list, GetContent(list, GetState()), width);
}

// Compares the full name, not displayText, so FindRow matches on the extension even while the list
// hides it.
int32_t ZFileListRow::Compare(const ZString& text) { return CompareTextNatural(name, text); }

ZFileListBox::ZFileListBox(ZControl* parent, const ZString& id, bool showDirs, bool icons)
    : ZListBox(parent, id), showDirectories(showDirs), directoryIcons(icons), rows_(new ZListItemArray) {
  // The base works on this very array from here on; rows_ remains a plain pointer that this class
  // does not delete itself.
  SetItemSource(rows_, true);
  options = uint8_t(options | kComputeColumns);
  // Only a height of 17 or less is raised, to 18; a taller row keeps its height.
  if (directoryIcons && itemHeight <= 17) itemHeight = 18;
}

ZFileListBox::~ZFileListBox() = default;

// Counts entries, not distinct extensions: two types that both list "wav" give 2, and names then
// keep their extension.
int32_t ZFileListBox::ExtensionCount(const ZFileTypeList* types) {
  int32_t count = 0;
  for (int32_t i = 0; types && i < types->Count(); ++i) count += (*types)[i]->extensions.Count();
  return count;
}

// An index out of range, such as a selection of -1, gives null. The cast holds because SetPath
// appends nothing but ZFileListRow objects.
ZFileListRow* ZFileListBox::GetRow(int32_t index) const {
  return index >= 0 && index < rows_->GetCount() ? static_cast<ZFileListRow*>(rows_->GetItem(index)) : nullptr;
}

// With "wav" as the only extension "take2.wav" becomes "take2"; with "wav" and "aif" it stays
// whole. A folder named "mix.old" keeps its full name either way.
ZString ZFileListBox::GetItemName(const ZFileListRow& row) const {
  if (!row.isDirectory && ExtensionCount(types_) == 1) return ZFile::GetFileNameWithoutExtension(row.name);
  return row.name;
}

void ZFileListBox::ClearRows() {
  rows_->Clear();
  UpdateItems();
}

void ZFileListBox::SetPath(const ZString& directory, const ZFileTypeList* types) {
  path_ = directory;
  // Must be set before the first row is added, because GetItemName reads types_ to build
  // displayText.
  types_ = types;
  rows_->Clear();
  auto add = [&](const ZString& name, bool isDirectory) {
    auto* row = new ZFileListRow;
    row->name = name;
    row->isDirectory = isDirectory;
    row->displayText = GetItemName(*row);
    row->enabled = !HasReplacementCharacter(name);
    // Folders look up an icon regardless of directoryIcons, which decides for files only.
    if (isDirectory || directoryIcons) row->icon = IconOf(ZFile::CombinePath(directory, name));
    rows_->Append(row);
  };
  try {
    if (showDirectories) {
      ZFileFind folders(directory, true, false);
      ZFileFindEntry entry;
      while (folders.Next(entry))
        if (!ZFile::IsHiddenEntry(directory, entry.name)) add(entry.name, true);
    }
    ZFileFind files(directory, false, true, types);
    ZFileFindEntry entry;
    while (files.Next(entry)) add(entry.name, false);
  } catch (const ZException&) {
    // An unavailable folder lists what was found (the selector checks it first).
  }
  SortRows();
  UpdateItems();
}

// Reorders the pointers in place. The row objects do not move, so a row pointer stays good while
// its index may change.
void ZFileListBox::SortRows() {
  ZListItemPointers& items = *rows_->GetArray();
  // Stable: rows with equal keys keep the order they were listed in.
  ZMergeSort(items.Items(), items.Count(), [](ZListItem* a, ZListItem* b) {
    auto* x = static_cast<ZFileListRow*>(a);
    auto* y = static_cast<ZFileListRow*>(b);
    if (x->isDirectory != y->isDirectory) return !y->isDirectory;
    return CompareFileNamesNatural(y->displayText, x->displayText) < 0;
  });
}

int32_t ZFileListBox::FindRow(const ZString& name) const {
  // Names differ by case here: the exact name first, then the first equal one.
  for (int32_t i = 0; i < rows_->GetCount(); ++i)
    if (GetRow(i)->name == name) return i;
  for (int32_t i = 0; i < rows_->GetCount(); ++i)
    if (GetRow(i)->Compare(name) == 0) return i;
  return -1;
}

ZString ZFileListBox::GetSelectedFilePath() const {
  const ZFileListRow* row = GetCurrentRow();
  if (!row || row->name.IsEmpty()) return ZString();
  return ZFile::CombinePath(path_, row->name);
}

void ZFileListBox::CreateButtons(ZLayout* layout, bool flat) {
  if (!layout) layout = new ZSideLayout(this, ZSideLayout::kBottom);
  // The first string of each pair is the id that OnButton compares against, so the two places must
  // change together.
  const char* const buttons[2][2] = {{"rename", "Rename"}, {"delete", "Delete"}};
  for (const auto& b : buttons) {
    auto* button = new ZButton(this, ZString(b[0]), ZContentRef(ZString(b[1]), 24));
    button->SetType(!flat);
    button->SetFlag(kFlagTabStop, false);
    button->clickEvent.Subscribe(this, &ZFileListBox::OnButton);
    layout->Add(button);
  }
}

void ZFileListBox::OnButton(const ZClickEventInfo& info) {
  if (!info.control) return;
  if (info.control->id == "rename") RenameSelected();
  if (info.control->id == "delete") DeleteSelected();
}

// The key counts as handled even when nothing was deleted, for instance after the question was
// declined.
bool ZFileListBox::OnDeleteKey() {
  DeleteSelected();
  return true;
}

void ZFileListBox::DeleteSelected() {
  ZFileListRow* row = GetCurrentRow();
  if (!row || !row->enabled) return;
  const ZString path = GetSelectedFilePath();
  const char* question =
      row->isDirectory
          ? "Are you sure you want to delete directory<p><p singleline=1><cred>{0}</cred><p><p>and all subdirectories?"
          : "Are you sure you want to delete the file?<p><p singleline=1><cred>{0}</cred>";
  if (!ShowQuestionDialog(this, Format(ZString(question)).Arg(row->displayText).GetResult(), ZString(), false)) return;
  try {
    if (row->isDirectory)
      ZFile::DeleteFileOrDirectory(path);
    else
      ZFile::DeleteFile(path);
  } catch (const ZException& e) {
    // The row stays in the list when the deletion fails.
    ShowErrorDialog(this, e.GetMessage());
    return;
  }
  const int32_t index = GetSelected();
  ZListItemPointers& items = *rows_->GetArray();
  // The row is freed by hand before its pointer leaves the array; after RemoveAt the index would
  // name the following row. The folder is not read again.
  delete items[index];
  items.RemoveAt(index);
  UpdateItems();
}

void ZFileListBox::RenameSelected() {
  ZFileListRow* row = GetCurrentRow();
  if (!row || !row->enabled) return;
  const ZString oldPath = GetSelectedFilePath();
  // Editing starts from the displayed name, so a hidden extension is not offered for editing.
  ZString name = row->displayText;
  const char* prompt = row->isDirectory ? "Rename directory \"{0}\" to" : "Rename file \"{0}\" to";
  if (!ShowEditDialog(this, Format(ZString(prompt)).Arg(row->displayText).GetResult(), name, true)) return;
  const bool plain = ZDirectoryTree::CleanTypedName(name);
  if (!row->isDirectory && ExtensionCount(types_) == 1) {
    // The name is edited without its extension; a name typed with it keeps one.
    const ZString extension = SingleExtension(types_);
    // With "wav" as the extension, "take3" becomes "take3.wav", "take3.WAV" stays as typed and
    // "take3.mp3" becomes "take3.mp3.wav". A name with nothing before its extension gets one
    // appended too.
    if (CompareTextNoCase(ZFile::GetFileExtension(name), extension) != 0 || ZFile::GetFileNameWithoutExtension(name).IsEmpty()) {
      name.Append(".");
      name.Append(extension);
    }
  }
  const ZString newPath = ZFile::CombinePath(ZFile::ExtractFilePath(oldPath), name);
  // When the rename does not go through, the row keeps its old name and place.
  if (!ZDirectoryTree::RenameTyped(this, oldPath, newPath, plain)) return;
  row->name = name;
  row->displayText = GetItemName(*row);
  SortRows();
  // Selection goes by index, and sorting may have moved the row: renaming hat.wav to tom.wav among
  // hat, kick and snare takes it from 0 to 2. Finding it by its new name keeps it current.
  const int32_t at = FindRow(name);
  if (at >= 0) SetSelection(at, false);
  UpdateItems();
}
