#include "library/gui/controls/ZXYPad.h"

#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/graphics/ZPen.h"
#include "library/io/ui/ZValueBase.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
} // namespace

ZXYPad::ZXYPad(ZControl* parent, const ZString& id, ZValueBase* x, ZValueBase* y, bool invert, bool /*spare*/,
               int32_t points)
    : ZControl(parent, id), xValue(x), yValue(y), inverted(invert) {
  SetPointCount(points);
  circle = false;
}

void ZXYPad::SetPointCount(int32_t count) {
  pointCount = std::clamp(count, 0, 64);
  circle = pointCount != 4;
  pointColors.Clear();
  for (int32_t i = 0; i < pointCount; ++i) {
    ZColor c(0, 0, 0, 255);
    c.SetHSVFloat(float(i) / float(pointCount), 0.5f, 0.5f);
    pointColors.Append(c);
  }
}

ZRect ZXYPad::GetPadArea() { return ZRect(0, 0, GetWidth() - 1, GetHeight() - 1); }

void ZXYPad::GetHandlePosition(double& x, double& y) {
  if (!xValue && !yValue) {
    x = y = -1.0;
    return;
  }
  double nx = xValue ? xValue->GetNormalized() : 0.5;
  double ny = yValue ? yValue->GetNormalized() : 0.5;
  if (!inverted) ny = 1.0 - ny;
  if (circle) {
    double u = 2 * nx - 1, v = 2 * ny - 1;
    const double r = std::hypot(u, v);
    if (r > 1.0) {
      u /= r;
      v /= r;
    }
    nx = (u + 1) / 2;
    ny = (v + 1) / 2;
  }
  const ZRect a = GetPadArea();
  x = a.left + nx * (double(a.right) - a.left);
  y = a.top + ny * (double(a.bottom) - a.top);
}

ZPoint ZXYPad::PaintLines(ZDrawer& drawer, ZColor color, bool coloured, int32_t /*reserved*/) {
  const ZRect a = GetPadArea();
  const double cx = (double(a.left) + a.right) / 2, cy = (double(a.top) + a.bottom) / 2;
  const double r = std::min(double(a.right) - a.left, double(a.bottom) - a.top) / 2;
  for (int32_t i = 0; i < pointCount; ++i) {
    const double angle = 2 * kPi * i / pointCount - kPi / 2;
    const ZColor c = coloured && i < pointColors.Count() ? pointColors[i] : color;
    drawer.Line(ZPointF{cx, cy}, ZPointF{cx + r * std::cos(angle), cy + r * std::sin(angle)}, ZPen(c, 1, 1));
  }
  double x = 0, y = 0;
  GetHandlePosition(x, y);
  return ZPoint(int32_t(x), int32_t(y));
}

void ZXYPad::SetFromPoint(int32_t px, int32_t py) {
  const ZRect a = GetPadArea();
  const double w = std::max(1.0, double(a.right) - a.left), h = std::max(1.0, double(a.bottom) - a.top);
  double nx = std::clamp((px - a.left) / w, 0.0, 1.0), ny = std::clamp((py - a.top) / h, 0.0, 1.0);
  if (!inverted) ny = 1.0 - ny;
  bool changed = false;
  if (xValue) changed |= xValue->SetNormalized(nx);
  if (yValue) changed |= yValue->SetNormalized(ny);
  if (changed) {
    Invalidate();
    ExecuteOnChange();
  }
}

int32_t ZXYPad::ProcessEvent(ZInputEvent& event) {
  const int32_t x = event.x - windowPos.x, y = event.y - windowPos.y;
  switch (event.kind) {
  case ZInputEventKind::MouseLeftDown:
    dragging_ = true;
    SetFromPoint(x, y);
    return 1;
  case ZInputEventKind::MouseMove:
    if (!dragging_) break;
    SetFromPoint(x, y);
    return 1;
  case ZInputEventKind::MouseLeftUp:
    if (!dragging_) break;
    dragging_ = false;
    return 1;
  default:
    break;
  }
  return ZControl::ProcessEvent(event);
}
