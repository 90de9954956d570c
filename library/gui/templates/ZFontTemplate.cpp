#include "library/gui/templates/ZFontTemplate.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/fonts/ZLayoutGlyph.h"
#include "library/gui/fonts/ZPlainTextSource.h"
#include "library/gui/fonts/ZTextLayout.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/graphics/ZRect.h"
#include "library/gui/templates/ZTemplateValues.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// One key read from the element, else from the font element, else absent.
struct ZFontKeys {
  ZXMLNode& element;
  ZXMLNode* shared;

  // The text of the key, or fallback; `found` tells whether either node had it.
  ZString Text(const ZHashedString& key, const ZString& fallback) const {
    if (element.HasAttribute(key)) return ZTemplateValues::GetText(element, key);
    if (shared && shared->HasAttribute(key)) return ZTemplateValues::GetText(*shared, key);
    return fallback;
  }
  double Number(const ZHashedString& key, double fallback) const {
    if (element.HasAttribute(key)) return element.GetCachedAttribute().GetDouble();
    if (shared && shared->HasAttribute(key)) return ZTemplateValues::GetText(*shared, key).ToDouble();
    return fallback;
  }
  int32_t Integer(const ZHashedString& key, int32_t fallback) const {
    if (element.HasAttribute(key)) return element.GetCachedAttribute().GetInt32();
    if (shared && shared->HasAttribute(key)) return ZTemplateValues::ParseLeadingInt(ZTemplateValues::GetText(*shared, key));
    return fallback;
  }
  bool Flag(const ZHashedString& key) const { return uint8_t(Integer(key, 0)) != 0; }
};

bool EqualsAsciiNoCase(const ZString& a, const char* b) {
  int32_t i = 0;
  for (; b[i]; ++i) {
    if (i >= a.GetLength()) return false;
    char16_t c = a[i];
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    char16_t d = char16_t(static_cast<unsigned char>(b[i]));
    if (d >= u'A' && d <= u'Z') d = char16_t(d + 32);
    if (c != d) return false;
  }
  return i == a.GetLength();
}

uint8_t LayoutOf(const ZString& text) {
  if (EqualsAsciiNoCase(text, "left")) return 8;
  if (EqualsAsciiNoCase(text, "right")) return 10;
  return 9;
}

} // namespace

int32_t ZFontTemplate::ReadDisabledAlpha(ZXMLNode& node) {
  if (node.HasAttribute("disabledalpha")) return node.GetCachedAttribute().GetInt32();
  if (ZXMLNode* parent = node.GetParent(); parent && parent->HasAttribute("disabledalpha"))
    return parent->GetCachedAttribute().GetInt32();
  return kDefaultDisabledAlpha;
}

void ZFontTemplate::Load(ZXMLNode& element) {
  ZXMLNode* shared = nullptr;
  if (element.HasAttribute("fonttemplate") && element.GetParent()) {
    ZString name("font");
    name.Append(ZTemplateValues::GetText(element, "fonttemplate"));
    shared = element.GetParent()->FindSubItem(name);
  }
  const ZFontKeys keys{element, shared};
  faceName = keys.Text("font", ZString("Roboto"));
  height = keys.Number("fontheight", 20.0);
  width = keys.Number("fontwidth", 0.0);
  bold = keys.Flag("fontbold");
  italic = keys.Flag("fontitalic");
  spaceBetweenChars = keys.Number("fontspacebetweenchars", 0.0);
  verticalShift = keys.Integer("fontverticalshift", 0);
  verticalSpace = keys.Integer("fontverticalspace", 0);
  shift = ZTemplateValues::ParsePair(keys.Text("fontshift", ZString()));
  upperCase = keys.Flag("uppercase");
  removeUnits = keys.Flag("removeunits");
  removeDecimals = keys.Flag("removedecimals");
  spaceIsNewLine = keys.Flag("spaceisnewline");
  spaceChars = keys.Text("spacechars", ZString(" "));
  layout = LayoutOf(keys.Text("fontlayout", ZString()));
  ForgetFit();
  reload_ = true;
  color = ZColor::FromString(keys.Text("color", ZString("000000FF")));
  disabledAlpha = uint8_t(ReadDisabledAlpha(shared ? *shared : element));
}

