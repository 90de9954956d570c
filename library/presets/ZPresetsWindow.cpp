/*
 * Shows a manager's preset tree as folders beside a list of presets, and turns clicks into changes
 * of that tree. Buttons and sub-controls report to OnButton and OnItem, which find the sender in
 * handlers_ and call its member function. A change to the presets normally runs inside Edit, is
 * written through the manager and ends in RefreshPresetList, which derives the rows, labels,
 * enabled buttons and drag mode from the current folder, the search text and the switches. Tree
 * items and rows hold pointers into the manager's XML nodes, so after the file is reloaded
 * RebuildFolderTree has to make them anew.
 */
#include "library/presets/ZPresetsWindow.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZKey.h"
#include "library/core/string/ZSearchFilter.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/controls/ZSplitter.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/files/ZFileDialog.h"
#include "library/gui/files/ZStandardDialogs.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/text/ZRichText.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/file/ZFileTypeList.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZMarkupText.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/io/xml/ZXMLEntityTable.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/presets/ZPresetFolderTree.h"
#include "library/presets/ZPresetList.h"
#include "library/presets/ZPresetListBox.h"
#include "library/presets/ZPresetBackup.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/ZPresetImport.h"
#include "library/presets/ZPresetManager.h"
#include "library/presets/ZPresetMerge.h"
#include "library/presets/ZPresetNames.h"
#include "library/presets/ZPresetNavigation.h"

#include <algorithm>
#include <vector>

namespace {

// Whether the item is `root` or lies below it (compared as pointers only).
bool InTree(ZTreeItem* root, const ZTreeItem* item) {
  // The item is not dereferenced, so a remembered pointer can be tested even after its tree item
  // was destroyed. RestoreListedFolder relies on this for listedFolder_. A null item is not found,
  // and a null root contains nothing.
  if (!root) return false;
  if (root == item) return true;
  for (ZTreeItem* child : root->children)
    if (InTree(child, item)) return true;
  return false;
}

// Runs in the constructor's initializer list, where nothing has been checked yet, so a null
// control and a control without a module both give null here.
ZControl* RootOf(ZControl* c) {
  ZWindowsModule* module = c ? c->module : nullptr;
  return module ? module->GetRootControl() : nullptr;
}

// The id carries the preset type, so windows for two types have different ids: a type "X" gives
// "Presets_X". The manager is dereferenced before the window's constructor body runs and therefore
// must not be null.
ZString WindowId(ZPresetManager* manager) {
  ZString id("Presets_");
  id.Append(manager->GetPresetType());
  return id;
}

bool SameText(const ZString& a, const char* b) { return CompareTextNoCase(a, ZString(b)) == 0; }

// The file windows' options: a file selector with its buttons, places and favourites.
constexpr uint16_t kFileWindowOptions = 62;

// The file for a preset folder file or a backup, or false when none was chosen. The
// toolkit's dialogs show the file window of the settings name with the one file type;
// another handler (a script) answers through its file choice with the same filter.
bool AskPresetFile(ZControl* owner, const char* settings, const char* caption, bool save, ZString& path,
                   bool backup = false) {
  // Without a dialog handler the answer is the same false as for a cancelled window, so callers
  // simply stop and show no error.
  ZDialogHandler* handler = ZDialogHandler::Current();
  if (!handler) return false;
  ZFileTypeList types;
  types.Add(ZString(backup ? "Preset backup files" : "Preset files"), ZString(backup ? "presetbackup" : "zpresets"));
  if (auto* dialogs = dynamic_cast<ZStandardDialogs*>(handler)) {
    ZFileDialog dialog(owner, ZString(settings), save, ZString(caption), &types, ZString(), kFileWindowOptions);
    // Only the result 1 counts as accepted. An accepted window with an empty path still gives
    // false, so from this branch a caller that gets true has a path it can use.
    if (dialogs->RunDialog(&dialog) != 1) return false;
    path = dialog.GetChosenPath();
    return !path.IsEmpty();
  }
  return handler->SelectFile(owner, ZString(caption), FileDialogFilter(&types), save, path);
}

// The busy cursor from the start of a long operation to its end, on every path; End
// before a report so that the report shows normal cursors.
class BusyCursor {
public:
  // Begin and End must pair up. The override starts here, End finishes it, and the destructor
  // covers paths that leave without calling End, such as an exception that is not a ZException.
  explicit BusyCursor(ZControl* window) {
    if (ZWindows* gui = ZWindows::Get()) gui->BeginCursorOverride();
    if (window) window->UpdateCursor();
  }
  ~BusyCursor() { End(); }
  // A copy would carry its own ended_ flag and finish the same override a second time.
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  void End() {
    // Backup and restore call End before their report and the destructor calls it again at scope
    // exit. The flag makes the second call do nothing, so the override is not ended twice.
    if (ended_) return;
    ended_ = true;
    if (ZWindows* gui = ZWindows::Get()) gui->EndCursorOverride();
  }

private:
  bool ended_ = false;
};

const char kWindowHelp[] = "<name>Preset management window</name> provides management for your presets.";
const char kTreeHelp[] =
    "<name>Folders tree</name> lets you organize your presets into any number of folders. Use the buttons at the bottom "
    "of the window to create, rename or delete sub-folders. Note that these are not actual files & folders on disk, "
    "but are records in the preset database.";
const char kListHelp[] =
    "<name>Presets list</name> contains all presets available in the selected folder. <control>Double-click</control> "
    "on a preset or use <control>Load</control> button to load a preset. Use the buttons at the bottom of the list to "
    "perform additional changes. Please note that these are not actual files & folders on disk, but are records in the "
    "preset database.";

// The widest natural width of the rows' contents.
int32_t WidestRow(ZControl* list, const std::vector<ZPresetList::Row>& rows) {
  // Measures with a drawer made for the list itself. Rows without content are skipped, and no rows
  // give 0, which leaves the caller with just its margin of 10 as the column width.
  ZMeasuringDrawer measuring(list);
  int32_t widest = 0;
  for (const ZPresetList::Row& row : rows) {
    const ZContent* c = row.content.Get();
    if (!c) continue;
    int32_t w = 0, h = 0;
    c->GetSize(row.content, measuring.Get(), w, h);
    widest = std::max(widest, w);
  }
  return widest;
}

} // namespace

