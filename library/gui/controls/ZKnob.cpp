#include "library/gui/controls/ZKnob.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZPlainLook.h"
#include "library/gui/controls/ZValueWidgetHelp.h"
#include "library/gui/layout/ZLayoutStyle.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/ui/ZValueBase.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <vector>

namespace {

// The value texts that are likely the widest a knob shows: every option of a short list,
// else the two ends, the middle and the quarters of the range, and the current text.
std::vector<ZString> SampleValueTexts(const ZValueBase& v) {
  constexpr int32_t kMostOptions = 64;
  std::vector<ZString> texts;
  const int32_t options = v.GetItemCount();
  if (options >= 2 && options <= kMostOptions) {
    for (int32_t i = 0; i < options; ++i) texts.push_back(v.NormalizedToText(double(i) / double(options - 1)));
  } else {
    for (double n : {0.0, 0.25, 0.5, 0.75, 1.0}) texts.push_back(v.NormalizedToText(n));
  }
  texts.push_back(v.GetDisplayText());
  return texts;
}

} // namespace

ZKnob::ZKnob(ZControl* parentControl, const ZString& controlId, ZValueBase* boundValue, bool ownsValue)
    : ZValueControl(parentControl, controlId, boundValue, ownsValue) {
  label_ = ZContentRef(ZString(), 0);
  controlType = 14;
  SetFlag(kFlagShowsHover, true);
  layoutRatio = ZPoint(100, 0);
}

void ZKnob::SetLabel(const ZContentRef& content) {
  {
    ZScopedLock hold(GetContentLock());
    label_ = content.Get() ? content : ZContentRef(ZString(), 0);
    label_.MakePrivate()->TextFlags = 25;
  }
  Invalidate();
}

void ZKnob::LoadAttributes(ZXMLNode& node) {
  ZValueControl::LoadAttributes(node);
  if (node.HasAttribute("label")) SetLabel(ZContentRef(node.GetCachedAttribute().ToString(), 24));
}

void ZKnob::GetHelpText(ZXMLNode& node) {
  ZValueControl::GetHelpText(node);
  ZValueWidgetHelp::Add(node, "controlname", "Knob");
  ZValueWidgetHelp::Add(node, "control", "Knob simulates physical knobs used to edit various values.");
}

bool ZKnob::IsSpecialArea(ZPoint p) {
  // The knob is drawn as a square as high as the client area at its left.
  int32_t edge = clientRect.bottom - clientRect.top + 1;
  // A style that draws the knob without a value button beside it centres the face (the
  // client area then starts at the control's left): a click on the face's right half drags
  // too, and the type-in area starts right of the face.
  ZStyle* style = ZLayoutStyle::Of(this);
  if (style && ZPlainLook::StyleDrawsControls(this)) {
    const int32_t side = style->ClientToFullSize(this, ZPoint()).y;
    if (clientRect.left < side - 1) edge = std::max(edge, (GetWidth() + side) / 2 - 1);
  }
  return p.x > edge && clientRect.Contains(p.x, p.y);
}

void ZKnob::MeasureTexts(ZStyle& style, const ZString* values, int32_t count, int32_t& width, int32_t& height) {
  const ZString shown = valueText;
  name = GetLabelText();
  width = height = 0;
  for (int32_t i = 0; i < count; ++i) {
    valueText = values[i];
    int32_t w = 0, h = 0;
    style.GetKnobValueArea(this, w, h);
    width = std::max(width, w);
    height = std::max(height, h);
  }
  valueText = shown;
}

void ZKnob::AdjustMinimalSize(ZPoint& minimal) {
  ZStyle* style = ZLayoutStyle::Of(this);
  if (!style || !ZPlainLook::StyleDrawsControls(this)) return;
  ZValueBase* v = ZValueControlBase::value;
  const std::vector<ZString> texts = v ? SampleValueTexts(*v) : std::vector<ZString>{ZString()};
  int32_t width = 0;
  MeasureTexts(*style, texts.data(), int32_t(texts.size()), width, lineHeight_);
  if (lineHeight_ <= 0) return;
  // The style's outer size of an empty client area is the knob's square.
  const int32_t side = style->ClientToFullSize(this, ZPoint()).y;
  const int32_t gap = style->ScaleY(kTextGap);
  minimal.x = std::max(minimal.x, width + 2 * style->GetMetric(2));
  minimal.y = std::max(minimal.y, side + 2 * (gap + lineHeight_));
}

void ZKnob::PlaceTexts() {
  textRect = clientRect;
  splitTexts = false;
  ZStyle* style = ZLayoutStyle::Of(this);
  if (!style || !ZPlainLook::StyleDrawsControls(this)) return;
  const int32_t w = GetWidth(), h = GetHeight();
  int32_t line = lineHeight_;
  if (line <= 0) {
    int32_t width = 0;
    MeasureTexts(*style, &valueText, 1, width, line);
  }
  // The style paints the square centred in the control's height.
  const int32_t side = style->ClientToFullSize(this, ZPoint()).y;
  const int32_t faceTop = (h - side) / 2, faceBottom = faceTop + side - 1;
  const int32_t gap = style->ScaleY(kTextGap);
  // A knob a little lower than its minimal size still gets a line each side, squeezed
  // (only descenders may then reach past their line's box).
  const int32_t band = std::min(faceTop - gap, h - 1 - faceBottom - gap);
  if (line > 0 && band >= line - line / 4) {
    line = std::min(line, band);
    splitTexts = true;
    labelRect = ZRect(0, faceTop - gap - line, w - 1, faceTop - gap - 1);
    valueRect = ZRect(0, faceBottom + gap + 1, w - 1, faceBottom + gap + line);
    return;
  }
  // Too low for a line above the face: both lines below it when they fit, else over it.
  if (faceBottom + gap + 2 * std::max(line, 1) <= h - 1) textRect = ZRect(0, faceBottom + gap + 1, w - 1, h - 1);
}

bool ZKnob::PaintBackground(ZControlDrawer& drawer) {
  ZValueBase* v = ZValueControlBase::value;
  hasValue = v != nullptr;
  ZStyleKnobFacet::value = v ? v->GetNormalizedQuantized() : 0.0;
  arcStart = v ? v->GetOriginNormalized() : 0.0;
  name = GetLabelText();
  valueText = v ? v->GetDisplayText() : ZString();
  PlaceTexts();
  return ZValueControl::PaintBackground(drawer);
}

void ZKnob::Paint(ZControlDrawer& drawer) {
  if (ZPlainLook::StyleDrawsControls(this)) return;
  ZValueControl::Paint(drawer);
}
