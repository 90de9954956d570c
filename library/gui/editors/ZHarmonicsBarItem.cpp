/*
 * Draws harmonic values as bars and marks the octave harmonics with a band, a tinted bar and a
 * label. Paint clips to the plot, mixes its colours once and then goes through the steps; for an
 * octave it draws band, bar and label in that order, so the label ends up on top. PaintLabel
 * writes the text directly or, when the steps run along X, through a mask kept for each index in
 * labels_.
 */
#include "library/gui/editors/ZHarmonicsBarItem.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZDrawer.h"

#include <algorithm>

namespace {
constexpr int32_t kAlphaBlend = 1;
constexpr uint8_t kSingleLineCentred = 0x19;
} // namespace

ZHarmonicsBarItem::ZHarmonicsBarItem() {
  minimum = 0.0;
  maximum = 1.0;
  barFlags = kStepsAlongX | kSolidBars;
}

ZHarmonicsBarItem::~ZHarmonicsBarItem() = default;

// Counts how often the harmonic number can be halved: index 7 is harmonic 8, halved three times to
// 1, which gives "+3 oct".
ZString ZHarmonicsBarItem::LabelOf(int32_t index) {
  if (index == 0) return ZString("Fundamental");
  if (index < 0 || !IsOctave(index)) return ZString();
  int32_t n = 0;
  for (int32_t h = index + 1; h > 1; h >>= 1) ++n;
  return Format(ZString("{0+} oct")).Arg(n).GetResult();
}

// The weights add up to 65535, not 65536, so the shift rounds greys down by one: grey 129 gives
// 128 and black text, grey 128 gives 127 and white text.
ZColor ZHarmonicsBarItem::TextColorOn(ZColor bar) {
  const uint32_t luminance = (19595u * bar.red + 38469u * bar.green + 7471u * bar.blue) >> 16;
  return luminance >= 128 ? ZColor(0, 0, 0, bar.alpha) : ZColor(255, 255, 255, bar.alpha);
}

// The value is stored before the event fires, so subscribers already read the default. An index
// outside the bars does nothing.
void ZHarmonicsBarItem::ResetStep(ZGraphEditor& graph, int32_t index) {
  if (index < 0 || index >= GetCount()) return;
  StoreValue(index, defaultValue);
  changeEvent.ExecuteImmediately({nullptr, this, 0, index});
  graph.Invalidate();
}

void ZHarmonicsBarItem::PaintLabel(ZDrawer& drawer, int32_t index, const ZRect& box, ZColor color) {
  const ZString text = LabelOf(index);
  if (text.IsEmpty() || box.IsEmpty()) return;
  if (!(barFlags & kStepsAlongX)) {
    drawer.AlignedTextOut(drawer.GetStdFont(0), box.left, box.top, box.right, box.bottom, &text, kSingleLineCentred,
                          color, kAlphaBlend);
    return;
  }
  Label& label = labels_[index];
  if (!label.mask || CompareTextNoCase(label.text, text) != 0) {
    ZFont* font = drawer.GetStdFont(0);
    // Leaves before a mask is made, so the next paint tries again.
    if (!font) return;
    if (!label.mask) label.mask = std::make_unique<ZAlphaMask>();
    font->RenderTextToAlphaMask(text, label.mask.get(), true);
    label.text = text;
    ++labelRenders;
  }
  ZAlphaMask* mask = label.mask.get();
  if (mask->IsEmpty()) return;
  const ZRect source(0, 0, mask->Width - 1, mask->Height - 1);
  drawer.DrawImageFitted(box, mask, source, 16, color, kAlphaBlend, -1, -1);
}

void ZHarmonicsBarItem::Paint(ZGraphEditor& graph, ZDrawer& drawer) {
  const int32_t n = GetCount();
  if (n < 1 || StepPixels() < 1.0) return;
  const ZRect clip = PlotClip(graph, drawer);
  if (clip.IsEmpty()) return;
  const ZRect saved = drawer.GetClipRect();
  drawer.SetClipRect(clip);

  const ZColor b1 = drawer.GetStdColor(barColorIndex);
  const ZColor b2 = drawer.GetStdColor(accentColorIndex);
  const int32_t A = (int32_t(b1.alpha) + 1) * barOpacity / 256;
  ZColor octave = b1;
  if (b2.alpha > 2) {
    // An opaque accent gives w = 70, so an octave bar takes 70/256 of the accent; with an accent
    // alpha of 2 or less it keeps the plain bar colour.
    const int32_t w = (b2.alpha * 70 + 70) / 256;
    octave.red = uint8_t((b2.red * w + b1.red * (255 - w)) / 256);
    octave.green = uint8_t((b2.green * w + b1.green * (255 - w)) / 256);
    octave.blue = uint8_t((b2.blue * w + b1.blue * (255 - w)) / 256);
  }
  ZColor band = b2;
  band.alpha = uint8_t((int32_t(b2.alpha) + 1) * 100 / 256);
  const ZRect& plot = graph.PlotRect;
  const int32_t inset = graph.Scaled(5);

  for (int32_t i = 0; i < n; ++i) {
    const bool isOctave = IsOctave(i);
    ZColor c = isOctave ? octave : b1;
    // Without solid bars, neighbours differ in strength: the factor is 80 for odd indexes, 100 for
    // even ones, plus 100 for octaves. With A = 255 that gives alpha 80, 100, 180 for an octave,
    // and 200 for the fundamental.
    if (barFlags & kSolidBars) c.alpha = uint8_t(A);
    else c.alpha = uint8_t((A + 1) * (80 + ((i & 1) ? 0 : 20) + (isOctave ? 100 : 0)) / 256);
    int32_t a = 0, b = 0;
    StepSpan(i, a, b);
    // The next step starts at b, so the column ends at b - 1; max keeps the right or bottom edge
    // from falling before a.
    const ZRect column = (barFlags & kStepsAlongX) ? ZRect(a, plot.top, std::max(a, b - 1), plot.bottom)
                                                   : ZRect(plot.left, a, plot.right, std::max(a, b - 1));
    if (isOctave) drawer.FillRectangle(column.left, column.top, column.right, column.bottom, band, kAlphaBlend);
    const ZRect r = BarRect(graph, i, GetValue(i));
    drawer.FillRectangle(r.left, r.top, r.right, r.bottom, c, kAlphaBlend);
    if (!isOctave) continue;
    const ZRect box = (barFlags & kStepsAlongX)
                          ? ZRect(column.left, column.top + inset, column.right, column.bottom - inset)
                          : ZRect(column.left + inset, column.top, column.right - inset, column.bottom);
    PaintLabel(drawer, i, box, TextColorOn(c));
  }
  drawer.SetClipRect(saved);
}