// The order of the steps matters: the presets are loaded before the tree items that point at their
// nodes, and the tree, the list and the buttons exist before the first RefreshPresetList, which
// uses them without null checks.
ZPresetsWindow::ZPresetsWindow(ZPresetManager* owner, ZControl* ownerControl)
    : ZControl(RootOf(ownerControl), WindowId(owner)), manager(owner) {
  // The root placeholder is not a real owner, so a control of that kind, like a null one, opens
  // the window without an owner window.
  ZControl* ownerWindow = ownerControl && !ownerControl->IsRootPlaceholder() ? ownerControl->window : nullptr;
  // Without a saved state the window opens at a size that shows both lists and the buttons.
  CreateAsWindow(ownerWindow, manager->defaultCaption, false, ZPoint(0, 0), ZPoint(kDefaultWidth, kDefaultHeight), false);
  // SaveState and LoadOwnState test this flag before they handle the tree and the list. Without it
  // those two keep no state.
  SetFlag(kFlagSaveSubControlState, true);
  manager->ReloadPresets();
  SetHelp(ZString(kWindowHelp));
  ZXMLNode& presets = manager->GetRoot();

  // The root item has an empty name and points at the root node. Code that finds a folder by its
  // node therefore also finds an item for presets that lie outside a named folder.
  rootItem = ZPresetFolderTree::NewFolderItem(ZString(), &presets);
  ZPresetFolderTree::FillFolderItem(rootItem, presets);
  // Decided once, when the window opens. If it is false the search field, the information field
  // and the favourite and sort items are not created, which is why searchField and infoField are
  // tested for null elsewhere.
  namedPresets_ = ZPresetList::HasNamedPresets(presets);
  // Kept as a byte holding 0 or 1 because the Auto-open switch is bound to its address. This is
  // the starting value, taken from the size of the tree: at kAutoOpenFolders folders or more the
  // switch starts on.
  autoOpen = ZPresetList::CountFolders(presets) >= kAutoOpenFolders ? 1 : 0;

  // From the bottom: the Close row, the preset buttons, the folder buttons; the rest is
  // the client, a plain two-column grid (its divider is not dragged) with the two lists.
  AddCloseButton(nullptr);
  if (namedPresets_) AddSearchAndInformation();
  auto* presetRow = new ZSideLayout(this, ZSideLayout::kBottom);
  auto* exchangeRow = new ZSideLayout(this, ZSideLayout::kBottom);
  auto* folderRow = new ZSideLayout(this, ZSideLayout::kBottom);
  splitter = new ZSplitter(this, ZString("splitter"), false);
  splitter->interactive = false;
  // Its sizes follow the lists' ratios; nothing of it is the user's to keep.
  splitter->SetFlag(kFlagEnableSaveState, false);
  splitter->SetSize(2, 1);
  SetClientControl(splitter);

  tree = new ZPresetFolderTree(splitter, ZString("tree"), this);
  tree->SetCaption(ZString("Folders"), 1);
  tree->SetHelp(ZString(kTreeHelp));
  tree->layoutRatio = ZPoint(100, 100);
  tree->minClientSize = ZPoint(160, 300);
  if (autoOpen) tree->treeFlags = uint8_t(tree->treeFlags | ZPresetFolderTree::kAutoOpen);
  tree->selectEvent.Subscribe(this, &ZPresetsWindow::OnTreeSelect);
  tree->SetFlag(kFlagEnableSaveState, true);
  tree->SetRoot(rootItem);
  // With auto-open on, the folders directly below the root start closed, so a large tree opens as
  // a short list of its top folders. RebuildFolderTree does the same for a new tree.
  if (autoOpen)
    for (ZTreeItem* child : rootItem->children) child->SetOpen(false);
  splitter->SetCell(0, 0, tree);

  AddItem(this, "Backup", "Backup", -1, nullptr, &ZPresetsWindow::OnBackup,
          "<name>Backup</name> button lets you backup presets for all Ostrevan software into a single file, so you can "
          "transfer it to a different machine and restore the presets there for example.");
  AddItem(this, "Restore", "Restore from backup", -1, nullptr, &ZPresetsWindow::OnRestore,
          "<name>Restore from backup</name> button lets you restore presets for all Ostrevan software from a single file "
          "created by the <reference>Backup</reference> button.");
  AddItem(tree, "AutoOpen", "Auto-open", -1, &autoOpen, &ZPresetsWindow::OnAutoOpen,
          "<name>Auto-open</name> switch makes the tree automatically open selected items, so that all sub-folders are "
          "visible, whenever you select one. This makes it easier to browse through large structures containing many "
          "folders. The switch also makes the browser show all presets available in the selected folder including all "
          "sub-folders (except when you select the root folder).");
  AddItem(tree, "OpenAll", "Open all", -1, nullptr, &ZPresetsWindow::OnOpenAll,
          "<name>Open all</name> button expands the whole tree, so you can see all of the folders. This may be handy "
          "when editing large preset structures.");
  AddItem(tree, "CloseAll", "Close all", -1, nullptr, &ZPresetsWindow::OnCloseAll,
          "<name>Close all</name> button collapses the whole tree except for the root folder. This may be handy when "
          "editing large preset structures.");

  folderAdd = AddButton(folderRow, "add", "Add", &ZPresetsWindow::OnNewFolder,
                        "<name>Add</name> button creates a new folder in the tree");
  folderRename = AddButton(folderRow, "rename", "Rename", &ZPresetsWindow::OnRenameFolder,
                           "<name>Rename</name> button lets you rename the selected folder.");
  folderDelete = AddButton(folderRow, "delete", "Delete", &ZPresetsWindow::OnDeleteFolder,
                           "<name>Delete</name> button deletes the folder including all the presets and subfolders in it.");
  folderExport = AddButton(folderRow, "export", "Export", &ZPresetsWindow::OnExportFolder,
                           "<name><img icon=export> Export</name> button lets you export the selected folder including all "
                           "presets and sub-folders into a file, which you can then transfer to any computer. Or just use "
                           "as a back-up.");
  folderImport = AddButton(folderRow, "import", "Import", &ZPresetsWindow::OnImportFolder,
                           "<name><img icon=import> Import</name> button lets you import a file containing presets and "
                           "sub-folders and add it to the selected folder. The importer will ask you whether to destroy "
                           "the original contents, so that the new presets replace previous ones, or to keep both.");

  list = new ZPresetListBox(splitter, ZString("listbox"), this);
  list->SetCaption(ZString("Presets"), 1);
  list->SetHelp(ZString(kListHelp));
  list->minClientSize = ZPoint(150, 300);
  list->layoutRatio = ZPoint(100, 100);
  list->selectEvent.Subscribe(this, &ZPresetsWindow::OnListSelect);
  list->activateEvent.Subscribe(this, &ZPresetsWindow::OnListActivate);
  list->dragFinishedEvent.Subscribe(this, &ZPresetsWindow::OnListRowMoved);
  list->SetFlag(kFlagEnableSaveState, true);
  splitter->SetCell(1, 0, list);

  if (namedPresets_) {
    favouriteItem = AddItem(list, "Favourite", nullptr, 109, nullptr, &ZPresetsWindow::OnToggleFavourite,
                            "<name><img icon=heartfull> Favourite</name> button toggles the 'favourite' indicator for the "
                            "selected preset.");
    // The switch writes favouritesOnly through the bound address and its handler is
    // RefreshPresetList itself, which reads the byte again. No separate handler has to pass the
    // value on, and Sort works the same way with sortedView.
    showItem = AddItem(list, "ShowFavourite", "Show", 109, &favouritesOnly, &ZPresetsWindow::RefreshPresetList,
                       "<name><img icon=heartfull> Show</name> button shows only the favourite presets and hides the "
                       "others.");
    sortItem = AddItem(list, "Sort", "Sort", -1, &sortedView, &ZPresetsWindow::RefreshPresetList,
                       "<name><img icon=rotate> Sort</name> button shows the presets sorted alphabetically.");
  }
  AddItem(list, "RandomPreset", nullptr, 112, nullptr, &ZPresetsWindow::OnRandomPreset,
          "<name><img icon=randomize> Random</name> button selects and loads a random preset from the current folder. "
          "This way you can quickly browse the presets in the folder in a completely random order.");
  AddItem(list, "Previous", nullptr, 9, nullptr, &ZPresetsWindow::OnPreviousPreset,
          "<name><img icon=lefttriangle> Previous</name> button selects and loads the previous preset from the current "
          "folder.");
  AddItem(list, "Next", nullptr, 8, nullptr, &ZPresetsWindow::OnNextPreset,
          "<name><img icon=righttriangle> Next</name> button selects and loads the next preset from the current folder.");

  submit = AddButton(exchangeRow, "OnlinePresetExchange", "Submit preset", &ZPresetsWindow::OnSubmitPreset,
                     "<name><img icon=network> Submit preset</name> button submits the selected preset to the online "
                     "exchange servers and retrieves all the presets currently in the database. This feature serves as "
                     "an online database of presets available for all the user community. Please do not submit garbage "
                     "presets.");
  AddButton(exchangeRow, "OnlinePresetExchange", "Download presets", &ZPresetsWindow::OnDownloadPresets,
            "<name><img icon=network> Download presets</name> button retrieves all the presets currently in the database. "
            "This feature serves as an online database of presets available for all the user community. Please consider "
            "participating by submitting your presets as well.");
  load = AddButton(presetRow, "load", "Load", &ZPresetsWindow::OnLoadPreset,
                   "<name>Load</name> button loads the specified preset. Please note that you can do the same thing by "
                   "double-clicking the preset itself or pressing the Enter key.");
  presetAdd = AddButton(presetRow, "add", "Add", &ZPresetsWindow::OnAddPreset,
                        "<name>Add</name> button creates a new preset using the current settings.");
  // This button shares the id "add" with the one before it and with the folder button. That does
  // not confuse the clicks, because handlers_ is searched by the button's address and not by its
  // id.
  AddButton(presetRow, "add", "Random", &ZPresetsWindow::OnAddRandomPreset,
            "<name><img icon=add> Add</name> button saves a new preset with a random name.");
  AddButton(presetRow, "randomrename", "Random rename", &ZPresetsWindow::OnRandomRename,
            "<name><img icon=pencil> Random rename</name> button changes the name of the preset to a random name.");
  presetRename = AddButton(presetRow, "rename", "Rename", &ZPresetsWindow::OnRenamePreset,
                           "<name>Rename</name> button lets you rename the selected preset.");
  replace = AddButton(presetRow, "replace", "Replace", &ZPresetsWindow::OnReplacePreset,
                      "<name><img icon=replace> Replace</name> button replaces the selected preset by one with current "
                      "settings.");
  presetDelete = AddButton(presetRow, "delete", "Delete", &ZPresetsWindow::OnDeletePreset,
                           "<name>Delete</name> button deletes the selected preset.");
  sort = AddButton(presetRow, "sort", "Sort", &ZPresetsWindow::OnSortPresets,
                   "<name><img icon=rotate> Sort</name> button sorts the presets by name. Please note that this change is "
                   "permanent.");

  // The manager's current preset, when it is in the tree.
  std::vector<ZXMLNode*> all;
  ZPresetNavigation::CollectPresets(presets, all, false);
  // The index is negative when the manager's path matches no preset in the tree. Then
  // pendingPreset_ stays unset and the window opens without jumping to a preset.
  const int32_t at = ZPresetNavigation::FindPresetIndex(presets, all, manager->GetCurrentPresetPath());
  if (at >= 0) pendingPreset_ = all[size_t(at)];
  RefreshPresetList();
  // Shown now, and once more after a saved state was applied.
  if (pendingPreset_) ShowPreset(pendingPreset_);
}

