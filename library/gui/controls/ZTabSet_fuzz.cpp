// Arbitrary bytes as the description element and the saved state of the layout widgets
// (tab set, splitter grid, selector): each reads the element and the state, lays out,
// paints and takes a few clicks, keys and drags. Tabs without text, negative or huge
// counts, NaN, negative or huge saved sizes and out-of-range selections end in the
// widgets' defaults or clamped values, never in a crash or an endless loop.
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZSelector.h"
#include "library/gui/controls/ZSplitter.h"
#include "library/gui/controls/ZTabSet.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>
#include <memory>

namespace {

void Send(ZControl& window, ZControl& c, int32_t kind, int32_t x, int32_t y, int32_t key) {
  ZInputEvent e;
  e.kind = kind;
  e.x = c.windowPos.x + x;
  e.y = c.windowPos.y + y;
  e.key = key;
  e.keyState = kind == ZInputEventKind::MouseMove ? KeyStateLeft : 0;
  window.DispatchEvent(e);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZWindowsModule& module = ZHeadlessGUI::Module();
  ZXMLNode node;
  if (!ZHeadlessGUI::LoadTree(data, size, node)) return 0;
  ZTestWindow window(module.GetRootControl(), 300, 200);
  auto* tabs = new ZTabSet(&window, ZString("Tabs"), true);
  auto* split = new ZSplitter(&window, ZString("Split"), false);
  auto* selector = new ZSelector(&window, ZString("Pick"), nullptr, false, false);
  ZControl* controls[] = {tabs, split, selector};
  int32_t y = 0;
  for (ZControl* c : controls) {
    ZLoadDescriptionAndState(*c, node);
    c->SetFlag(kFlagAutomaticSize, false);
    c->pos = ZPoint(0, y);
    c->size = ZPoint(300, 60);
    y += 66;
  }
  try {
    window.Layout();
    for (ZControl* c : controls) {
      Send(window, *c, ZInputEventKind::MouseLeftDown, 150, 30, 0);
      Send(window, *c, ZInputEventKind::MouseMove, 20, 50, 0);
      Send(window, *c, ZInputEventKind::MouseLeftUp, 20, 50, 0);
      Send(window, *c, ZInputEventKind::KeyDown, 0, 0, 0x27);
    }
    tabs->ScrollRight();
    tabs->ScrollLeft();
    window.Layout();
  } catch (const ZException&) {
  }
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  return 0;
}
