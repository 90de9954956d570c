// ZFileDialog.h
//
// The modal window for choosing a file to load or a name to save to ("File_" + settings
// name): a path field with Locate, a file selector, in save mode a file name field, a
// filter button when there are several file types, a panel for the caller's controls, and
// Ok and Cancel. It stores per settings name where the user was, the filter and the last
// name (not when cancelled), and asks before an existing file is overwritten.
//
//   ZFileDialog dialog(owner, ZString("ExportPoints"), true, ZString("Export points"), &csv, ZString(), 62);
//   if (RunModalDialog(&dialog) == 1) Save(dialog.GetChosenPath());
//
// A path typed into the path field is read below the window's root (absolute only when
// the root is empty) and jumped to only when it names an existing folder at or below the
// root; the stored "Path" and "RootPath" follow the same rule. GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/io/file/ZFileTypeList.h"

#include <memory>

class ZButton;
class ZEdit;
class ZFileSelector;
class ZPanel;
class ZPopupList;
class ZSampleBuffer;
struct ZClickEventInfo;
struct ZControlMouseInfo;

class ZFileDialog : public ZControl {
public:
  enum : uint8_t { kSaveMode = 0x01, kAskOverwrite = 0x02, kStayOpenOnDoubleClick = 0x04 };

  ZFileDialog(ZControl* owner, const ZString& settingsName, bool save, const ZString& title,
              const ZFileTypeList* types, const ZString& rootPath, uint16_t options);
  ~ZFileDialog() override;

  // The chosen name without folder: save mode the typed name with the single extension
  // of the chosen type appended unless it ends with it already; load mode the current
  // file row's name.
  ZString GetFileName() const;
  // The folder shown joined with GetFileName.
  ZString GetChosenPath() const;
  // The folder shown (the tree's current item, else its root).
  ZString GetDirectory() const;
  // Ends the window; with 1 in save mode an existing file is asked about first (No keeps
  // the window open and answers false).
  using ZControl::Close;
  bool Close(int32_t result);
  // Moves to a folder relative to the root (absolute with an empty root) when it is one.
  void GoToPath(const ZString& relative, bool restoring);
  void SetFileName(const ZString& name, bool restoring);
  void ApplyFilter();
  ZString GetFilterText(int32_t index) const;
  // A typed or stored path as a folder relative to the root, or false when it is none at
  // or below the root.
  bool ResolvePath(const ZString& typed, ZString& relative) const;

  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;

  // The handlers (public for scripted runs).
  void OnOk();
  void OnPathEnter();
  void OnFileChosen();
  void OnFileClicked();
  void OnDirectoryChanged();
  void OnFilterChosen(int32_t index);

  ZEdit* pathEdit = nullptr;
  ZButton* locateButton = nullptr;
  ZFileSelector* selector = nullptr;
  ZEdit* fileNameEdit = nullptr;
  ZButton* filterButton = nullptr;
  ZPanel* custom = nullptr;
  ZButton* okButton = nullptr;
  ZButton* cancelButton = nullptr;
  std::unique_ptr<ZPopupList> filterMenu;
  const ZFileTypeList* types;
  int32_t filterIndex = 0;
  ZFileTypeList currentFilter;
  uint8_t optionBits;
  bool rootPathEmpty;
  // The result Close ended with (0 while open); headless runs read it.
  int32_t closedWith = 0;
  ZEventT<ZControlEventInfo> onFileActivated;

private:
  const ZFileType* FilterType() const;
  bool SingleExtension(ZString& extension) const;
  void UpdatePathEdit();
  void UpdateFileNameEdit();
  void OnButton(const ZClickEventInfo& info);
  void OnDirectoryEvent(const ZControlEventInfo& info);
  void OnChosenEvent(const ZControlEventInfo& info);
  void OnSelectorClick(const ZControlMouseInfo& info);
  void OnPathEntered(const ZControlEventInfo& info);
  void OnLocate();
  void OnFilterButton();
};

// Lets the user pick an audio file ("Load audio file", settings "LoadAudio" when empty)
// and loads it; a file that does not load shows "Error loading file \"{0}\"." and answers
// false. `outPath` (may be null) receives the chosen path.
bool ShowLoadAudioFileDialog(ZControl* owner, ZSampleBuffer& buffer, const ZString& caption,
                             const ZString& settingsName, ZString* outPath, const ZString& rootPath);