// From the bottom, above the Close row: the search row, then the collapsed information.
void ZPresetsWindow::AddSearchAndInformation() {
  auto* searchRow = new ZSideLayout(this, ZSideLayout::kBottom);
  searchField = new ZEdit(this, ZString("Search"), ZString(), false);
  searchField->layoutBorder.y = 8;
  searchField->colorize = ZColor(127, 0, 0, 255);
  searchField->SetHelp(ZString("<name>Search</name> filters the list of available presets to those containing the "
                               "keywords in name or information."));
  searchField->changeEvent.Subscribe(this, &ZPresetsWindow::OnSearchEdited);
  AddLabel(ZString("Search"), searchField);
  auto* clear = new ZButton(this, ZString("Clear"), ZContentRef(ZString("Clear"), 0x18));
  clear->layoutRatio.x = 0;
  clear->minClientSize = ZPoint(64, 24);
  clear->SetHelp(ZString("<name>Clear</name> button deletes all text in the search field."));
  clear->clickEvent.Subscribe(this, &ZPresetsWindow::OnButton);
  // This button is made by hand because its size differs from those of AddButton, so it needs both
  // steps that AddButton performs: the subscription to OnButton and the entry in handlers_. With
  // one of them missing a click would do nothing.
  handlers_.emplace_back(clear, &ZPresetsWindow::OnClearSearch);
  searchRow->Add(clear);

  auto* infoRow = new ZSideLayout(this, ZSideLayout::kBottom);
  infoField = new ZEdit(this, ZString("info"), ZString(), false);
  infoField->options = uint8_t(infoField->options | ZEdit::kMultiLine);
  infoField->rows = 5;
  infoField->layoutRatio.y = 100;
  infoField->minClientSize.y = 80;
  // The field is for display. Its text changes through the Edit item, which opens a dialog and
  // writes the result to the preset, so typing here cannot drift away from what is stored.
  infoField->SetReadOnly(true);
  infoField->SetCaption(ZString("Preset information"), 1);
  infoField->SetFlag(kFlagCollapsable, true);
  infoField->SetCollapsed(1, nullptr, true);
  infoField->SetHelp(ZString("<name>Preset information</name> field contains optional information about the preset, "
                             "which you can edit when creating or renaming the preset."));
  AddItem(infoField, "Edit", "Edit", -1, nullptr, &ZPresetsWindow::OnEditInformation, "");
  infoRow->Add(infoField);
}

void ZPresetsWindow::OnSearchEdited(const ZControlEventInfo&) {
  // SetSearchText stores the new text before it fills the field. A change event raised by that
  // finds equal texts here and returns, so one change does not refresh the list twice.
  if (!searchField || searchField->GetText() == searchText_) return;
  searchText_ = searchField->GetText();
  RefreshPresetList();
}

// The tree and the list sit in the splitter but keep their states under the window's own
// node, where window states saved before the splitter hold them.
bool ZPresetsWindow::SaveState(ZXMLNode& node) {
  // The tree and the list are children of the splitter, whose own state saving is switched off, so
  // they are written here by hand. The result is true if the base class or either of the two
  // stored something.
  bool stored = ZControl::SaveState(node);
  if (!HasFlag(kFlagSaveSubControlState)) return stored;
  for (ZControl* cell : {static_cast<ZControl*>(tree), static_cast<ZControl*>(list)}) {
    if (!cell || !cell->HasFlag(kFlagEnableSaveState) || cell->id.IsEmpty()) continue;
    // An element left from an earlier save is used again, so repeated saves do not pile up
    // duplicates. If the control then has nothing to store, the element is deleted and no empty
    // one remains.
    ZXMLNode* element = node.GetOrAddSubItem(cell->id);
    if (cell->SaveState(*element))
      stored = true;
    else
      element->Delete();
  }
  return stored;
}

// The counterpart of SaveState, with the same conditions for skipping a control. A control whose
// element is missing gets its default state instead of keeping whatever it showed before.
void ZPresetsWindow::LoadOwnState(ZXMLNode& node) {
  ZControl::LoadState(node);
  if (!HasFlag(kFlagSaveSubControlState)) return;
  for (ZControl* cell : {static_cast<ZControl*>(tree), static_cast<ZControl*>(list)}) {
    if (!cell || !cell->HasFlag(kFlagEnableSaveState) || cell->id.IsEmpty()) continue;
    if (ZXMLNode* element = node.FindSubItem(cell->id))
      cell->LoadState(*element);
    else
      cell->LoadDefaultState();
  }
}

void ZPresetsWindow::LoadState(ZXMLNode& node) {
  // A saved state may name folders or rows that are gone: the tree and the list keep
  // their own defaults then.
  list->SetFlag(kFlagEnableSaveState, false);
  // The state is applied in two passes because the list's rows depend on the tree's folder. This
  // pass leaves the list out and restores the tree; the refresh after it fills the list for that
  // folder.
  LoadOwnState(node);
  list->SetFlag(kFlagEnableSaveState, true);
  RefreshPresetList();
  tree->SetFlag(kFlagEnableSaveState, false);
  // The second pass leaves the tree out and applies the list's state, now that the rows it refers
  // to are there. In a single pass the list's state could meet the rows of a different folder.
  LoadOwnState(node);
  tree->SetFlag(kFlagEnableSaveState, true);
  RefreshPresetList();
  // The manager's current preset wins over the saved selection. It is then cleared, so a later
  // LoadState keeps the selection it has loaded.
  if (pendingPreset_) ShowPreset(pendingPreset_);
  pendingPreset_ = nullptr;
}

