#include "library/gui/ZTimeGraphItem.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/styles/ZStyle.h"

#include <algorithm>
#include <cmath>

void ZTimeGraphItem::GetPaintState(ZTimeGraphPaintState& state, const ZColor* styleColour) const {
  if (owner && !owner->IsEnabled()) {
    state.visible = false;
    return;
  }
  ZColor c = itemColor;
  if (styleColour && !(c.red & 0x80)) {
    const int32_t brightest = std::max({c.red, c.green, c.blue});
    const int32_t target = std::min<int32_t>(128, std::max({styleColour->red, styleColour->green, styleColour->blue}));
    if (brightest > 0) {
      const auto ch = [&](uint8_t v) { return uint8_t(std::min(255, v * target / brightest)); };
      c = ZColor(ch(c.red), ch(c.green), ch(c.blue), c.alpha);
    }
  }
  state.color = c;
  state.visible = switches[0] && switches[1];
  state.lineWidth = lineWidth;
  state.alpha = alpha;
  state.fillValue = fillValue;
  state.gradientValue = gradientValue;
  state.gradientWeight = gradientValue > 0 ? 1.0 : 0.0;
  state.scale = scale;
}

void ZTimeGraphItem::PaintBand(ZGraphEditor& editor, ZDrawer& drawer, int32_t styleWidth) {
  ZColor c = useOwnColor ? itemColor : drawer.GetStdColor(colorIndex);
  const double a = c.alpha * intensity;
  c.alpha = uint8_t(std::isfinite(a) ? std::clamp(a, 0.0, 255.0) : 0.0);
  if (c.alpha == 0) return;
  const int32_t right = editor.PlotRect.left + position + horizontalOffset;
  const int32_t left = right - std::max(styleWidth, 1);
  ZColor clear = c;
  clear.alpha = 0;
  drawer.FillRectangleGradient(left, editor.PlotRect.top, right, editor.PlotRect.bottom, clear, c, 1, 1);
}

void ZTimeGraphItem::Paint(ZGraphEditor& graph, ZDrawer& drawer) {
  const ZColor style = drawer.GetStdColor(colorIndex);
  ZTimeGraphPaintState state;
  GetPaintState(state, &style);
  if (!state.visible) return;
  const ZStyle* s = graph.GetStyle();
  PaintBand(graph, drawer, s ? s->GetMetric(5) : kBandWidth);
}
