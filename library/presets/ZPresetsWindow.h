// ZPresetsWindow.h
//
// The preset management window of one preset manager: the folder tree ("Directory"
// elements of the ".presets" tree) on the left with its folder buttons, the presets of
// the selected folder on the right with the preset buttons, and the search. Every change
// made here is written to the file at once; a change that fails shows the error, reloads
// the file and rebuilds the tree, so the window again shows what is on disk.
//
//   manager.ShowPresetsWindow(editor, false);     // opens it, a second call closes it
//
// GUI thread. Questions and names go through the dialog handler (ZDialogHandler).
#pragma once

#include "library/core/string/ZString.h"
#include "library/gui/controls/ZControl.h"

#include <cstdint>
#include <utility>
#include <vector>

class ZButton;
class ZEdit;
class ZPresetFolderTree;
class ZSplitter;
class ZPresetListBox;
class ZPresetManager;
class ZSubControl;
class ZTreeItem;
class ZXMLNode;
struct ZClickEventInfo;
struct ZListMoveEventInfo;
struct ZSubControlEventInfo;

class ZPresetsWindow : public ZControl {
public:
  static constexpr int32_t kAutoOpenFolders = 20;
  static constexpr int32_t kDefaultWidth = 640;
  static constexpr int32_t kDefaultHeight = 480;

  ZPresetsWindow(ZPresetManager* manager, ZControl* owner);
  ~ZPresetsWindow() override;

  // The saved state in two passes around a refresh (the tree's folder first, then the
  // list's row), then the preset pending from construction.
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;
  // Refills the list for the selected folder (favourites, sorting, search), relabels the
  // folders and enables the buttons; names made unique are written back.
  void RefreshPresetList();
  void RebuildFolderTree();
  void UpdateFolderLabels(ZTreeItem* item, const class ZSearchFilter* query);
  // Selects the folder holding the preset and the preset's row.
  void ShowPreset(ZXMLNode* preset);
  void ShowPresetInformation();
  // Makes the element the manager's current preset.
  void SetCurrentPreset(ZXMLNode* preset);
  // The search text (the search field shows it) and a refill of the list.
  void SetSearchText(const ZString& text);
  const ZString& GetSearchText() const { return searchText_; }

  // Handlers.
  void OnNewFolder();
  void OnRenameFolder();
  void OnDeleteFolder();
  void OnLoadPreset();
  void OnRandomPreset();
  void OnPreviousPreset();
  void OnNextPreset();
  void OnSubmitPreset();
  void OnDownloadPresets();
  void OnClearSearch();
  void OnAddPreset();
  void OnAddRandomPreset();
  void OnRandomRename();
  void OnRenamePreset();
  void OnEditInformation();
  void OnReplacePreset();
  void OnDeletePreset();
  void OnToggleFavourite();
  void OnSortPresets();
  // A row dragged from one place of the list to another (the list has moved its row).
  void OnPresetMoved(int32_t from, int32_t to);
  // Moves the list's selected preset to the end of the item's folder and writes the file.
  void MovePresetToFolder(ZTreeItem* item);
  // After a drag of a list row: a drag over the folder tree makes the folder under the
  // pointer current without an event, so the folder whose presets the list shows becomes
  // the tree's selection again (made visible) and the list is refilled; a drop elsewhere
  // refills the list too, as the preset may have left the folder.
  void RestoreListedFolder(bool droppedElsewhere);
  void OnBackup();
  void OnRestore();
  void OnExportFolder();
  void OnImportFolder();
  void OnAutoOpen();
  void OnOpenAll();
  void OnCloseAll();

  bool HasNamedPresets() const { return namedPresets_; }
  // What a list position means in the file: nothing (view sorting, or rows of several
  // folders), the folder's presets in file order, or some of them in file order.
  enum class RowPlaces : uint8_t { kNone, kFileOrder, kFiltered };
  // The switches of the caption items (0 or 1).
  uint8_t autoOpen = 0;
  uint8_t favouritesOnly = 0;
  uint8_t sortedView = 0;

  ZPresetManager* manager;
  // The window's client: the folder tree in column 0, the preset list in column 1.
  ZSplitter* splitter = nullptr;
  ZPresetFolderTree* tree = nullptr;
  ZTreeItem* rootItem = nullptr;
  ZPresetListBox* list = nullptr;
  ZButton *folderAdd = nullptr, *folderRename = nullptr, *folderDelete = nullptr, *folderExport = nullptr,
          *folderImport = nullptr;
  ZButton *load = nullptr, *presetAdd = nullptr, *presetRename = nullptr, *replace = nullptr, *presetDelete = nullptr,
          *submit = nullptr, *sort = nullptr;
  ZSubControl *favouriteItem = nullptr, *showItem = nullptr, *sortItem = nullptr;
  // The preset information shown for the selected row (in the information field).
  ZString information;
  // With named presets only: the search field and the read-only information field.
  ZEdit* searchField = nullptr;
  ZEdit* infoField = nullptr;

private:
  // The window's own state, then the states of the splitter's cells under the same node.
  void LoadOwnState(ZXMLNode& node);
  template <class Body>
  void Edit(Body&& body);
  ZTreeItem* SelectedFolder();
  ZXMLNode* SelectedFolderElement();
  ZXMLNode* SelectedPreset();
  // Appends a new "preset" to the selected folder and lets the owner store the settings
  // into it; false (the element gone again) when the owner declines.
  bool SaveSettingsInto(ZXMLNode*& preset, bool silent, const ZString& name);
  ZString PresetQuestion(const char* named, const char* plain, ZXMLNode& preset);
  void SelectFolder(ZTreeItem* item);
  void LoadRow(int32_t row);
  ZButton* AddButton(class ZLayout* layout, const char* id, const char* caption, void (ZPresetsWindow::*handler)(),
                     const char* help);
  ZSubControl* AddItem(ZControl* target, const char* id, const char* caption, int32_t icon, uint8_t* switched,
                       void (ZPresetsWindow::*handler)(), const char* help);
  void Run(const void* source);
  void OnButton(const ZClickEventInfo& click);
  void OnItem(const ZSubControlEventInfo& click);
  void OnTreeSelect(const ZControlEventInfo& info);
  void OnListSelect(const ZControlEventInfo& info);
  void OnListActivate(const ZControlEventInfo& info);
  void OnListRowMoved(const ZListMoveEventInfo& move);
  void OnSearchEdited(const ZControlEventInfo& info);
  void AddSearchAndInformation();

  using Handler = void (ZPresetsWindow::*)();
  std::vector<std::pair<const void*, Handler>> handlers_;
  bool namedPresets_ = false;
  ZString searchText_;
  RowPlaces rowPlaces_ = RowPlaces::kNone;
  ZXMLNode* pendingPreset_ = nullptr;
  // The folder item the list was last filled from (checked against the tree before use).
  ZTreeItem* listedFolder_ = nullptr;
};
