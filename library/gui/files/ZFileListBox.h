// ZFileListBox.h
//
// The list half of the file browser ("filelistbox"): the files of one folder that match
// a set of file types, optionally after its subfolders, sorted naturally ("take2" before
// "take10"). When the types allow exactly one extension, names are shown without it and a
// rename puts it back. Rename and Delete (buttons and the Delete key) ask first; names
// typed for a rename are plain names, as in the directory tree.
//
//   auto* list = new ZFileListBox(panel, ZString("Files"), false, true);
//   list->SetPath(folder, &ZFileTypeList::AudioFiles());
//   ZString chosen = list->GetSelectedFilePath();
//
// GUI thread. The file types are borrowed until the next SetPath.
#pragma once

#include "library/gui/controls/ZListBox.h"
#include "library/gui/controls/ZListItem.h"

class ZFileTypeList;
class ZLayout;
class ZListItemArray;
struct ZClickEventInfo;
struct ZFileIcon;

// One row: a file or a subfolder of the list's folder.
class ZFileListRow : public ZListItem {
public:
  uint8_t GetState() override { return uint8_t(enabled ? kEnabled : 0); }
  bool IsEnabled() override { return enabled; }
  bool IsCheckable() override { return false; }
  ZContentRef GetContent(ZControl* list, uint8_t state) override;
  // The height of what the row shows (MeasureContent).
  int32_t Measure(ZControl* list, int32_t width, bool isCurrent) override;
  ZString GetText() override { return displayText; }
  // The name against a text in natural order; 0 when equal.
  using ZListItem::Compare;
  int32_t Compare(const ZString& text) override;

  ZString name;
  ZString displayText;
  bool isDirectory = false;
  // False for a name that is no valid UTF-8: it could not be addressed again.
  bool enabled = true;
  const ZFileIcon* icon = nullptr;
};

class ZFileListBox : public ZListBox {
public:
  ZFileListBox(ZControl* parent, const ZString& id, bool showDirectories, bool directoryIcons);
  ~ZFileListBox() override;

  // Reads the folder's rows (an unreadable folder gives none).
  void SetPath(const ZString& directory, const ZFileTypeList* types);
  const ZString& GetPath() const { return path_; }
  ZFileListRow* GetRow(int32_t index) const;
  ZFileListRow* GetCurrentRow() const { return GetRow(GetSelected()); }
  // The row's name; a file's without its extension when the types hold one in total.
  ZString GetItemName(const ZFileListRow& row) const;
  // The folder joined with the current row's name, or "" without one.
  ZString GetSelectedFilePath() const;
  // The row named exactly `name`, else the first whose name equals it in natural order,
  // or -1.
  int32_t FindRow(const ZString& name) const;
  // Removes every row (the list stays at its path).
  void ClearRows();
  // Rename and Delete in `layout` (a new bottom row when null).
  void CreateButtons(ZLayout* layout, bool flat);
  void RenameSelected();
  void DeleteSelected();
  bool OnDeleteKey() override;
  // The number of extensions of all types together (0 without types).
  static int32_t ExtensionCount(const ZFileTypeList* types);

  bool showDirectories;
  bool directoryIcons;

private:
  void SortRows();
  void OnButton(const ZClickEventInfo& info);

  ZListItemArray* rows_;
  ZString path_;
  const ZFileTypeList* types_ = nullptr;
};
