/*
 * Joins a directory tree and a file list into one browser in which the tree's current item decides
 * what the list shows. A change in the tree, the root or the file types ends in UpdateFileList,
 * which asks the tree for its folder and refills or empties the list. Selection changes in either
 * child are passed on as the selector's own change, while a chosen file is reported through the
 * GUI event queue. The constructor therefore builds both children before it fills the list for the
 * first time.
 */
#include "library/gui/files/ZFileSelector.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZSplitter.h"
#include "library/gui/files/ZDirectoryTree.h"
#include "library/gui/files/ZFileListBox.h"
#include "library/gui/layout/ZOccupyBorderLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/io/file/ZFile.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

ZFileSelector::ZFileSelector(ZControl* parent, const ZString& id, const ZString& rootPath, const ZFileTypeList* types,
                             uint16_t options)
    : ZControl(parent, id), rootPathEmpty(rootPath.IsEmpty()), types_(types), options_(options) {
  // 2.
  SetFlag(kFlagAcceptsFiles, true);
  if (window) window->SetFlag(kFlagAcceptsFiles, true);
  // 3.
  ZControl* holder = this;
  // With kNoSplitter the splitter member stays null and both children sit directly in the
  // selector.
  if (!(options & kNoSplitter)) {
    splitter = new ZSplitter(this, ZString("splitter"), false);
    splitter->SetSize(2, 1);
    splitter->SetFlag(kFlagUseParentHelp, true);
    SetClientControl(splitter);
    holder = splitter;
  }
  // 4.
  tree = new ZDirectoryTree(holder, ZString("DirectoryTree"), rootPath, false, (options & kDirectorySettings) != 0);
  if (options & kCaptions) tree->SetCaption(ZString("Directory tree"), 1);
  // The tree's selectEvent gets three subscribers: this one refills the list, the forwarder raises
  // onDirectoryChanged, and OnChildChanged posts the selector's own change.
  tree->selectEvent.Subscribe(this, &ZFileSelector::OnTreeChanged);
  tree->SetFlag(kFlagUseParentHelp, true);
  tree->minVisibleRows = 4;
  if (options & kTreeButtons) tree->CreateButtons(nullptr, false);
  tree->selectEvent.Subscribe(&directoryForward_, &ZEventForwarder<ZControlEventInfo>::Forward);
  tree->selectEvent.Subscribe(this, &ZFileSelector::OnChildChanged);
  // 5.
  bool icons = (options & kDirectoryIcons) != 0;
  // kStandardOptions (0x3E) contains both icon flags, so it shows file icons unless the types hold
  // exactly one extension. This is settled once, here; SetFileTypes does not revisit it.
  if ((options & kNoIconsForOneExtension) && types && ZFileListBox::ExtensionCount(types) == 1) icons = false;
  // 6.
  list = new ZFileListBox(holder, ZString("FileList"), false, icons);
  // The list is created without folder rows (showDirectories false), since the tree covers
  // navigation.
  if (options & kCaptions) list->SetCaption(ZString("Available files"), 1);
  list->SetFlag(kFlagUseParentHelp, true);
  list->minVisibleRows = 4;
  list->mouseEvents[kLeftDoubleClick].Subscribe(this, &ZFileSelector::OnFileDoubleClick);
  if (options & kListButtons) list->CreateButtons(nullptr, false);
  list->mouseEvents[kLeftClick].Subscribe(&clickForward_, &ZEventForwarder<ZControlMouseInfo>::Forward);
  list->selectEvent.Subscribe(this, &ZFileSelector::OnChildChanged);
  // 7.
  if (options & kNavigation) {
    auto* row = new ZSideLayout(list, ZSideLayout::kTop);
    new ZOccupyBorderLayout(list, 0, 5, 0, 0);
    // OnNavigation tells the buttons apart by these ids. They are children of the list, not of the
    // selector.
    const struct {
      const char* id;
      int32_t icon;
    } buttons[3] = {{"Previous", 9}, {"Random", 112}, {"Next", 8}};
    for (const auto& b : buttons) {
      auto* button = new ZButton(list, ZString(b.id), CreateIconContent(b.icon, 0));
      button->clickEvent.Subscribe(this, &ZFileSelector::OnNavigation);
      row->Add(button);
    }
  }
  // 8.
  if (options & kNoSplitter) {
    // The tree is hidden but still needed: GetDirectory, SetDirectory and SelectPath all work
    // through it.
    tree->SetVisible(false);
    SetClientControl(list);
  } else {
    splitter->SetCell(0, 0, tree);
    splitter->SetCell(1, 0, list);
  }
  // 9.
  try {
    // Creates a missing root folder. This has to come before UpdateFileList, which disables the
    // list when the folder is not available.
    if (!rootPath.IsEmpty()) ZFile::CreatePath(rootPath);
  } catch (...) {
    // The selector is built anyway and shows what the tree can show.
    ZString label("ZFileSelector::ZFileSelector create root path ");
    label.Append(rootPath);
    ZReport(Format(ZString("SYSTEM EXCEPTION! {0}")).Arg(label).GetResult());
  }
  // 10.
  UpdateFileList(ZString());
}

