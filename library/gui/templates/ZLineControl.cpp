/*
 * Draws a needle from a centre point towards a position between two end points, chosen by the
 * bound value. LoadTemplate converts the points to the control's own coordinates, and
 * PaintBackground scales them, interpolates the direction and gives the needle a constant length.
 */
#include "library/gui/templates/ZLineControl.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZControlParameter.h"
#include "library/io/ui/ZValueBase.h"
#include "library/gui/graphics/ZPen.h"
#include "library/gui/templates/ZFontTemplate.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

ZLineControl::ZLineControl(ZControl* parent, const ZString& id, ZValueBase* bound)
    : ZControl(parent, id), value(bound) {
  controlType = 1;
  // Static: no tab stop and no input of its own.
  SetFlag(kFlagTabStop, false);
  SetFlag(kFlagPassiveContainer, true);
}

void ZLineControl::LoadTemplate(ZXMLNode& e, ZPictureMap* /*pictures*/) {
  using V = ZTemplateValues;
  size = V::GetRequiredPair(e, "size");
  // The template's points share the coordinates of pos, so pos must be set before loading: at
  // (100, 50) a centre of (120, 70) becomes (20, 20).
  const ZPoint at = pos;
  const auto relative = [&](const ZHashedString& key) {
    const ZPoint p = V::GetRequiredPair(e, key);
    return ZPoint(int32_t(int64_t(p.x) - at.x), int32_t(int64_t(p.y) - at.y));
  };
  center = relative("center");
  minimum = relative("min");
  maximum = relative("max");
  color = ZColor::FromString(e.HasAttribute("color") ? V::GetText(e, "color") : ZString("000000FF"));
  lineWidth = V::GetInt(e, "linewidth", 4);
  disabledAlpha = uint8_t(ZFontTemplate::ReadDisabledAlpha(e));
}

bool ZLineControl::PaintBackground(ZControlDrawer& drawer) {
  // Without a bound value the needle rests at the minimum.
  const double v = value ? value->GetNormalized() : 0.0;
  const double cx = center.x * scaleX, cy = center.y * scaleY;
  const double ax = minimum.x * scaleX - cx, ay = minimum.y * scaleY - cy;
  const double bx = maximum.x * scaleX - cx, by = maximum.y * scaleY - cy;
  // Interpolates along the straight line between the end points, as offsets from the centre.
  const double dx = v * bx + (1 - v) * ax, dy = v * by + (1 - v) * ay;
  const double r = std::hypot(ax, ay);
  // The lower bound avoids a division by zero when the interpolated point falls on the centre.
  const double length = std::max(std::hypot(dx, dy), 1e-10);
  ZColor c = color;
  if (!IsReallyEnabled()) c.alpha = uint8_t((disabledAlpha * (c.alpha + 1u)) >> 8);
  const int32_t w = std::max(1, ZTemplateValues::Round(lineWidth * scaleX));
  // Stretching to the minimum's distance r keeps the tip on a circle: offsets (-10, 0) and (0,
  // -10) at 0.5 give (-5, -5), drawn as about (-7.07, -7.07). The maximum sets a direction, not a
  // length.
  drawer.Line(ZPointF{cx, cy}, ZPointF{cx + dx * r / length, cy + dy * r / length},
              ZPen(c, w, 1));
  return false;
}
