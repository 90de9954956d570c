// Arbitrary bytes as a tree's saved state, loaded into a tree of a fixed item set, laid
// out, saved again and rebuilt. States naming missing items, broken paths, wrong types or
// absurd numbers end in the defaults the tree chooses, never in a crash.
#include "library/gui/controls/ZTreeControl.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>

namespace {

ZTreeItem* Add(ZTreeItem* parent, const char* text) { return parent->AddChild(ZContentRef(ZString(text), 24)); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZWindowsModule& module = ZHeadlessGUI::Module();
  ZXMLNode state;
  if (!ZHeadlessGUI::LoadTree(data, size, state)) return 0;
  ZTestWindow window(module.GetRootControl(), 300, 200);
  auto* tree = new ZTreeControl(&window, ZString("Tree"));
  tree->treeFlags |= ZTreeControl::kOwnsRoot;
  ZTreeItem* root = tree->CreateRoot();
  root->content.SetText(ZString("R"));
  ZTreeItem* a = Add(root, "A");
  Add(a, "A1");
  Add(Add(a, "A2"), "A2x");
  Add(root, "B");
  Add(Add(root, "C"), "C1");
  tree->listFlags |= ZListControl::kItemChecks;
  try {
    tree->LoadState(state);
    window.Layout();
    ZXMLNode saved("state");
    tree->SaveState(saved);
    tree->LoadState(saved);
    tree->RebuildRows();
  } catch (const ZException&) {
    // A state may be refused as a whole; the tree keeps what it had.
  }
  return 0;
}