// PostFileChosen queues an event that carries a pointer to this selector. Cancelling what is still
// pending keeps it from being delivered after the selector is gone.
ZFileSelector::~ZFileSelector() {
  onFileChosen.CancelPending();
  onFileClicked.CancelPending();
  onDirectoryChanged.CancelPending();
}

// Without a current item GetItemPath receives null, which stands for the root, as SetRoot also
// relies on.
ZString ZFileSelector::GetDirectory() const { return tree->GetItemPath(tree->GetCurrent()); }

// An empty name, or one with no matching row, leaves the selection as it is.
void ZFileSelector::MakeCurrent(const ZString& name) {
  if (name.IsEmpty()) return;
  const int32_t at = list->FindRow(name);
  if (at >= 0) list->SetSelection(at, false);
}

void ZFileSelector::UpdateFileList(const ZString& name) {
  const ZString directory = GetDirectory();
  // The whole computer's root row names no folder to list.
  if (!directory.IsEmpty() && ZFile::IsDirectoryAvailable(directory)) {
    list->SetEnabled(true);
    list->SetPath(directory, types_);
    MakeCurrent(name);
    return;
  }
  list->SetEnabled(false);
  list->ClearRows();
}

void ZFileSelector::SetDirectory(const ZString& relative, const ZString& name) {
  // No current item counts as the root, whose relative path is the empty string.
  const ZString current = tree->GetCurrent() ? tree->GetCurrent()->GetRelativePath() : ZString();
  // When the tree is already at that folder, only the selection moves and the disk is not read
  // again. A list that has never been given a path still goes on to be filled.
  if (CompareTextNoCase(current, relative) == 0 && !list->GetPath().IsEmpty()) {
    MakeCurrent(name);
    return;
  }
  if (ZDirectoryTreeItem* item = tree->FindItem(relative, true)) {
    // Opens every ancestor, though not the item itself, so that the item has a visible row by the
    // time UpdateItems and ScrollToItem run.
    for (ZDirectoryTreeItem* a = item->parent; a; a = a->parent) a->flags = uint8_t(a->flags | ZDirectoryTreeItem::kOpen);
    tree->UpdateItems();
    tree->ScrollToItem(item);
    if (item != tree->GetCurrent()) {
      tree->SetCurrentItem(item, false);
      tree->Invalidate();
    }
  }
  // Reached even when FindItem found nothing; the list is then refilled for the folder the tree is
  // still at.
  UpdateFileList(name);
}

void ZFileSelector::SelectPath(const ZString& path) {
  ZString directory = path, name;
  // Whatever is not an existing folder is treated as a file: "/lib/Drums/kick.wav" splits into
  // "/lib/Drums" and "kick.wav". If that file is missing, its folder is still shown, with no row
  // made current by name.
  if (!ZFile::DirectoryExists(path)) {
    name = ZFile::GetFileName(path);
    directory = ZFile::ExtractFilePath(path);
  }
  // The tree's own rule: a folder outside the root selects the root.
  tree->SelectPath(directory, false);
  UpdateFileList(name);
}

void ZFileSelector::SetRoot(const ZString& path, bool pathAsCaption) {
  // GetItemPath(nullptr) is the present root. Setting the same root again does nothing, so
  // pathAsCaption has no effect then.
  if (path == tree->GetItemPath(nullptr)) return;
  tree->SetRoot(path, false, pathAsCaption);
  UpdateFileList(ZString());
}

void ZFileSelector::SetFileTypes(const ZFileTypeList* types) {
  types_ = types;
  const ZFileListRow* row = list->GetCurrentRow();
  // The conditional expression yields a copy of the name. That matters because SetPath clears the
  // rows, including the one the name came from, before MakeCurrent looks for it.
  UpdateFileList(row && !row->isDirectory ? row->name : ZString());
}

