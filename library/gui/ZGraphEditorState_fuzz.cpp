// Arbitrary bytes as a graph editor's stored view state, loaded into an editor with three
// items (two envelopes and a ranged item), then painted into a bitmap whose clip leaves a
// guard band. A child that does not load leaves its item as it was; nothing is ever drawn
// outside the clip.
#include "library/core/string/ZException.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/ZGraphItem.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/editors/ZEnvelopeGraph.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"
#include "library/io/xml/ZXMLNode.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr uint32_t kGuard = 0x5A5A5A5Au;

bool Valid(const ZPointArray& e) {
  for (int32_t i = 0; i < e.Count(); ++i) {
    if (std::isnan(e[i].X) || std::isnan(e[i].Y)) return false;
    if (i > 0 && e[i].X < e[i - 1].X) return false;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZWindowsModule& module = ZHeadlessGUI::Module();
  ZXMLNode state;
  if (!ZHeadlessGUI::LoadTree(data, size, state)) return 0;
  ZTestWindow window(module.GetRootControl(), 300, 200);
  auto* editor = new ZGraphEditor(&window, ZString("Graph"));
  editor->SetFlag(kFlagAutomaticSize, false);
  editor->size = ZPoint(240, 160);
  editor->clientRect = ZRect(0, 0, 239, 159);
  ZEnvelopeGraph first, third;
  ZRangedGraphItem second;
  first.Points.SetLine(0.0, 1.0);
  third.Points.SetLine(1.0, 0.0);
  editor->AddGraph(first, true);
  editor->AddGraph(second);
  editor->AddGraph(third);
  editor->UpdateLayout(editor->clientRect);
  try {
    editor->LoadState(state);
  } catch (const ZException&) {
  }
  if (!Valid(first.Points) || !Valid(third.Points)) std::abort();
  ZBitmap bitmap(260, 180);
  bitmap.Fill(ZColor::FromValue(kGuard));
  bitmap.SetClipRect(ZRect(10, 10, 249, 169));
  ZDrawerToZBitmap drawer(&bitmap);
  try {
    editor->PaintGraph(drawer);
  } catch (const ZException&) {
  }
  for (int32_t y = 0; y < 180; ++y)
    for (int32_t x = 0; x < 260; ++x)
      if ((x < 10 || x > 249 || y < 10 || y > 169) && *bitmap.PixelAt(x, y) != kGuard) std::abort();
  editor->RemoveGraph(first);
  editor->RemoveGraph(second);
  editor->RemoveGraph(third);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  return 0;
}
