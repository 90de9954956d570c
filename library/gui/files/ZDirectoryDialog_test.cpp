/*
 * Tests that the directory dialog restores its stored root and folder, refuses unusable roots and
 * adds its own buttons on request. State passes from one dialog to the next through an XML node in
 * memory, and the folders are real ones made by the fixture.
 */
#include "library/gui/files/ZDirectoryDialog.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/files/ZDirectoryTree.h"
#include "library/gui/files/testing/ZFolderFixture.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ZDirectoryDialogTest : public ZControlPaintTest {
protected:
  std::unique_ptr<ZDirectoryDialog> Make(const ZString& root, bool okCancel = true) {
    return std::make_unique<ZDirectoryDialog>(window.get(), ZString("Import"), ZString("Import all files"), root,
                                              okCancel);
  }
  // Counts direct children, so the tool buttons, which are children of the tree, are left out.
  int32_t Buttons(ZControl* c) {
    int32_t n = 0;
    for (int32_t i = 0; i < c->GetChildCount(); ++i)
      if (dynamic_cast<ZButton*>(c->GetChild(i))) ++n;
    return n;
  }
  ZFolderFixture f;
};

TEST_F(ZDirectoryDialogTest, TheStoredRootAndFolderComeBackAndReplaceTheCallersRoot) {
  f.Folder("lib/a/b");
  f.Folder("other");
  auto first = Make(f.Z("lib"));
  EXPECT_EQ(Utf8Of(first->id), "Directory_Import");
  first->tree->SelectPath(f.Z("lib/a/b"), false);
  ZXMLNode state(ZString("ControlState"));
  first->SaveState(state);
  // This check also makes "Root" the cached attribute that the next line reads.
  ASSERT_TRUE(state.HasAttribute("Root"));
  EXPECT_EQ(Utf8Of(state.GetCachedAttribute().ToString()), f.P("lib"));
  // Starting from another root shows that the result comes from the stored state.
  auto second = Make(f.Z("other"));
  second->LoadState(state);
  EXPECT_EQ(Utf8Of(second->tree->GetItemPath(nullptr)), f.P("lib"));
  EXPECT_EQ(Utf8Of(second->GetChosenPath()), f.P("lib/a/b"));
  // A stored folder that vanished: the deepest one left.
  std::filesystem::remove_all(f.P("lib/a/b"));
  auto third = Make(f.Z("other"));
  third->LoadState(state);
  EXPECT_EQ(Utf8Of(third->GetChosenPath()), f.P("lib/a"));
}

TEST_F(ZDirectoryDialogTest, ARelativeOrMissingStoredRootIsNotTaken) {
  f.Folder("mine");
  // The first root fails the leading slash test, the second the test that the folder exists. No
  // "Path" is stored, so the caller's root stays chosen.
  for (const char* root : {"relative/path", "/no/such/folder/anywhere"}) {
    ZXMLNode state(ZString("ControlState"));
    state.SetAttribute("Root", ZVariant::FromString(ZString(root)));
    auto d = Make(f.Z("mine"));
    d->LoadState(state);
    EXPECT_EQ(Utf8Of(d->tree->GetItemPath(nullptr)), f.P("mine")) << root;
  }
}

TEST_F(ZDirectoryDialogTest, WithoutTheFlagItHasNoButtonsOfItsOwn) {
  EXPECT_EQ(Buttons(Make(f.Z(), true).get()), 2);
  EXPECT_EQ(Buttons(Make(f.Z(), false).get()), 0);
}

} // namespace
