// ZPresetBrowserWindow.h
//
// The preset browser of one preset id of a definition-driven plug-in: a small top-level
// window with the id's presets, optionally its preset folders ("presetfolders"), and
// buttons to load, create, replace and delete presets. ZAudioPlugin::OpenPresetBrowser
// makes and shows it (and closes it again on the next call while it is visible).
//
//   auto* browser = new ZPresetBrowserWindow(nameDisplay, &plugin, ZString("Lead"));
//   browser->ShowWindow();               // "Presets for Lead", 300 x 300
//
// Failures of the actions (an unusable typed name: "Invalid preset name."; a preset that
// cannot be read, written or deleted) show the error dialog and refresh the lists.
//
// GUI thread; construction allocates and creates the preset directory.
#pragma once

#include "library/core/string/ZStringArray.h"
#include "library/gui/controls/ZControl.h"

class ZAudioPlugin;
class ZButton;
class ZListBox;
struct ZClickEventInfo;

class ZPresetBrowserWindow;
// The product editor's name for the same window.
using ZPresetBrowser = ZPresetBrowserWindow;

class ZPresetBrowserWindow : public ZControl {
public:
  ZPresetBrowserWindow(ZControl* parent, ZAudioPlugin* plugin, const ZString& id);
  ~ZPresetBrowserWindow() override;

  // The handlers. Folders are addressed by row: row 0 is the directory itself.
  void FillFolders();
  void FillPresets();
  void NewFolder();
  void LoadSelected();
  void NewPreset();
  void ReplaceSelected();
  void DeleteSelected();
  // The selected folder ("" for the directory itself) and preset ("" with no rows).
  ZString SelectedFolder() const;
  ZString SelectedPreset() const;
  // A typed folder or preset name names one entry right below the directory: not empty,
  // without "/", "\\", ".." or control characters.
  static bool IsAcceptableName(const ZString& name);

  ZAudioPlugin* GetPlugin() const { return plugin_; }
  const ZString& GetPresetId() const { return presetId_; }
  const ZString& GetPresetDirectory() const { return directory_; }
  bool ShowsFolders() const { return foldersShown_; }
  ZListBox* GetFolderList() const { return folderList_; }
  ZListBox* GetPresetList() const { return presetList_; }
  const ZStringArray& GetFolderNames() const { return folderNames_; }
  const ZStringArray& GetPresetNames() const { return presetNames_; }
  // "New" (folders), then "Load", "New", "Replace", "Delete".
  ZButton* GetButton(int32_t i) const { return i >= 0 && i < 5 ? buttons_[i] : nullptr; }

private:
  void OnFolderSelected(const ZControlEventInfo& info);
  void OnPresetActivated(const ZControlEventInfo& info);
  void OnButton(const ZClickEventInfo& info);
  // The selected preset's name into `name`; true when there is one and the user agreed.
  bool ConfirmSelected(const char* question, ZString& name);
  ZButton* MakeButton(ZControl* parent, const ZString& id, const ZString& text);
  ZListBox* MakeList(ZControl* parent, const ZString& id, const ZString& caption);
  static void SetRows(ZListBox* list, const ZStringArray& names, int32_t selected);

  ZAudioPlugin* plugin_;
  ZString presetId_;
  ZString directory_;
  bool foldersShown_ = false;
  ZListBox* folderList_ = nullptr;
  ZListBox* presetList_ = nullptr;
  ZStringArray folderNames_;
  ZStringArray presetNames_;
  ZButton* buttons_[5] = {};
  int32_t folderSelection_ = 0;
  int32_t presetSelection_ = 0;
};