ZPresetsWindow::~ZPresetsWindow() = default;

// Makes a button whose clicks go to the shared OnButton and records which member function it
// stands for. A null handler gives a button that does nothing when clicked. The button is a child
// of the window; the layout merely places it.
ZButton* ZPresetsWindow::AddButton(ZLayout* layout, const char* id, const char* caption, Handler handler, const char* help) {
  auto* button = new ZButton(this, ZString(id), ZContentRef(ZString(caption), 0x18));
  button->SetHelp(ZString(help));
  button->minClientSize = ZPoint(0, 24);
  button->clickEvent.Subscribe(this, &ZPresetsWindow::OnButton);
  if (handler) handlers_.emplace_back(button, handler);
  layout->Add(button);
  return button;
}

// The arguments choose the face: "Show" with 109 gets icon and text, "Backup" with -1 gets text,
// and a null caption with 109 gets the icon alone. A caller passes a caption, an icon number or
// both, as no case covers having neither.
ZSubControl* ZPresetsWindow::AddItem(ZControl* target, const char* id, const char* caption, int32_t icon,
                                     uint8_t* switched, Handler handler, const char* help) {
  ZSubControlDescription description;
  description.caption = ZString(id);
  if (caption && icon >= 0) {
    description.icon = ZContentRef(caption, icon, 1);
  } else if (caption) {
    description.icon = ZContentRef(ZString(caption), 0x18);
  } else {
    description.icon = CreateIconContent(icon, 0);
  }
  // The item reads and writes the byte it is bound to, so that byte must live as long as the item
  // does. The callers pass members of the window.
  if (switched) {
    description.toggle = 1;
    description.state = ZSubControlState::Bound(switched);
  }
  auto* item = new ZSubControl(description);
  item->id = ZString(id);
  // Only switches have something worth saving. A plain command item has no value that could be
  // restored.
  item->keepsState = switched != nullptr;
  if (switched) item->flagsA = uint8_t(item->flagsA | ZSubControl::kToggle);
  item->help = ZString(help);
  item->actionEvent.Subscribe(this, &ZPresetsWindow::OnItem);
  if (handler) handlers_.emplace_back(item, handler);
  target->AddSubControl(item);
  return item;
}

// Finds the sender by its address and runs at most one handler, the first that matches. It returns
// straight after the call, so handlers_ is not read again once a handler has run. A sender without
// an entry is ignored.
void ZPresetsWindow::Run(const void* source) {
  for (const auto& h : handlers_)
    if (h.first == source) {
      (this->*h.second)();
      return;
    }
}

void ZPresetsWindow::OnButton(const ZClickEventInfo& click) { Run(click.control); }
void ZPresetsWindow::OnItem(const ZSubControlEventInfo& click) { Run(click.subControl); }
void ZPresetsWindow::OnTreeSelect(const ZControlEventInfo&) { RefreshPresetList(); }
void ZPresetsWindow::OnListSelect(const ZControlEventInfo&) { ShowPresetInformation(); }
void ZPresetsWindow::OnListActivate(const ZControlEventInfo&) { OnLoadPreset(); }
// A row dragged to a new place (the list has moved it already).
void ZPresetsWindow::OnListRowMoved(const ZListMoveEventInfo& move) {
  // A negative start or target does not name a row, so such an event moves nothing.
  if (move.start >= 0 && move.target >= 0) OnPresetMoved(move.start, move.target);
}

// The editing pattern: a failed change shows the error and the file's contents again.
template <class Body>
void ZPresetsWindow::Edit(Body&& body) {
  // The body may have changed the nodes in memory before it failed, for example when saving
  // throws. Reloading the file discards that half-done change, and rebuilding must come second
  // because it reads the manager's root. A body that returns early has no error and gets no
  // reload. Exceptions other than ZException pass through.
  try {
    body();
  } catch (const ZException& e) {
    ShowErrorDialog(this, e.GetMessage(), ZString());
    manager->ReloadPresetsFile();
    RebuildFolderTree();
  }
}

ZTreeItem* ZPresetsWindow::SelectedFolder() { return tree ? tree->GetCurrent() : nullptr; }

// Does nothing for a null item or for the folder that is already current. Callers that need fresh
// rows therefore call RefreshPresetList themselves and do not count on the selection event.
void ZPresetsWindow::SelectFolder(ZTreeItem* item) {
  if (item && tree->GetCurrent() != item) {
    tree->SelectItem(item, false);
    tree->EnsureVisible(item);
    tree->Invalidate();
  }
}

// Contents.

void ZPresetsWindow::SetSearchText(const ZString& text) {
  // Stored before the field is filled, so that OnSearchEdited sees no difference and leaves the
  // refresh to this method. Without a search field the text is still stored.
  searchText_ = text;
  if (searchField) searchField->SetText(text);
  RefreshPresetList();
}

namespace {

// Decides what a drop position means. With presets A, B, C, D in the folder, rows A, B, C, D give
// kFileOrder and rows A, C give kFiltered. Rows C, A give kNone, because the single pass meets A
// before C and matches just one of the two rows. No rows count as kFiltered if the folder has
// presets and as kFileOrder if it has none.
ZPresetsWindow::RowPlaces RowPlacesOf(ZXMLNode& folder, const std::vector<ZPresetList::Row>& rows, bool fixed) {
  using RowPlaces = ZPresetsWindow::RowPlaces;
  if (fixed) return RowPlaces::kNone;
  // The rows must be the folder's own presets in file order, all of them or some.
  size_t matched = 0, presets = 0;
  for (ZXMLNode* c = folder.GetFirstChild(); c; c = c->GetNext()) {
    if (!ZXMLNode::SameName(c->GetName(), ZString("preset"))) continue;
    ++presets;
    // One pass over the children is enough: the row index moves on only when its preset turns up,
    // so a row from another folder or out of order blocks it and leaves matched too small.
    if (matched < rows.size() && rows[matched].preset == c) ++matched;
  }
  if (matched < rows.size()) return RowPlaces::kNone;
  return matched == presets ? RowPlaces::kFileOrder : RowPlaces::kFiltered;
}

} // namespace

