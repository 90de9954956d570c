// ZDirectoryDialog.h
//
// The modal window for choosing a folder ("Directory_" + settings name): a directory tree
// with its tool buttons, a panel for the caller's controls and, when asked for, Ok and
// Cancel. It stores the tree's root and the chosen folder whenever it is hidden (Cancel
// too), so the next window of the settings name opens there; a stored root replaces the
// caller's.
//
//   ZDirectoryDialog dialog(owner, ZString("ImportAllFiles"), ZString("Import all files from a directory"),
//                           ZString(), true);
//   if (RunModalDialog(&dialog) == 1) Import(dialog.GetChosenPath());
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"

class ZDirectoryTree;
class ZPanel;

class ZDirectoryDialog : public ZControl {
public:
  ZDirectoryDialog(ZControl* owner, const ZString& settingsName, const ZString& title, const ZString& rootPath,
                   bool okCancel);

  // The tree's current folder, else its root.
  ZString GetChosenPath() const;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;

  ZDirectoryTree* tree = nullptr;
  ZPanel* custom = nullptr;
};
