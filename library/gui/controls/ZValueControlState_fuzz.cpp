// Arbitrary bytes as the saved state of value controls: a range control (value and
// maximum) and an option control load it, repaint their text, save and load again.
// Wrong types, out-of-range indexes and absurd numbers end in clamped values, never in a
// crash.
#include "library/gui/controls/ZValueControlBase.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/controls/testing/ZTestValue.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZWindowsModule& module = ZHeadlessGUI::Module();
  ZXMLNode state;
  if (!ZHeadlessGUI::LoadTree(data, size, state)) return 0;
  ZTestWindow window(module.GetRootControl(), 300, 200);
  ZTestValue low(0.25, 0, 1), high(0.75, 0, 1), mode({"Off", "Soft", "Hard"}, 1);
  auto* range = new ZValueControlBase(&window, ZString("Range"), &low, false, &high, false);
  auto* option = new ZValueControlBase(&window, ZString("Mode"), &mode, false, nullptr, false);
  try {
    for (ZValueControlBase* c : {range, option}) {
      c->LoadState(state);
      c->UpdateText();
      ZXMLNode saved("state");
      c->SaveState(saved);
      c->LoadState(saved);
      c->CycleOption(1);
    }
    window.Layout();
  } catch (const ZException&) {
    // A state may be refused; the controls keep their values.
  }
  return 0;
}