// The single place where the window catches up with its state. It reads the current folder, the
// search text and the three switches, so code that changes one of them or edits the presets calls
// this instead of touching the rows or buttons itself.
void ZPresetsWindow::RefreshPresetList() {
  Invalidate();
  tree->treeFlags = autoOpen ? uint8_t(tree->treeFlags | ZPresetFolderTree::kAutoOpen)
                             : uint8_t(tree->treeFlags & ~ZPresetFolderTree::kAutoOpen);
  ZTreeItem* folder = tree->GetCurrent();
  if (!folder) {
    folder = rootItem;
    SelectFolder(folder);
  }
  // Remembers whose rows the list shows. RestoreListedFolder uses it to return to this folder when
  // the tree's selection has since moved elsewhere.
  listedFolder_ = folder;
  // Read before SetRows replaces the rows. The selection is kept by row number, so after a preset
  // was added, removed or filtered out the same row may hold a different one.
  const int32_t selected = list->GetSelected();
  ZSearchFilter query;
  // Files without named presets are not searched. The query lives in this function and is handed
  // out by address, to the folder labels and then to the row options, both of which are used
  // before it goes out of scope.
  const bool searching = namedPresets_ && ZPresetList::ParseSearch(searchText_, query);
  UpdateFolderLabels(rootItem, searching ? &query : nullptr);

  ZPresetFolder* shown = ZPresetFolderTree::FolderOf(folder);
  ZXMLNode* element = shown ? shown->element : &manager->GetRoot();
  const bool subFolder = folder && folder != rootItem;
  // Auto-open lists the whole subtree for a sub-folder but not for the root, where it would list
  // the entire file. A search looks through the subtree in either case.
  const bool listAll = (autoOpen && subFolder) || searching;
  // Listing a subtree mixes folders only if there is a sub-folder to add. A folder without one
  // still allows dragging and sorting while auto-open is on.
  const bool severalFolders = listAll && element->FindSubItem(ZString("Directory")) != nullptr;
  ZPresetList::Options options;
  options.namedPresets = namedPresets_;
  options.autoOpen = autoOpen != 0;
  options.favouritesOnly = favouritesOnly != 0;
  options.sorted = sortedView != 0;
  options.query = searching ? &query : nullptr;
  std::vector<ZPresetList::Row> rows;
  const int32_t renamed = ZPresetList::AddPresetRows(*element, listAll, options, manager->GetOwner(), this, rows);
  list->SetRows(rows);
  list->columnWidth = WidestRow(list, rows) + 10;
  // A positive count means stored presets were altered while the rows were made, so the file is
  // written at once, provided the manager has one.
  if (renamed > 0 && manager->HasPresetFile()) manager->SavePresetsFile();
  // As many columns as the widest row leaves room for; rows are dragged to a new place
  // only where the drop names a place in the file: all from one folder, in its order.
  rowPlaces_ = RowPlacesOf(*element, rows, severalFolders || options.sorted);
  list->options = uint8_t(list->options | ZListBox::kComputeColumns);
  list->SelectRow(selected);
  // Rows can be dragged unless rowPlaces_ is kNone. OnPresetMoved reads the same value later to
  // translate the drop, so the option and rowPlaces_ must be set together.
  list->options = rowPlaces_ == RowPlaces::kNone ? uint8_t(list->options & ~ZListBox::kItemMovable)
                                                 : uint8_t(list->options | ZListBox::kItemMovable);
  list->UpdateItems();

  // The name is compared without regard to case, and the root is excluded. In this folder Add and
  // Import are disabled, while renaming and deleting it remain possible.
  const bool exchange = subFolder && shown && SameText(shown->name, "ONLINE EXCHANGE");
  const bool any = list->RowCount() > 0;
  folderAdd->SetEnabled(!exchange);
  folderImport->SetEnabled(!exchange);
  folderRename->SetEnabled(subFolder);
  folderDelete->SetEnabled(subFolder);
  // These depend on there being rows, not on a selection. The handlers therefore check the
  // selection again and return quietly when there is none.
  for (ZButton* b : {load, presetRename, replace, presetDelete, submit}) b->SetEnabled(any);
  // Sorting reorders the children of one folder, so it is disabled while rows from several folders
  // are shown.
  sort->SetEnabled(any && !severalFolders);
  ShowPresetInformation();
}

// Rebuilds the label of the item and of everything below it, so that labels follow both edits and
// the search. A null query gives the labels without a search. An item without a folder node keeps
// its label, but its children are still visited.
void ZPresetsWindow::UpdateFolderLabels(ZTreeItem* item, const ZSearchFilter* query) {
  if (!item) return;
  ZPresetFolder* folder = ZPresetFolderTree::FolderOf(item);
  if (folder && folder->element) {
    auto* document = new ZRichText;
    document->SetMarkup(ZPresetList::FolderLabelMarkup(*folder->element, folder->name, query));
    item->content = ZContentRef::FromRichText(document);
    ZContent* label = item->content.MakePrivate();
    label->TextFlags = uint8_t(label->TextFlags | ZContentRef::kSingleLine);
    label->Alignment = 1;
  }
  for (ZTreeItem* child : item->children) UpdateFolderLabels(child, query);
}

void ZPresetsWindow::RebuildFolderTree() {
  // The order guards against dangling pointers. The selection leaves the folders that are about to
  // go, and listedFolder_ is cleared after that, because a refresh caused by the selection would
  // set it again. Only then are the old items removed.
  if (tree->GetCurrent() != rootItem) SelectFolder(rootItem);
  listedFolder_ = nullptr;
  tree->ClearRoot();
  rootItem = ZPresetFolderTree::NewFolderItem(ZString(), &manager->GetRoot());
  try {
    ZPresetFolderTree::FillFolderItem(rootItem, manager->GetRoot());
  } catch (const ZException& e) {
    // A folder without a name: the tree shows what could be built.
    ShowErrorDialog(this, e.GetMessage(), ZString());
  }
  tree->SetRoot(rootItem);
  // New items start without the user's open and closed folders, so a rebuild goes back to the same
  // view as a newly opened window.
  if (autoOpen)
    for (ZTreeItem* child : rootItem->children) child->SetOpen(false);
  tree->UpdateItems();
  RefreshPresetList();
}

void ZPresetsWindow::ShowPreset(ZXMLNode* preset) {
  if (!preset) return;
  // Climbs to the nearest enclosing "Directory", or to the topmost node if there is none. A preset
  // directly under the root therefore leads to the root item, and the same item is the fallback if
  // no folder item matches.
  ZXMLNode* folder = preset;
  while (folder->GetParent() && !ZXMLNode::SameName(folder->GetName(), ZString("Directory"))) folder = folder->GetParent();
  ZTreeItem* item = ZPresetFolderTree::FindFolderItem(rootItem, folder);
  SelectFolder(item ? item : rootItem);
  tree->EnsureVisible(item ? item : rootItem);
  // The rows must be those of the chosen folder before FindRow can look for the preset among them.
  // SelectFolder alone does not ensure this, as it does nothing when the folder was already
  // current.
  RefreshPresetList();
  list->SelectRow(list->FindRow(preset));
  ShowPresetInformation();
}

void ZPresetsWindow::ShowPresetInformation() {
  // Without a valid selection the field keeps the text of the preset shown last.
  if (!namedPresets_ || !list->HasValidSelection()) return;
  ZString info;
  list->GetPreset(list->GetSelected())->GetAttributeString(info, ZKey("info"), ZString());
  information = info;
  if (infoField) infoField->SetText(info);
}

void ZPresetsWindow::SetCurrentPreset(ZXMLNode* preset) {
  // The presets are collected afresh on each call because the path is made from the preset
  // together with this list, and the preset may have been added a moment ago. It must already hang
  // in the manager's tree.
  std::vector<ZXMLNode*> all;
  ZPresetNavigation::CollectPresets(manager->GetRoot(), all, true);
  ZString name;
  preset->GetAttributeString(name, ZKey("name"), ZString());
  manager->SetCurrentPreset(ZPresetNavigation::MakePresetPath(*preset, all), name);
  manager->UpdatePresetDisplay();
}

// Folders.

void ZPresetsWindow::OnNewFolder() {
  ZTreeItem* parent = SelectedFolder();
  ZPresetFolder* folder = ZPresetFolderTree::FolderOf(parent);
  if (!folder || !folder->element) return;
  ZString name("New folder ");
  // The name is asked for before anything is created, so cancelling leaves the tree and the file
  // untouched.
  if (!ShowEditDialog(this, ZString("Enter the name of the new folder"), name, true)) return;
  Edit([&] {
    ZXMLNode* element = ZXMLNode::NewPooled(ZString("Directory"));
    folder->element->AppendChild(element);
    element->SetAttribute(ZKey("Name"), ZVariant::FromString(name));
    ZTreeItem* item = parent->AddChild(ZPresetFolderTree::NewFolderItem(name, element));
    // By now both the node and its tree item exist. If saving fails, Edit reloads the file and
    // rebuilds the tree, which removes the two together.
    manager->SavePresetsFile();
    tree->UpdateItems();
    SelectFolder(item);
    tree->UpdateItems();
    RefreshPresetList();
  });
}

