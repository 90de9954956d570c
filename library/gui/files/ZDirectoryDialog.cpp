/*
 * Builds a window around a directory tree and saves and restores the tree's root and chosen folder
 * as two attributes. Restoring goes through the tree, which falls back to the nearest folder it
 * can find.
 */
#include "library/gui/files/ZDirectoryDialog.h"

#include "library/gui/files/ZDialogWindow.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/files/ZDirectoryTree.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/io/file/ZFile.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

ZDirectoryDialog::ZDirectoryDialog(ZControl* owner, const ZString& settingsName, const ZString& title,
                                   const ZString& rootPath, bool okCancel)
    : ZControl(ZDialogWindow::Parent(owner), ZDialogWindow::Id("Directory_", settingsName)) {
  ZControl* ownerWindow = ZDialogWindow::OwnerWindow(owner);
  CreateAsWindow(ownerWindow, title, false, ZPoint(0, 0), ZPoint(1, 1), false);
  tree = new ZDirectoryTree(this, ZString("tree"), rootPath, false, true);
  tree->minClientSize = ZPoint(300, 300);
  // With an empty root path this also adds the place, drives and favourites buttons.
  tree->CreateButtons(nullptr, false);
  SetClientControl(tree);
  custom = new ZPanel(this, ZString("custom"), false);
  if (okCancel) AddOkCancelButtons(0, nullptr, nullptr, nullptr);
  (new ZSideLayout(this, ZSideLayout::kBottom))->Add(custom);
}

ZString ZDirectoryDialog::GetChosenPath() const { return tree->GetItemPath(tree->GetCurrent()); }

bool ZDirectoryDialog::SaveState(ZXMLNode& node) {
  ZControl::SaveState(node);
  node.SetAttribute("Root", ZVariant::FromString(tree->GetItemPath(nullptr)));
  node.SetAttribute("Path", ZVariant::FromString(GetChosenPath()));
  return true;
}

void ZDirectoryDialog::LoadState(ZXMLNode& node) {
  ZControl::LoadState(node);
  // The flag is cleared below once a path was applied, so a later load leaves the tree where the
  // user has it.
  if (!tree->HasFlag(kFlagEnableSaveState)) return;
  if (node.HasAttribute("Root")) {
    // The cached attribute is the one the last HasAttribute found, so the two calls must stay
    // together. An empty root is valid and means the whole computer.
    const ZString root = node.GetCachedAttribute().ToString();
    // A stored root that is no folder any more (or a relative text) is not taken.
    if (root.IsEmpty() || (root.At(0) == u'/' && ZFile::DirectoryExists(root))) tree->SetRoot(root, false, false);
  }
  // This follows the root, because SelectPath searches below the current root.
  if (node.HasAttribute("Path")) {
    tree->SelectPath(node.GetCachedAttribute().ToString(), true);
    tree->SetFlag(kFlagEnableSaveState, false);
  }
}
