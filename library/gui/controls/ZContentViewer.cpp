/*
 * Builds a vertically scrolling container around one wrapped text and, if asked, picks a starting
 * size for it. The constructor creates the text control first, because the fitting measures with
 * that control and its content. The result goes into the minimal client size of both the text and
 * the container.
 */
#include "library/gui/controls/ZContentViewer.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZStatic.h"
#include "library/gui/controls/ZTextControl.h"
#include "library/gui/layout/ZOccupyBorderLayout.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"

#include <algorithm>
#include <cmath>

ZContentViewer::ZContentViewer(ZControl* parent, const ZString& controlId, const ZContentRef& content, bool fit)
    : ZScrollContainer(parent, controlId, kVertical, 3) {
  mode = uint8_t(mode | kPlainWheel);
  new ZOccupyBorderLayout(inner, 10, 10, 10, 10);
  // Wrapped: the single-line flag goes in the shared content itself.
  ZContentRef shown(content);
  if (shown.IsNull()) shown = ZContentRef(ZString(), 0);
  // The change is made in the shared object, so other holders of this content lose the single-line
  // flag too.
  if (const ZContent* c = shown.Get()) const_cast<ZContent*>(c)->TextFlags &= uint8_t(~ZContentRef::kSingleLine);
  text = new ZTextControl(inner, ZString("static"), shown);
  ZStatic::ApplyStaticDefaults(text);
  text->minClientSize.x = 200;
  inner->SetClientControl(text);
  if (fit) Fit(text->GetContent());
}

void ZContentViewer::Fit(const ZContentRef& content) {
  const ZContent* c = content.Get();
  if (!c) return;
  ZRect area(0, 0, 1023, 767);
  if (ZWindows* gui = ZWindows::Get())
    if (ZWindowSystem* service = gui->GetWindowSystem()) area = service->GetWorkArea(parent ? parent->window : nullptr);
  // One 1 is for the inclusive right edge, the other rounds the half up: 0 to 1023 gives 512.
  const int64_t maxW = (int64_t(area.right) - area.left + 1 + 1) / 2;
  const int64_t maxH = (int64_t(area.bottom) - area.top + 1 + 1) / 2;
  ZMeasuringDrawer measuring(text);
  ZDrawer* drawer = measuring.Get();
  int32_t w0 = 0, h0 = 0;
  c->GetSize(content, drawer, w0, h0);
  int64_t w = w0, h = h0;
  bool capped = false;
  if (w > maxW) {
    w = maxW;
    h = c->GetHeightForWidth(content, drawer, int32_t(w), nullptr);
    if (h > maxH) {
      h = maxH;
      capped = true;
    }
  }
  // Keeps the area w * h but gives it the shape maxW : maxH. With limits 512 by 384, a 300 by 16
  // line becomes sqrt(6400) = 80 wide, and its height is then measured again at that width. A
  // capped block already fills both limits.
  if (!capped && w > 0 && h > 0 && maxH > 0) {
    // The block takes the proportions of half the work area.
    const double ideal = std::sqrt(double(maxW) * double(w) * double(h) / double(maxH));
    w = std::max<int64_t>(1, int64_t(std::min(double(maxW), ideal)));
    h = c->GetHeightForWidth(content, drawer, int32_t(w), nullptr);
  }
  ZStyle* style = GetStyle();
  const double scale = style ? style->GetScale() : 1.0;
  // Minimal sizes are kept unscaled: 150 measured pixels at scale 1.5 are stored as 100.
  const ZPoint unscaled(int32_t(std::lround(double(w) / scale)), int32_t(std::lround(double(h) / scale)));
  text->minClientSize = unscaled;
  minClientSize = unscaled;
}