void ZPresetsWindow::OnRenameFolder() {
  ZTreeItem* item = SelectedFolder();
  ZPresetFolder* folder = ZPresetFolderTree::FolderOf(item);
  if (!folder || !folder->element || item == rootItem) return;
  ZString name = folder->name;
  if (!ShowEditDialog(this, ZString("Enter the new name of the folder"), name, true)) return;
  Edit([&] {
    // The name is held in three places: the attribute that is saved, the folder record that the
    // label is made from, and the tree item. They have to change together, or the tree would show
    // something other than the file holds.
    folder->element->SetAttribute(ZKey("Name"), ZVariant::FromString(name));
    folder->name = name;
    item->name = name;
    manager->SavePresetsFile();
    tree->UpdateItems();
    RefreshPresetList();
  });
}

void ZPresetsWindow::OnDeleteFolder() {
  ZTreeItem* item = SelectedFolder();
  ZPresetFolder* folder = ZPresetFolderTree::FolderOf(item);
  // The root has no parent to fall back to: it is never deleted.
  if (!folder || !folder->element || !item->parent || item == rootItem) return;
  // The question is read as mark-up, so the folder's name is encoded first. Otherwise a name
  // containing an angle bracket or an ampersand would be taken as part of the mark-up.
  const ZString question =
      Format(ZString("Are you sure you want to delete the selected folder <cred>{0}</cred> including all its presets and "
                     "sub-folders?"))
          .Arg(EncodeXMLEntities(folder->name))
          .GetResult();
  if (!ShowQuestionDialog(this, question, ZString(), true)) return;
  Edit([&] {
    ZTreeItem* parent = item->parent;
    // Moves the selection off the folder before its node and item are destroyed, so the tree is
    // not left with a current item that no longer exists.
    SelectFolder(parent);
    folder->element->Delete();
    for (int32_t i = 0; i < parent->children.Count(); ++i)
      if (parent->children[i] == item) {
        parent->children.RemoveAt(i);
        break;
      }
    // Siblings are linked to each other as well as listed in the parent, so both structures need
    // repair. Deleting B from A, B, C makes C the next of A and A the previous of C.
    if (item->previous) item->previous->next = item->next;
    if (item->next) item->next->previous = item->previous;
    // This pointer would otherwise outlive the item deleted on the following line.
    if (listedFolder_ == item) listedFolder_ = parent;
    delete item;
    manager->SavePresetsFile();
    tree->UpdateItems();
    RefreshPresetList();
  });
}

// Browsing.

void ZPresetsWindow::LoadRow(int32_t row) {
  ZXMLNode* preset = list->GetPreset(row);
  if (!preset) return;
  try {
    // The preset is applied before it is recorded as current, so a failure leaves the manager's
    // current preset as it was. Edit is not used here because the stored presets are not changed
    // and there is nothing to reload.
    manager->ApplyPreset(*preset, this);
    SetCurrentPreset(preset);
  } catch (const ZException& e) {
    ShowErrorDialog(this, e.GetMessage(), ZString());
  }
}

void ZPresetsWindow::OnLoadPreset() {
  if (list->HasValidSelection()) LoadRow(list->GetSelected());
}

void ZPresetsWindow::OnRandomPreset() {
  const int32_t n = list->RowCount();
  if (n <= 0) return;
  // The remainder lies between 0 and n - 1, and the check for an empty list also prevents a
  // division by zero. The draw does not exclude the current row, so it can come up again.
  const int32_t row = int32_t(ZRandom::Next32() % uint32_t(n));
  list->Select(row, true);
  LoadRow(row);
}

void ZPresetsWindow::OnPreviousPreset() {
  const int32_t n = list->RowCount();
  if (n <= 0) return;
  const int32_t s = list->HasValidSelection() ? list->GetSelected() : -1;
  // Adding n before the remainder makes the first row wrap round to the last: with five rows and
  // row 0 selected, (5 + 0 - 1) % 5 is 4.
  const int32_t row = ((n + s - 1) % n + n) % n;
  list->Select(row, true);
  LoadRow(row);
}

void ZPresetsWindow::OnNextPreset() {
  const int32_t n = list->RowCount();
  if (n <= 0) return;
  const int32_t s = list->HasValidSelection() ? list->GetSelected() : -1;
  // With nothing selected s is -1, so the first row comes next. From the last of five rows, (4 +
  // 1) % 5 goes back to 0.
  const int32_t row = (s + 1) % n;
  list->Select(row, true);
  LoadRow(row);
}

void ZPresetsWindow::OnSubmitPreset() {
  // No exchange server exists: nothing is sent, the tree is shown afresh.
  if (list->HasValidSelection()) Edit([&] { RebuildFolderTree(); });
}

void ZPresetsWindow::OnDownloadPresets() {
  Edit([&] { RebuildFolderTree(); });
}

void ZPresetsWindow::OnClearSearch() { SetSearchText(ZString()); }

void ZPresetsWindow::OnAutoOpen() {
  // Updates the tree's flag from the bound byte. The rows are not refilled here; they follow the
  // switch at the next RefreshPresetList.
  tree->treeFlags =
      autoOpen ? uint8_t(tree->treeFlags | ZPresetFolderTree::kAutoOpen) : uint8_t(tree->treeFlags & ~ZPresetFolderTree::kAutoOpen);
}

void ZPresetsWindow::OnOpenAll() {
  tree->SetOpenAll(rootItem, true, false);
  tree->UpdateItems();
}

void ZPresetsWindow::OnCloseAll() {
  ZTreeItem* top = rootItem ? rootItem : tree->GetRoot();
  if (!top) return;
  // The root itself is left open, so the folders directly below it stay visible while everything
  // deeper is hidden.
  for (ZTreeItem* child : top->children) child->SetOpen(false);
  tree->UpdateItems();
}

// Presets.

ZXMLNode* ZPresetsWindow::SelectedFolderElement() {
  ZPresetFolder* folder = ZPresetFolderTree::FolderOf(SelectedFolder());
  return folder ? folder->element : nullptr;
}

// The result points into the manager's tree and holds until that node is deleted or the file is
// reloaded. Null means there is no valid selection, and callers test for it before opening a
// dialog.
ZXMLNode* ZPresetsWindow::SelectedPreset() { return list->HasValidSelection() ? list->GetPreset(list->GetSelected()) : nullptr; }

// Adds a preset to the selected folder and lets the owner fill it. On success the caller still has
// to save the file. If the owner declines, the node is deleted and the pointer reset to null, so
// the folder is as before. An exception leaves the node in memory, which is why both callers run
// inside Edit: its reload drops it.
bool ZPresetsWindow::SaveSettingsInto(ZXMLNode*& preset, bool silent, const ZString& name) {
  ZXMLNode* folder = SelectedFolderElement();
  ZPresetObject* owner = manager->GetOwner();
  if (!folder || !owner) return false;
  preset = ZXMLNode::NewPooled(ZString("preset"));
  folder->AppendChild(preset);
  // The mark surrounds the owner's call when the preset is not added silently, and it is taken off
  // again before the node can be written to the file.
  if (!silent) ZPresetFile::SetDocumentMark(*preset, true);
  const bool stored = owner->SavePreset(*preset, list->RowCount(), this, silent, name);
  if (!silent) ZPresetFile::SetDocumentMark(*preset, false);
  if (!stored) {
    preset->Delete();
    preset = nullptr;
  }
  return stored;
}