void ZFontTemplate::PrepareFont(double scaleX, double scaleY) {
  if (!font.Face || reload_ || !(std::fabs(scaleX - cachedScaleX) < 1e-10) ||
      !(std::fabs(scaleY - cachedScaleY) < 1e-10)) {
    cachedScaleX = scaleX;
    cachedScaleY = scaleY;
    reload_ = false;
    ForgetFit();
    ZFontDescription d;
    d.FaceName = faceName;
    d.Bold = bold;
    d.Italic = italic;
    d.AcceptOtherStyle = true;
    d.Height = height * scaleY;
    d.Width = width * scaleX;
    ++faceRequests;
    try {
      font.Set(d);
    } catch (const ZException&) {
      d.FaceName = ZString("Roboto");
      ++faceRequests;
      font.Set(d);
    }
  }
  font.Spacing = ZTemplateValues::Round(double(float(scaleX * spaceBetweenChars)) * 64.0);
  font.VerticalShift = ZTemplateValues::Round(verticalShift * scaleY);
  font.VerticalSpace = ZTemplateValues::Round(verticalSpace * scaleY);
}

ZString ZFontTemplate::TransformText(const ZString& text) const {
  ZString out = text;
  out.Replace(ZString(" # "), ZString(" "), true);
  out.ReplaceChar(u'^', ZString("\n"));
  if (upperCase) {
    std::u16string units(size_t(out.GetLength()), u' ');
    for (int32_t i = 0; i < out.GetLength(); ++i) {
      const char16_t c = out[i];
      units[size_t(i)] = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    }
    out = ZString(units.data(), int32_t(units.size()));
  }
  if (spaceIsNewLine)
    for (int32_t i = 0; i < spaceChars.GetLength(); ++i) out.ReplaceChar(spaceChars[i], ZString("\n"));
  if (removeUnits) {
    const int32_t blank = out.FindExact(ZString(" "));
    if (blank >= 0) out.Delete(blank, out.GetLength() - blank);
  }
  if (removeDecimals) {
    const int32_t dot = out.FindExact(ZString("."));
    if (dot >= 0) {
      const int32_t blank = out.FindExact(ZString(" "), dot);
      out.Delete(dot, (blank >= 0 ? blank : out.GetLength()) - dot);
    }
  }
  return out;
}

void ZFontTemplate::DrawText(ZDrawer& drawer, const ZControl& control, const ZString& text, double scaleX,
                             double scaleY) {
  PrepareFont(scaleX, scaleY);
  ZColor c = color;
  if (!control.IsReallyEnabled()) c.alpha = ZTemplateValues::ScaleAlpha(c.alpha, disabledAlpha);
  const int32_t left = ZTemplateValues::Round(shift.x * scaleX);
  const int32_t top = ZTemplateValues::Round(shift.y * scaleY);
  drawer.AlignedTextOut(&font, left, top, ZTemplateValues::Clamp32(int64_t(control.GetWidth()) + left - 1),
                        ZTemplateValues::Clamp32(int64_t(control.GetHeight()) + top - 1), &text, layout, c, 1);
}

bool ZFontTemplate::LaysOutWhole(ZFont& font, const ZString& text, const ZRect& rect, uint8_t flags) {
  if (!font.Face) return false;
  // A break ending the text starts no line.
  int32_t lines = 1;
  for (int32_t i = 0; i + 1 < text.GetLength(); ++i) lines += text[i] == u'\n';
  ZPlainTextSource source(text, &font);
  ZTextLayout layout(rect.left, rect.top, rect.right, rect.bottom, &source, flags);
  // Fewer lines: a character wider than the rectangle ended the layout (nothing is drawn).
  if (layout.LineCount != lines) return false;
  ZLayoutGlyph glyph;
  while (layout.NextGlyph(&glyph)) {
    if (!glyph.Mask) continue;
    if (glyph.MaskX < rect.left || glyph.MaskY < rect.top ||
        int64_t(glyph.MaskX) + glyph.Mask->Width - 1 > rect.right ||
        int64_t(glyph.MaskY) + glyph.Mask->Height - 1 > rect.bottom)
      return false;
  }
  // A line that would start below the rectangle was never produced.
  return layout.LineIndex >= layout.LineCount - 1;
}

void ZFontTemplate::ForgetFit() {
  fitKnown_ = false;
  fitText_ = ZString();
  fitted_.reset();
}

std::unique_ptr<ZFont> ZFontTemplate::FontAt(int32_t pixels) {
  auto f = std::make_unique<ZFont>();
  const double full = height * cachedScaleY, ratio = full > 0.0 ? pixels / full : 1.0;
  ZFontDescription d = font.Description;
  d.Height = pixels;
  d.Width = width * cachedScaleX * ratio;
  ++faceRequests;
  try {
    f->Set(d);
  } catch (const ZException&) {
    return f; // no face: the size does not fit
  }
  f->Spacing = ZTemplateValues::Round(font.Spacing * ratio);
  f->VerticalShift = ZTemplateValues::Round(font.VerticalShift * ratio);
  f->VerticalSpace = ZTemplateValues::Round(font.VerticalSpace * ratio);
  return f;
}

