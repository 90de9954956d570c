#include "plugin/equalizer/ZEqualizerGraphControl.h"

#include "library/gui/ZGraphItem.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/styles/ZStyle.h"

ZEqualizerGraphControl::ZEqualizerGraphControl(ZControl* parent, const ZString& id)
    : ZGraphEditor(parent, id), ZEqualizerGraphView(static_cast<ZGraphEditor&>(*this)) {
  // The bands' own handles, hints and curves stand in for axes, grid and zooming.
  HideAxesAndZoomers();
  Flags &= ~uint32_t(kXGrid | kYGrid | kReadout | kVerticalCrosshair | kHorizontalCrosshair);
}

void ZEqualizerGraphControl::ComputeGeometry() {
  ZGraphEditor::ComputeGeometry();
  Follow();
}

void ZEqualizerGraphControl::Follow() {
  Origin = windowPos;
  const ZRect client(0, 0, GetWidth() - 1, GetHeight() - 1);
  if (client.left != Client.left || client.top != Client.top || client.right != Client.right ||
      client.bottom != Client.bottom || Editor.PlotRect.IsEmpty())
    Layout(client);
}

void ZEqualizerGraphControl::Paint(ZControlDrawer& drawer) {
  Follow();
  drawer.FillRectangle(Client.left, Client.top, Client.right, Client.bottom, Background, 1);
  ZEqualizerGraphView::Paint(drawer);
  // The editor's own items listed beside the parts (the pass filters' frequency markers)
  // paint over them; their input reaches them through the editor.
  for (int32_t i = 0; i < GetGraphCount(); ++i) {
    ZGraphItem* item = GetGraphItem(i);
    if (item->IsVisible() && !IsPartItem(item)) item->Paint(*this, drawer);
  }
}

int32_t ZEqualizerGraphControl::ProcessEvent(ZInputEvent& event) {
  Follow();
  // The editor's own items first: a marker's line lies across the bands' plot, whose
  // empty places the band item takes for its selection.
  if (!PlotRect.IsEmpty())
    for (int32_t i = 0; i < GetGraphCount(); ++i) {
      ZGraphItem* item = GetGraphItem(i);
      if (item->IsVisible() && !IsPartItem(item) && item->ProcessEvent(*this, event)) return 1;
    }
  if (ZEqualizerGraphView::ProcessEvent(event)) return 1;
  // The view neither zooms nor scrolls: wheel and arrow keys the bands leave skip the
  // editor's zooming.
  const bool zooming = event.kind == ZInputEventKind::MouseWheel ||
                       ((event.kind == ZInputEventKind::KeyDown || event.kind == ZInputEventKind::KeyUp) && event.key >= 0x25 &&
                        event.key <= 0x28);
  if (zooming) return ZControl::ProcessEvent(event);
  return ZGraphEditor::ProcessEvent(event);
}

void ZEqualizerGraphControl::InvalidateView() { Invalidate(); }

ZPoint ZEqualizerGraphControl::SetMousePosition(int32_t x, int32_t y, ZPoint fallback, int32_t pointer) {
  if (pointer != 0) return fallback;
  return ZControl::SetMousePosition(x, y, fallback, false);
}

int32_t ZEqualizerGraphControl::GetStyleValue(int32_t number) {
  ZStyle* style = GetStyle();
  const int32_t v = style ? style->GetMetric(number) : 0;
  return v != 0 ? v : 255;
}

int32_t ZEqualizerGraphControl::ScaleSize(int32_t pixels) {
  ZStyle* style = GetStyle();
  return style ? style->ScaleX(pixels) : pixels;
}

int32_t ZEqualizerGraphControl::ScaleHeight(int32_t pixels) {
  ZStyle* style = GetStyle();
  return style ? style->ScaleY(pixels) : pixels;
}