void ZPresetsWindow::OnAddPreset() {
  if (!SelectedFolderElement()) return;
  ZString name;
  // The selected preset's name is handed on as the suggested name. Without a selection it stays
  // empty.
  if (ZXMLNode* selected = SelectedPreset()) selected->GetAttributeString(name, ZKey("name"), ZString());
  Edit([&] {
    ZXMLNode* preset = nullptr;
    if (!SaveSettingsInto(preset, false, name)) return;
    manager->SavePresetsFile();
    SetCurrentPreset(preset);
    // Adding, adding at random and replacing close the window with this same result. Renaming,
    // deleting and sorting keep it open.
    EndModal(2);
  });
}

void ZPresetsWindow::OnAddRandomPreset() {
  if (!SelectedFolderElement()) return;
  Edit([&] {
    ZXMLNode* preset = nullptr;
    if (!SaveSettingsInto(preset, true, ZString())) return;
    ZString name;
    try {
      ZPresetNames::MakeRandomPresetName(name, manager->GetModule());
    } catch (const ZException&) {
      // The new node is already in the folder when its name is made. On failure it is taken out
      // here and the error goes on to Edit, which shows it.
      preset->Delete();
      throw;
    }
    preset->SetAttribute(ZKey("name"), ZVariant::FromString(name));
    manager->SavePresetsFile();
    SetCurrentPreset(preset);
    EndModal(2);
  });
}

void ZPresetsWindow::OnRandomRename() {
  ZXMLNode* preset = SelectedPreset();
  if (!preset) return;
  Edit([&] {
    ZString name;
    // The name is made before the preset is touched, so a failure here leaves the old name in
    // place.
    ZPresetNames::MakeRandomPresetName(name, manager->GetModule());
    preset->SetAttribute(ZKey("name"), ZVariant::FromString(name));
    manager->SavePresetsFile();
    RefreshPresetList();
  });
}

void ZPresetsWindow::OnRenamePreset() {
  ZXMLNode* preset = SelectedPreset();
  if (!preset) return;
  ZString name, info;
  preset->GetAttributeString(name, ZKey("name"), ZString());
  preset->GetAttributeString(info, ZKey("info"), ZString());
  if (!ShowEditDialogWithInfo(this, ZString("Rename preset"), name, ZString("Information"), info, true, nullptr, false))
    return;
  Edit([&] {
    preset->SetAttribute(ZKey("name"), ZVariant::FromString(name));
    // An emptied information field keeps what was stored.
    if (!info.IsEmpty()) preset->SetAttribute(ZKey("info"), ZVariant::FromString(info));
    manager->SavePresetsFile();
    RefreshPresetList();
  });
}

void ZPresetsWindow::OnEditInformation() {
  ZXMLNode* preset = SelectedPreset();
  if (!preset) return;
  ZString info;
  preset->GetAttributeString(info, ZKey("info"), ZString());
  if (!ShowEditDialogMultiLine(this, ZString("Edit preset information"), info, true)) return;
  Edit([&] {
    // An emptied text is stored here, unlike in OnRenamePreset, so this is the way to clear a
    // preset's information.
    preset->SetAttribute(ZKey("info"), ZVariant::FromString(info));
    manager->SavePresetsFile();
    RefreshPresetList();
  });
}

// Builds a question that is read as mark-up. Tags in the name are stripped first and the rest is
// encoded afterwards; the other way round the tags would already be encoded text and would appear
// in the question. Presets without names get the plain wording.
ZString ZPresetsWindow::PresetQuestion(const char* named, const char* plain, ZXMLNode& preset) {
  if (!namedPresets_) return ZString(plain);
  ZString name;
  preset.GetAttributeString(name, ZKey("name"), ZString());
  StripHtmlMarkup(name);
  return Format(ZString(named)).Arg(EncodeXMLEntities(name)).GetResult();
}

void ZPresetsWindow::OnReplacePreset() {
  ZXMLNode* preset = SelectedPreset();
  ZPresetObject* owner = manager->GetOwner();
  if (!preset || !owner) return;
  const ZString question = PresetQuestion("Are you sure you want to replace the selected preset <cred>{0}</cred> ?",
                                          "Are you sure you want to replace the selected preset?", *preset);
  if (!ShowQuestionDialog(this, question, ZString(), true)) return;
  Edit([&] {
    // Whatever must survive the replacement is read before Clear empties the node. The node itself
    // stays, so the preset keeps its place in the folder.
    const bool favourite = preset->HasAttribute(ZKey("Favourite"));
    ZString name, info;
    preset->GetAttributeString(name, ZKey("name"), ZString());
    preset->GetAttributeString(info, ZKey("info"), ZString());
    preset->Clear();
    ZPresetFile::SetDocumentMark(*preset, true);
    owner->SavePreset(*preset, list->RowCount(), this, true, ZString());
    ZPresetFile::SetDocumentMark(*preset, false);
    // Files whose presets have no names do not gain name and information attributes through a
    // replacement.
    if (namedPresets_) {
      preset->SetAttribute(ZKey("name"), ZVariant::FromString(name));
      preset->SetAttribute(ZKey("info"), ZVariant::FromString(info));
    }
    if (favourite) {
      ZVariant on;
      on.SetBool(true);
      preset->SetAttribute(ZKey("Favourite"), on);
    }
    manager->SavePresetsFile();
    SetCurrentPreset(preset);
    EndModal(2);
  });
}

void ZPresetsWindow::OnDeletePreset() {
  ZXMLNode* preset = SelectedPreset();
  if (!SelectedFolderElement() || !preset) return;
  const ZString question = PresetQuestion("Are you sure you want to delete the selected preset <cred>{0}</cred> ?",
                                          "Are you sure you want to delete the selected preset?", *preset);
  if (!ShowQuestionDialog(this, question, ZString(), true)) return;
  Edit([&] {
    preset->Delete();
    manager->SavePresetsFile();
    // The rows still point at the deleted preset. The list is emptied before RefreshPresetList,
    // which reads from it before it fills it again.
    list->SetRows({});
    RefreshPresetList();
  });
}

void ZPresetsWindow::OnToggleFavourite() {
  ZXMLNode* preset = SelectedPreset();
  if (!preset) return;
  Edit([&] {
    // A favourite is marked by the attribute being there, whatever its value. Switching it off
    // therefore removes the attribute instead of storing false, and OnReplacePreset tests it in
    // the same way.
    if (preset->HasAttribute(ZKey("Favourite"))) {
      preset->RemoveAttribute(ZKey("Favourite"));
    } else {
      ZVariant on;
      on.SetBool(true);
      preset->SetAttribute(ZKey("Favourite"), on);
    }
    manager->SavePresetsFile();
    RefreshPresetList();
  });
}

void ZPresetsWindow::OnSortPresets() {
  ZXMLNode* folder = SelectedFolderElement();
  if (!folder) return;
  Edit([&] {
    // Reorders the nodes themselves, so the new order is saved. The Sort switch above the list
    // changes just the order in which rows are shown.
    folder->SortSubItems(ZKey("name"));
    manager->SavePresetsFile();
    RefreshPresetList();
  });
}

