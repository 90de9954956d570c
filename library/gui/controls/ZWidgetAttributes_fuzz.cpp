// Arbitrary bytes as the description element and the saved state of each value-drag
// widget (knob, rotator, value button, vertical and horizontal trackers, switcher, zoomer,
// scroll bar): each reads the element and the state, lays out, paints its text, steps and
// zooms once. Wrong types, NaN, huge or negative numbers and empty ranges end in the
// widgets' defaults or clamped values, never in a crash.
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/controls/ZSwitcher.h"
#include "library/gui/controls/ZTracker.h"
#include "library/gui/controls/ZValueButton.h"
#include "library/gui/controls/ZVerticalTracker.h"
#include "library/gui/controls/ZZoomer.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/controls/testing/ZTestValue.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZWindowsModule& module = ZHeadlessGUI::Module();
  ZXMLNode node;
  if (!ZHeadlessGUI::LoadTree(data, size, node)) return 0;
  ZTestWindow window(module.GetRootControl(), 300, 200);
  ZTestValue value(0.5, 0, 1), top(0.75, 0, 1), mode({"A", "B", "C"}, 1);
  std::unique_ptr<ZControl> controls[] = {
      std::make_unique<ZKnob>(&window, ZString("Knob"), &value, false),
      std::make_unique<ZValueButton>(&window, ZString("Button"), &mode, false),
      std::make_unique<ZVerticalTracker>(&window, ZString("Vertical"), &value, false),
      std::make_unique<ZTracker>(&window, ZString("Tracker"), &value, false, &top, false),
      std::make_unique<ZSwitcher>(&window, ZString("Switcher"), &mode, false, true),
      std::make_unique<ZZoomer>(&window, ZString("Zoomer"), 1, 0.0, 1.0, 0x0F, 0.1),
      std::make_unique<ZScrollBar>(&window, ZString("Bar"), 0, 0, 100, 0, 10),
  };
  for (auto& c : controls) {
    ZLoadDescriptionAndState(*c, node);
    if (auto* v = dynamic_cast<ZValueControlBase*>(c.get())) {
      v->StepBy(7, false);
      v->CycleOption(1);
      v->UpdateText();
    }
    if (auto* z = dynamic_cast<ZZoomer*>(c.get())) {
      z->ZoomIn(false, false);
      z->ZoomOutAt(z->GetStart(), false, true);
      z->ScrollLines(2, true);
    }
  }
  try {
    window.Layout();
  } catch (const ZException&) {
  }
  return 0;
}
