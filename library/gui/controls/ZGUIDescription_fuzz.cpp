// Arbitrary bytes as a GUI description: loaded as a tree in any form, built into a
// window and laid out once. Damaged documents and descriptions end in a ZException at
// most (the loader's, a required attribute's, nesting), never in a crash; whatever was
// built is laid out and destroyed with the window.
#include "library/core/string/ZException.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZWindowsModule& module = ZHeadlessGUI::Module();
  ZXMLNode root;
  if (!ZHeadlessGUI::LoadTree(data, size, root)) return 0;
  ZTestWindow window(module.GetRootControl(), 300, 200);
  try {
    window.LoadAttributes(root);
  } catch (const ZException&) {
    // What was built before the failure stays in the tree and is laid out.
  }
  try {
    window.Layout();
  } catch (const ZException&) {
    // A layout may refuse a description ("Invalid side-layout direction.").
  }
  ZXMLNode structure("ControlStructure");
  window.WriteStructure(structure);
  return 0;
}