void ZPresetsWindow::OnPresetMoved(int32_t from, int32_t to) {
  ZXMLNode* folder = SelectedFolderElement();
  const int32_t rows = list->RowCount();
  // The list has already moved the row, so the dragged preset is found at the target position. A
  // drop that fails the checks below changes nothing in the file, and the refresh at the end puts
  // the row back.
  ZXMLNode* dragged = to >= 0 && to < rows ? list->GetPreset(to) : nullptr;
  if (folder && rowPlaces_ != RowPlaces::kNone && from >= 0 && from < rows && dragged &&
      dragged->GetParent() == folder) {
    Edit([&] {
      // Slots in the folder's child list, sub-folders included: they keep their order
      // relative to the other children.
      std::vector<ZXMLNode*> children, presets;
      for (ZXMLNode* c = folder->GetFirstChild(); c; c = c->GetNext()) {
        if (ZXMLNode::SameName(c->GetName(), ZString("preset"))) presets.push_back(c);
        children.push_back(c);
      }
      auto slot = [&](const ZXMLNode* c) {
        // A node that is not among the children gives the number of children. The filtered case
        // compares with that count to notice it and give up.
        return int32_t(std::find(children.begin(), children.end(), c) - children.begin());
      };
      int32_t fromSlot = 0, toSlot = 0;
      if (rowPlaces_ == RowPlaces::kFileOrder) {
        // The from-th preset becomes the to-th one.
        if (size_t(from) >= presets.size() || size_t(to) >= presets.size()) return;
        // The presets were read from the folder, which still has the old order, so the starting
        // index finds the dragged one. With children P0, a sub-folder, P1, P2, dragging row 0 to
        // row 2 gives slots 0 and 3.
        fromSlot = slot(presets[size_t(from)]);
        toSlot = slot(presets[size_t(to)]);
      } else {
        // Rows hide some presets: the dragged one goes just before the preset shown below
        // the drop, or after the last one shown; the hidden ones stay where they are.
        const int32_t count = int32_t(children.size());
        fromSlot = slot(dragged);
        if (to + 1 < rows) {
          const int32_t below = slot(list->GetPreset(to + 1));
          if (below == count) return;
          // Slots count positions after the dragged node has been taken out, hence the step back
          // when it comes from before its target. With A, b, C, d, E, where b and d are hidden,
          // dropping A between C and E finds E in slot 4 and uses 3, giving b, C, d, A, E.
          toSlot = below > fromSlot ? below - 1 : below;
        } else if (to > 0) {
          const int32_t above = slot(list->GetPreset(to - 1));
          if (above == count) return;
          // The same reasoning for the end of the list. Dropping A after E finds E in slot 4;
          // taking A out shifts E to 3, so slot 4 lies just behind it.
          toSlot = above > fromSlot ? above : above + 1;
        } else {
          // Reached when the dragged row is the only one shown. No neighbour tells where it should
          // go, so the file is left alone.
          return;
        }
      }
      ZPresetMerge::MoveSubItem(folder->GetChildren(), fromSlot, toSlot);
      manager->SavePresetsFile();
    });
  }
  RefreshPresetList();
}

// Export and import.

void ZPresetsWindow::OnExportFolder() {
  ZXMLNode* folder = SelectedFolderElement();
  if (!folder) return;
  ZString path;
  if (!AskPresetFile(this, "ExportPresets", "Export a preset directory", true, path)) return;
  // Exporting changes nothing in the tree, so an error is just shown. The reload that Edit
  // performs would have no purpose here.
  try {
    folder->SaveToFile(path, true);
  } catch (const ZException& e) {
    ShowErrorDialog(this, e.GetMessage(), ZString());
  }
}

void ZPresetsWindow::OnImportFolder() {
  ZXMLNode* folder = SelectedFolderElement();
  if (!folder) return;
  ZString path;
  if (!AskPresetFile(this, "ExportPresets", "Import a preset directory", false, path)) return;
  // The text for the presets' information (the file window's "Info" field).
  ZString added;
  if (!ShowEditDialog(this, ZString("Add text to information"), added, true)) return;
  Edit([&] {
    ZXMLNode loaded;
    // The file is read into a separate node before the user is asked what to do. An unreadable
    // file therefore fails while the selected folder is still untouched.
    loaded.LoadFromFile(path);
    const ZString buttons[3] = {ZString("Add"), ZString("Replace"), ZString("Cancel")};
    const int32_t answer = ShowChoiceDialog(this,
                                            ZString("Do you want to replace the contents of the selected folder or add "
                                                    "the imported presets next to existing presets?"),
                                            buttons, 2, ZString());
    // The answers count from 1: 1 adds, 2 replaces, and anything else leaves without importing or
    // saving.
    if (answer != 1 && answer != 2) return;
    const int32_t n = ZPresetImport::Import(*folder, loaded, answer == 2, added);
    const ZString message =
        answer == 1 ? Format(ZString("{0} new presets have been added.")).Arg(ZString::Int(n)).GetResult()
                    : Format(ZString("The contents have been replaced with {0} new presets.")).Arg(ZString::Int(n)).GetResult();
    ShowInformationDialog(this, message, ZString("Information"));
    manager->SavePresetsFile();
    // An import can bring sub-folders, and those need tree items of their own. RefreshPresetList
    // alone would update the rows and labels but not add them.
    RebuildFolderTree();
  });
}

void ZPresetsWindow::RestoreListedFolder(bool droppedElsewhere) {
  if (!tree) return;
  // The remembered folder may have been removed in the meantime, so it is looked up in the present
  // tree before it is used.
  ZTreeItem* listed = listedFolder_ && InTree(rootItem, listedFolder_) ? listedFolder_ : nullptr;
  // Puts the tree back on the folder whose rows the list shows. If that folder is already current,
  // a refresh is needed only when a preset was dropped elsewhere and has left the list.
  if (listed && tree->GetCurrent() != listed)
    SelectFolder(listed);
  else if (!droppedElsewhere)
    return;
  RefreshPresetList();
}

void ZPresetsWindow::MovePresetToFolder(ZTreeItem* item) {
  ZPresetFolder* folder = ZPresetFolderTree::FolderOf(item);
  ZXMLNode* preset = SelectedPreset();
  if (!folder || !folder->element || !preset) return;
  Edit([&] {
    // The node is taken out of its old folder and then appended to the new one, so it must survive
    // the removal. Dropping a preset on the folder it is already in makes it the last one there.
    // The list is not refreshed here after a successful move; RestoreListedFolder can do that.
    preset->GetParent()->GetChildren().Remove(preset, true);
    folder->element->AppendChild(preset);
    manager->SavePresetsFile();
  });
}

// Backup and restore.

void ZPresetsWindow::OnBackup() {
  ZString path;
  if (!AskPresetFile(this, "BackupPresets", "Backup presets for all Ostrevan software", true, path, true)) return;
  // Starts after the file was chosen, so the busy cursor covers the work itself and not the time
  // spent in the file window.
  BusyCursor busy(this);
  try {
    ZStringArray listed;
    ZPresetBackup::Backup(ZPresetBackup::DataFolder(), path, listed);
    busy.End();
    // Plain text: file names are shown as they are, never read as mark-up.
    ShowMultiLineTextDialog(this, ZString("Backup"), ZPresetBackup::BackupReport(listed));
  } catch (const ZException& e) {
    busy.End();
    ShowErrorDialog(this, e.GetMessage(), ZString());
  }
}

void ZPresetsWindow::OnRestore() {
  ZString path;
  if (!AskPresetFile(this, "BackupPresets", "Restore presets from backup for all Ostrevan software", false, path, true))
    return;
  // Asked after the file is chosen and before anything is written, so both a cancelled choice and
  // a refusal leave the preset files unchanged.
  if (!ShowQuestionDialog(this,
                          ZString("Are you sure you want to replace all preset files for every Ostrevan software with "
                                  "the contents of the backup?"),
                          ZString(), true))
    return;
  BusyCursor busy(this);
  try {
    ZPresetBackup::Report report;
    ZPresetBackup::Restore(ZPresetBackup::DataFolder(), path, report);
    busy.End();
    ShowMultiLineTextDialog(this, ZString("Restore from backup"), ZPresetBackup::RestoreReport(report));
  } catch (const ZException& e) {
    busy.End();
    ShowErrorDialog(this, e.GetMessage(), ZString());
  }
  // Restored presets of this window's own type show at once.
  manager->ReloadPresetsFile();
  RebuildFolderTree();
}
