// Arbitrary bytes as a window state file loaded into a small window tree: a collapsable
// window with a stored placement, a collapsable panel and a nested child, all by id.
// Damaged input is a ZException before anything is applied; whatever loads leaves the
// window inside the work area at a size of at least one pixel, and saving it again works.
#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>
#include <memory>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

const ZRect kArea = ZHeadlessGUI::kArea;

ZControl* Stored(ZControl* parent, const char* id) {
  auto* c = new ZProbeControl(parent, id);
  c->size = ZPoint(30, 20);
  c->SetFlag(kFlagEnableSaveState, true);
  c->SetFlag(kFlagSaveSubControlState, true);
  c->SetFlag(kFlagCollapsable, true);
  return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZWindowsModule& module = ZHeadlessGUI::Module();
  ZXMLNode root;
  if (!ZHeadlessGUI::LoadTree(data, size, root)) return 0;
  ZTestWindow window(module.GetRootControl(), 300, 200);
  window.id = ZString("Main");
  window.pos = ZPoint(40, 50);
  window.SetFlag(kFlagCollapsable, true);
  window.captionButtons = 0x02;
  ZControl* panel = Stored(&window, "Panel");
  Stored(panel, "Knob");
  Stored(&window, "Meter");
  try {
    window.LoadState(root);
  } catch (const ZException&) {
    // A state that cannot be applied is refused, never a crash.
  }
  // (Collapsed, the window is as tall as its style's caption: none here.)
  Check(window.GetWidth() >= 1 && (window.IsCollapsed() || window.GetHeight() >= 1));
  if (window.HasFlag(kFlagStoredPlacementApplied)) {
    Check(window.pos.x >= kArea.left && window.pos.y >= kArea.top);
    Check(window.pos.x + int64_t(window.GetWidth()) - 1 <= kArea.right);
    Check(window.pos.y + int64_t(window.GetHeight()) - 1 <= kArea.bottom);
  }
  ZXMLNode again("ControlState");
  window.SaveState(again);
  return 0;
}