ZFont* ZFontTemplate::FitFont(const ZString& text, const ZRect& rect) {
  if (!font.Face || text.IsEmpty() || rect.IsEmpty()) return &font;
  // The same text over the same rectangle at the same scale and spacings fits as before.
  if (fitKnown_ && fitRect_ == rect && fitScaleX_ == cachedScaleX && fitScaleY_ == cachedScaleY &&
      fitLayout_ == layout && fitSpacing_ == font.Spacing && fitShift_ == font.VerticalShift &&
      fitSpace_ == font.VerticalSpace && fitText_ == text)
    return fitted_ ? fitted_.get() : &font;
  // The last fit's face (kept only while the scale and the template stay): the next text
  // of a turning knob mostly fits at its size.
  std::unique_ptr<ZFont> previous = std::move(fitted_);
  ForgetFit();
  fitText_ = text;
  fitRect_ = rect;
  fitScaleX_ = cachedScaleX;
  fitScaleY_ = cachedScaleY;
  fitLayout_ = layout;
  fitSpacing_ = font.Spacing;
  fitShift_ = font.VerticalShift;
  fitSpace_ = font.VerticalSpace;
  ++fittingLayouts;
  if (LaysOutWhole(font, text, rect, layout)) {
    fitKnown_ = true;
    return &font;
  }
  // The largest whole size below the template's that lays the text out whole: `fits` is
  // a size known to fit (0: none yet), every size above `above` is known not to. Sizes
  // above the cap are never tried: a template's huge (or broken) height neither leaves
  // the integer range nor makes the search long.
  const double full = height * cachedScaleY;
  const double top = std::min(std::ceil(full) - 1.0, double(kLargestFittedPixels));
  int32_t fits = 0, above = top >= 1.0 ? int32_t(top) : 0;
  std::unique_ptr<ZFont> best;
  auto tryAt = [&](int32_t pixels, std::unique_ptr<ZFont> f) {
    if (!f) f = FontAt(pixels);
    ++fittingLayouts;
    if (f->Face && LaysOutWhole(*f, text, rect, layout)) {
      fits = pixels;
      best = std::move(f); // the smaller size's face goes
    } else {
      above = pixels - 1;
    }
  };
  // Bisection settles the 1,025 answers (none, or 1 to 1,024 pixels) in 11 layouts. A
  // likely size tried first leaves at most 1,024 (10 more). The last fit's size and its
  // neighbour, which settle a text like the last at once, are tried only where fewer than
  // 512 answers are open (9 more): with the template's size never more than 12 layouts.
  const int32_t hint = previous && previous->Face ? int32_t(previous->Description.Height) : 0;
  if (hint >= 1 && hint <= above && above < 512) {
    const double ratio = full > 0.0 ? hint / full : 1.0;
    previous->Spacing = ZTemplateValues::Round(font.Spacing * ratio);
    previous->VerticalShift = ZTemplateValues::Round(font.VerticalShift * ratio);
    previous->VerticalSpace = ZTemplateValues::Round(font.VerticalSpace * ratio);
    tryAt(hint, std::move(previous));
    if (fits == hint) {
      if (hint < above) tryAt(hint + 1, nullptr);
    } else if (hint > 1) {
      tryAt(hint - 1, nullptr);
    }
  } else {
    // Widths grow with the size, so a width-bound text fits just below the size that
    // makes its widest line as wide as the rectangle: a little above that is tried.
    int32_t w = 0, h = 0;
    font.GetTextExtent(text, w, h);
    if (w > 0) {
      const double guess = full * double(rect.Width()) / w + 2.0;
      if (guess < double(above)) tryAt(guess >= 1.0 ? int32_t(guess) : 1, nullptr);
    }
  }
  previous.reset();
  while (fits < above) tryAt(fits + (above - fits + 1) / 2, nullptr);
  fitted_ = std::move(best);
  fitKnown_ = true;
  return fitted_ ? fitted_.get() : &font;
}

void ZFontTemplate::DrawValueText(ZDrawer& drawer, const ZControl& control, const ZString& text, double scaleX,
                                  double scaleY) {
  PrepareFont(scaleX, scaleY);
  ZColor c = color;
  if (!control.IsReallyEnabled()) c.alpha = ZTemplateValues::ScaleAlpha(c.alpha, disabledAlpha);
  const int32_t left = ZTemplateValues::Round(shift.x * scaleX);
  const int32_t top = ZTemplateValues::Round(shift.y * scaleY);
  const ZRect r(left, top, ZTemplateValues::Clamp32(int64_t(control.GetWidth()) + left - 1),
                ZTemplateValues::Clamp32(int64_t(control.GetHeight()) + top - 1));
  drawer.AlignedTextOut(FitFont(text, r), r.left, r.top, r.right, r.bottom, &text, layout, c, 1);
}
