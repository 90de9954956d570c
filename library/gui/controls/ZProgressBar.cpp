/*
 * Turns a value within a range into a fraction and a rounded percentage, and paints the percentage
 * as centred text. Nothing derived is stored: each Paint computes the text anew from minimum,
 * maximum and value, so a changed value needs only a repaint.
 */
#include "library/gui/controls/ZProgressBar.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZValueWidgetHelp.h"
#include "library/gui/fonts/ZFont.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace {
constexpr int32_t kProgressBarType = 21;
// The style's alpha of the percentage text (UnitAlphaProgressBar).
constexpr int32_t kTextAlphaMetric = 46;
constexpr uint8_t kCentred = 25;

// The count wraps after 2^32 milliseconds, about 49.7 days; unsigned differences stay right across
// one wrap.
uint32_t Milliseconds() {
  return uint32_t(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// As displayed: the finite percentage held to a range int64 keeps.
int64_t RoundPercent(double p) {
  // NaN fails both comparisons and gives 0, while the infinities give 100 and -100.
  if (!std::isfinite(p)) return p > 0 ? 100 : (p < 0 ? -100 : 0);
  p = std::nearbyint(p);
  constexpr double kLimit = 1e15;
  // Converting a double beyond int64's range is undefined, so the value is limited before the
  // cast.
  return int64_t(std::fmax(-kLimit, std::fmin(kLimit, p)));
}
} // namespace

ZProgressBar::ZProgressBar(ZControl* parent, const ZString& id) : ZControl(parent, id), startTime(Milliseconds()) {
  controlType = kProgressBarType;
  minimum = 0.0;
  maximum = 100.0;
  value = 0.0;
  layoutRatio.y = 0;
  SetFlag(kFlagTabStop, false);
}

void ZProgressBar::LoadAttributes(ZXMLNode& node) {
  ZControl::LoadAttributes(node);
  // An absent attribute keeps the constructor's value. HasAttribute comes first because
  // GetCachedAttribute reads the attribute it found.
  for (auto [name, field] : {std::pair{"min", &minimum}, std::pair{"max", &maximum}, std::pair{"value", &value}})
    if (node.HasAttribute(name)) *field = node.GetCachedAttribute().GetDouble();
}

double ZProgressBar::GetFraction() const {
  // Bounds this close count as an empty range, which also avoids dividing by zero. A reversed
  // range works: from 100 to 0, the value 75 gives -25 / -100 = 0.25.
  if (std::fabs(maximum - minimum) < 1e-10) return 1.0;
  return (value - minimum) / (maximum - minimum);
}

int64_t ZProgressBar::GetPercentage() const {
  if (std::fabs(maximum - minimum) < 1e-10) return 100;
  return RoundPercent((value - minimum) * 100.0 / (maximum - minimum));
}

void ZProgressBar::SetValue(double x) {
  // An unchanged value costs no repaint; NaN never equals itself, so it repaints on each call.
  if (x == value) return;
  value = x;
  Invalidate();
}

void ZProgressBar::GetPlasticBase(int32_t& width, int32_t& height) {
  width = height = 0;
  if (ZFont* font = GetFont()) font->GetTextExtent(ZString("100%"), width, height);
}

void ZProgressBar::Paint(ZControlDrawer& drawer) {
  ZString text = ZString::Int(GetPercentage());
  text.Append("%");
  ZColor colour = drawer.GetStdColor(1);
  // A style without the metric shows the text at the colour's own alpha.
  const int32_t unit = drawer.GetStdMetric(kTextAlphaMetric);
  // The + 1 lets a full alpha keep the metric exactly: 128 * 256 >> 8 = 128.
  if (unit >= 1) colour.alpha = uint8_t((uint32_t(std::min(unit, 255)) * (colour.alpha + 1u)) >> 8);
  drawer.AlignedTextOut(drawer.GetStdFont(fontIndex), 0, 0, GetWidth() - 1, GetHeight() - 1, &text, kCentred, colour,
                        1);
}

void ZProgressBar::GetHelpText(ZXMLNode& node) {
  ZControl::GetHelpText(node);
  ZValueWidgetHelp::Add(node, "controlname", "Progress-bar");
  ZValueWidgetHelp::Add(node, "control",
                        "Progress bar shows the state during a time-consuming operation. The operation is finished "
                        "when the progress percentage reaches 100%.");
}