void ZFileSelector::GetSelectedFiles(ZStringArray& out) const {
  const ZString directory = GetDirectory();
  // Results are appended, so "nothing marked" means the count did not grow. If out arrives with 2
  // entries and no row is marked, it is still 2 and the current file is added instead.
  const int32_t before = out.Count();
  for (int32_t i = 0; i < list->GetCount(); ++i)
    if (list->IsItemMarked(i)) out.Add(ZFile::CombinePath(directory, list->GetRow(i)->name));
  const ZFileListRow* row = list->GetCurrentRow();
  if (out.Count() == before && row && !row->isDirectory && !row->name.IsEmpty())
    out.Add(ZFile::CombinePath(directory, row->name));
}

// Queues the event instead of raising it at once, so subscribers run when the GUI queue executes
// its pending events, not inside the click or step that caused it.
void ZFileSelector::PostFileChosen() { onFileChosen.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0}); }

void ZFileSelector::OnFileDoubleClick(const ZControlMouseInfo&) {
  const ZFileListRow* row = list->GetCurrentRow();
  if (!row) return;
  if (row->isDirectory) {
    const ZString base = tree->GetCurrent() ? tree->GetCurrent()->GetRelativePath() : ZString();
    // SetDirectory expects a path relative to the root: "Old" opened while in "Drums" gives
    // "Drums/Old", and at the root just "Old".
    SetDirectory(base.IsEmpty() ? row->name : ZFile::CombinePath(base, row->name), ZString());
    return;
  }
  PostFileChosen();
}

// Moves by step and stops at the ends without wrapping. With 3 rows, +1 from row 2 gives 3 and is
// held at 2; from a selection of -1 both directions land on row 0. Both notifications are posted
// even if the row did not change. Lists with fewer than two rows ignore the call.
void ZFileSelector::Step(int32_t step) {
  const int32_t count = list->GetCount();
  if (count < 2) return;
  int32_t target = list->GetSelected() + step;
  if (target > count - 1) target = count - 1;
  if (target <= 0) target = 0;
  list->Select(target, false);
  PostOnChange();
  PostFileChosen();
}

void ZFileSelector::StepRandom() {
  const int32_t count = list->GetCount();
  if (count < 2) return;
  // The unsigned remainder lies between 0 and count - 1, and the check above rules out a zero
  // divisor. The current row can be drawn again.
  const int32_t target = int32_t(ZRandom::Next32() % uint32_t(count));
  list->Select(target, true);
  PostOnChange();
  PostFileChosen();
}

void ZFileSelector::OnNavigation(const ZClickEventInfo& info) {
  if (!info.control) return;
  if (info.control->id == "Previous") Step(-1);
  if (info.control->id == "Next") Step(1);
  if (info.control->id == "Random") StepRandom();
}

void ZFileSelector::OnTreeChanged(const ZControlEventInfo&) { UpdateFileList(ZString()); }

void ZFileSelector::OnChildChanged(const ZControlEventInfo&) { PostOnChange(); }

// Uses only the first path and refuses when the selector is disabled. Exceptions end here as
// false; those other than ZException are also reported.
bool ZFileSelector::AcceptFiles(const ZStringArray& paths) {
  try {
    if (paths.Count() == 0 || !IsReallyEnabled()) return false;
    SelectPath(paths[0]);
    return true;
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException("ZFileSelector::AcceptFiles");
    return false;
  }
}

// Loads the same node twice because the list's state only makes sense for the rows of the restored
// folder. The first pass leaves the list out and restores the tree, UpdateFileList then fills the
// list for that folder, and the second pass restores the list with the tree left out. Both flags
// are on again afterwards.
void ZFileSelector::LoadState(ZXMLNode& node) {
  list->SetFlag(kFlagEnableSaveState, false);
  ZControl::LoadState(node);
  list->SetFlag(kFlagEnableSaveState, true);
  UpdateFileList(ZString());
  tree->SetFlag(kFlagEnableSaveState, false);
  ZControl::LoadState(node);
  tree->SetFlag(kFlagEnableSaveState, true);
}

void ZFileSelector::ComputeGeometry() {
  ZControl::ComputeGeometry();
  // The children take over colorize on each geometry pass, so a new value on the selector reaches
  // them at the next ComputeGeometry.
  tree->colorize = colorize;
  list->colorize = colorize;
}

void ZFileSelector::GetHelpText(ZXMLNode& node) {
  ZControl::GetHelpText(node);
  node.SetAttribute("controlname", ZVariant::FromString(ZString("File selector")));
  node.SetAttribute("control",
                    ZVariant::FromString(ZString(
                        "File selector contains a directory tree that you use to move across the file system. The range "
                        "is often limited to a sub-tree of the file system, for instance a library folder. The list next "
                        "to the tree shows what the selected directory holds. Drag the splitter between the two lists to "
                        "change the widths of both.")));
}
