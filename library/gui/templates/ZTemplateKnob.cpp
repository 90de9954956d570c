/*
 * Reads a knob from a template and paints it in layers: frames, arc, rotated picture, highlight
 * and units, each over the ones before. LoadTemplate loads the pictures first, because ReadFrames
 * derives the width, frame height and frame count from them, and ReadFillers may then replace the
 * last two. PaintBackground turns the value into a normalized position, limits all layers to the
 * filler's clip and draws them from that position. ChooseSet picks the normal or the disabled
 * pictures for each picture layer, and the alpha to draw them with.
 */
#include "library/gui/templates/ZTemplateKnob.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZStringArray.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZControlParameter.h"
#include "library/io/ui/ZValueBase.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

using V = ZTemplateValues;

// Restores the drawer's clip rectangle when set by a filler.
struct ZClipRestore {
  ZDrawer& drawer;
  ZRect saved;
  bool active = false;
  ~ZClipRestore() {
    if (active) drawer.SetClipRect(saved);
  }
};

} // namespace

ZTemplateKnob::ZTemplateKnob(ZControl* parent, const ZString& id, ZValueBase* bound)
    : ZValueControl(parent, id, bound, false) {}

// Takes the first set that has pictures, in this order; the frame and filler heights are measured
// on it. On false, size is left as it was.
bool ZTemplateKnob::ReferenceSize(ZPoint& size) {
  for (ZImageSet* set : {&frames, &rotated, &arc, &highlight})
    if (set->Count() > 0) {
      size = V::LargestSize(*set);
      return true;
    }
  return false;
}

void ZTemplateKnob::LoadTemplate(ZXMLNode& e, ZPictureMap* pictures) {
  V::LoadColorize(colorize, e);
  V::LoadPictures(frames, e, "image", pictures, &colorize);
  V::LoadPictures(framesDisabled, e, "imagedisabled", pictures, &colorize);
  if (e.HasAttribute("imagearc")) {
    V::LoadPictures(arc, e, "imagearc", pictures, &colorize);
    V::LoadPictures(arcDisabled, e, "imagearcdisabled", pictures, &colorize);
  }
  if (e.HasAttribute("imagerotated")) {
    V::LoadPictures(rotated, e, "imagerotated", pictures, &colorize);
    V::LoadPictures(rotatedDisabled, e, "imagerotateddisabled", pictures, &colorize);
  }
  if (e.HasAttribute("imagehighlight")) {
    V::LoadPictures(highlight, e, "imagehighlight", pictures, &colorize);
    V::LoadPictures(highlightDisabled, e, "imagehighlightdisabled", pictures, &colorize);
  }
  baseAngle = V::GetDouble(e, "baseangle", 40.0) * 0.017453292519943295;
  fillerInverted = V::GetFlag(e, "fillerinverted", false);
  alwaysShowArc = V::GetFlag(e, "alwaysshowarc", false);
  blend = V::GetFlag(e, "blend", false);
  fontTemplate.disabledAlpha = uint8_t(ZFontTemplate::ReadDisabledAlpha(e));
  bitmapAlpha = V::GetAlpha(e, "bitmapalpha", 255);
  ReadFrames(e);
  // The width given here replaces the picture's, but the height counts only where the frames gave
  // none.
  if (e.HasAttribute("size")) {
    const ZPoint s = V::GetPair(e, "size", ZPoint());
    size.x = s.x;
    if (frameHeight <= 0) frameHeight = s.y;
  }
  if (frameHeight <= 0) throw ZException(ZString("Height not available."));
  ReadFillers(e);
  corner = V::GetPair(e, "corner", corner);
  unitsInside = V::GetFlag(e, "unitsinside", false);
  if (unitsInside) {
    unitsOnlyWhileDragging = V::GetFlag(e, "unitsinsidewhendragging", false);
    unitsDepth = V::GetAlpha(e, "unitsinsidedepthwhennotdragging", 255);
    unitsColor = V::GetColor(e, "unitsinsidecolor", ZColor(255, 255, 255, 255));
    unitsBackground = V::GetColor(e, "unitsinsidebgcolor", ZColor(0, 0, 0, 0));
    unitsBorder = V::GetPair(e, "unitsinsideborder", ZPoint());
    fontTemplate.Load(e);
  }
  if (e.HasAttribute("verticaldragging") && e.GetCachedAttribute().GetInt32() == 0)
    dragState = uint8_t(dragState | kHorizontalDrag);
  else
    dragState = uint8_t(dragState & ~kHorizontalDrag);
  // Set last, because ReadFillers can still change frameHeight.
  size.y = frameHeight;
}

void ZTemplateKnob::ReadFrames(ZXMLNode& e) {
  const bool hasCount = e.HasAttribute("count");
  // Without a count, a knob with an arc, rotated or highlight picture gets one frame, and other
  // knobs get two.
  int32_t n = hasCount ? std::max(1, e.GetCachedAttribute().GetInt32())
                       : (arc.Count() > 0 || rotated.Count() > 0 || highlight.Count() > 0 ? 1 : 2);
  ZPoint ref;
  // Counts come from description text: without a picture at most 256 frames.
  if (!ReferenceSize(ref)) {
    frameCount = std::min(n, kMaxListItems);
    return;
  }
  size.x = ref.x;
  if (hasCount) {
    frameHeight = ref.y / n;
  } else if (e.HasAttribute("height")) {
    const int32_t h = e.GetCachedAttribute().GetInt32();
    // A height below 1 cannot cut the strip (it would divide by zero).
    if (h < 1) throw ZException(ZString("Height not available."));
    frameHeight = h;
    // A picture 600 high with a height of 60 gives 10 frames; at 605 the remainder of 5 is
    // refused.
    n = std::max(ref.y / h, 1);
    if (ref.y % h != 0)
      throw ZException(Format("Incorrect image size {1} not vertically divisible by ImageHeight {0}.")
                           .Arg(int64_t(h))
                           .Arg(V::PairText(ref)));
  } else if (proportionalFrameCount && ref.x > 0) {
    // A strip 50 wide and 500 high gives 10 frames. The mark makes PaintFrames count again on the
    // bitmap it really draws.
    n = std::max(ref.y / ref.x, 1);
    squareFrames = true;
    frameHeight = std::max(ref.y / n, 1);
  } else {
    frameHeight = std::max(ref.y / n, 1);
  }
  // A count above the picture's height cut it into empty frames (the height computed
  // from it already refused them unless "size" gives one).
  frameCount = std::min(n, std::max(1, ref.y));
}

void ZTemplateKnob::ReadFillers(ZXMLNode& e) {
  ZPoint ref;
  const bool hasRef = ReferenceSize(ref);
  // A filler uncovers one whole picture by clipping, so the strip is no longer cut: one frame, as
  // high as the picture.
  auto readList = [&](const ZHashedString& key, ZInlineArray<int32_t, 4>& into) {
    ZStringArray parts;
    V::GetText(e, key).Split(u',', parts, ZString());
    for (int32_t i = 0; i < parts.Count() && into.Count() < kMaxListItems; ++i) into.Append(V::ParseLeadingInt(parts[i]));
    if (hasRef) frameHeight = ref.y;
    frameCount = 1;
  };
  if (e.HasAttribute("fillerx")) readList("fillerx", fillerX);
  if (e.HasAttribute("fillery")) {
    readList("fillery", fillerY);
    return;
  }
  const int32_t autoY = V::GetInt(e, "autofillery", 0);
  if (autoY != 0) {
    if (hasRef) frameHeight = ref.y;
    // A single entry is a marker: PaintBackground then works out the edge from the position and
    // ignores the 0.
    if (autoY == 2) {
      fillerY.Append(0);
    } else {
      // frameCount still holds the number of steps and is reset below. With 4 steps and a height
      // of 100 the tops are 100, 75, 50, 25 and 0, so a higher position uncovers more from the
      // bottom, unless the filler is inverted.
      const int32_t n = std::min(frameCount, 4096);
      for (int32_t k = n; k >= 0; --k) fillerY.Append(int32_t(int64_t(frameHeight) * k / std::max(n, 1)));
    }
    frameCount = 1;
    return;
  }
  const int32_t autoX = V::GetInt(e, "autofillerx", 0);
  if (autoX != 0) {
    const int32_t w0 = V::LargestSize(frames).x;
    if (hasRef) frameHeight = ref.y;
    if (autoX == 2) {
      fillerX.Append(0);
    } else {
      const int32_t n = std::min(frameCount, 4096);
      for (int32_t k = 0; k <= n; ++k) fillerX.Append(int32_t(int64_t(k) * w0 / std::max(n, 1)));
    }
    frameCount = 1;
  }
}

// An on/off knob, or one without a value, has just the two ends, chosen by bit 0x08 of the draw
// state.
double ZTemplateKnob::GetPosition() const {
  if (value && !onOff) return value->GetNormalizedQuantized();
  uint8_t state = 0;
  GetDrawState(state);
  return (state & 0x08) ? 1.0 : 0.0;
}

// Pictures of the disabled state need no dimming, so they get 255; the normal ones standing in for
// them get the disabled alpha.
ZImageSet& ZTemplateKnob::ChooseSet(ZImageSet& normal, ZImageSet& disabled, uint8_t& alpha) const {
  if (IsReallyEnabled()) {
    alpha = 255;
    return normal;
  }
  if (disabled.Count() > 0) {
    alpha = 255;
    return disabled;
  }
  alpha = fontTemplate.disabledAlpha;
  return normal;
}

void ZTemplateKnob::CancelDrag() {
  // Asked before the base class ends the drag; the repaint is needed because PaintUnits can show
  // the units differently during one.
  if (IsDragging() && window) window->Invalidate();
  ZValueControl::CancelDrag();
}

bool ZTemplateKnob::PaintBackground(ZControlDrawer& drawer) {
  if (frames.Count() == 0 && rotated.Count() == 0 && arc.Count() == 0 && highlight.Count() == 0 && !unitsInside)
    return true;
  const int32_t w = GetWidth(), h = GetHeight();
  if (w <= 0 || h <= 0 || !IsReallyVisible()) return false;
  const bool enabled = IsReallyEnabled();
  const double p = GetPosition();
  const double o = value ? value->GetOriginNormalized() : 0.0;
  const ZRect dest(0, 0, w - 1, h - 1);
  ZDrawer& d = drawer;
  // Declared outside the try block, so the clip is put back when the method returns, also after a
  // caught ZException.
  ZClipRestore clip{d, ZRect()};
  try {
    // Filler clip.
    ZRect filler = dest;
    bool fillerActive = false;
    if (fillerX.Count() > 0) {
      const int32_t n = fillerX.Count();
      const int32_t c = n == 1 ? V::Round((w - 1) * (1 - p)) : V::Round(fillerX[V::Round((n - 1) * p)] * scaleX);
      (fillerInverted ? filler.left : filler.right) = c;
      fillerActive = true;
    }
    if (fillerY.Count() > 0) {
      const int32_t n = fillerY.Count();
      // The position picks the nearest entry: with 5 entries and 0.6 it is entry 2. With one
      // entry, a height of 101 and 0.25 the top becomes 75, leaving rows 75 to 100.
      const int32_t c = n == 1 ? V::Round((h - 1) * (1 - p)) : V::Round(fillerY[V::Round((n - 1) * p)] * scaleY);
      (fillerInverted ? filler.bottom : filler.top) = c;
      fillerActive = true;
    }
    if (fillerActive) {
      if (filler.IsEmpty()) return false;
      const ZRect saved = d.GetClipRect();
      // Cut with the clip already set, so a filler can narrow the area but not widen it.
      const ZRect cut = saved.Intersected(filler);
      if (cut.IsEmpty()) return false;
      clip.saved = saved;
      clip.active = true;
      d.SetClipRect(cut);
    }
    if (frames.Count() > 0) PaintFrames(d, w, h, p, enabled);
    if (arc.Count() > 0) {
      uint8_t a = 0;
      ZBitmap* b = ChooseSet(arc, arcDisabled, a).GetBitmap(w, true);
      // With a base angle of 40 degrees the span is 280, so from origin 0 to position 0.5 the arc
      // runs from 40 to 180 degrees.
      const double span = 2 * kPi - 2 * baseAngle;
      double a0 = baseAngle + span * o, a1 = baseAngle + span * p;
      // Where origin and position meet the arc would have no width; a margin on both sides, 1.8
      // degrees at a width of 50, keeps a sliver.
      if (alwaysShowArc) {
        const double lo = std::min(a0, a1) - (kPi / 2) / w, hi = std::max(a0, a1) + (kPi / 2) / w;
        a0 = lo;
        a1 = hi;
      }
      d.StretchBltArc(0, 0, w - 1, h - 1, b, 0, 0, b->Width - 1, b->Height - 1, a0, a1,
                      uint8_t((a * (bitmapAlpha + 1)) >> 8), 1);
    }
    if (rotated.Count() > 0) {
      uint8_t a = 0;
      ZBitmap* b = ChooseSet(rotated, rotatedDisabled, a).GetBitmap(w, true);
      // Turns by minus the arc's span times the position: a base angle of 40 degrees and 0.5 give
      // -140 degrees.
      d.RotatedBlt(0, 0, w - 1, h - 1, b, 0, 0, b->Width - 1, b->Height - 1, float((2 * baseAngle - 2 * kPi) * p),
                   uint8_t((a * (bitmapAlpha + 1)) >> 8), 1);
    }
    if (highlight.Count() > 0 && std::fabs(o - p) >= 0.001) {
      uint8_t a = 0;
      ZBitmap* b = ChooseSet(highlight, highlightDisabled, a).GetBitmap(w, corner.x == 0 && corner.y == 0);
      const double lo = std::min(o, p), hi = std::max(o, p);
      const int32_t bw = b->Width - 1, bh = b->Height - 1;
      ZRect src, dst;
      // The picture's shape decides the direction: wider than high runs from the left, otherwise
      // from the bottom. With origin 0, position 0.25 and a picture 101 high, rows 75 to 100 are
      // copied.
      if (b->Height < b->Width) {
        src = ZRect(V::Round(lo * bw), 0, V::Round(hi * bw), bh);
        dst = ZRect(V::Round(lo * (w - 1)), 0, V::Round(hi * (w - 1)), h - 1);
      } else {
        src = ZRect(0, bh - V::Round(hi * bh), bw, bh - V::Round(lo * bh));
        dst = ZRect(0, (h - 1) - V::Round(hi * (h - 1)), w - 1, (h - 1) - V::Round(lo * (h - 1)));
      }
      d.DrawBitmapWithCorners(dst, b, src, corner.x, corner.y, 0, 0, 0, uint8_t((a * (bitmapAlpha + 1)) >> 8), 1,
                              scaleX);
    }
    if (unitsInside) PaintUnits(d, w, h, enabled);
  } catch (const ZException&) {
    // A picture that fails to load or a face that cannot be set leaves the rest unpainted.
  }
  return false;
}

void ZTemplateKnob::PaintFrames(ZDrawer& d, int32_t w, int32_t h, double p, bool /*enabled*/) {
  uint8_t a = 0;
  ZBitmap* b = ChooseSet(frames, framesDisabled, a).GetBitmap(w, corner.x == 0 && corner.y == 0);
  int32_t n = frameCount;
  if (squareFrames) {
    n = std::max(1, b->Width > 0 ? b->Height / b->Width : 1);
    frameCount = n;
  }
  n = std::max(1, n);
  const int32_t fh = b->Height / n;
  const ZRect dest(0, 0, w - 1, h - 1);
  const uint8_t layerAlpha = uint8_t((a * (bitmapAlpha + 1)) >> 8);
  auto frame = [&](int32_t f, uint8_t alpha) {
    d.DrawBitmapWithCorners(dest, b, ZRect(0, f * fh, b->Width - 1, f * fh + fh - 1), corner.x, corner.y, 0, 0, 0,
                            alpha, 1, scaleX);
  };
  if (!blend || n == 1) {
    frame(std::clamp(V::Round((n - 1) * p), 0, n - 1), layerAlpha);
    return;
  }
  const double q = (n - 1) * p;
  // The limit n - 2 keeps f + 1 inside the strip. With 5 frames and 0.6, q is 2.4: frame 2 is
  // drawn first, then frame 3 over it with t = 102. At 1.0 frame 4 covers frame 3 with t = 255.
  const int32_t f = std::clamp(std::min(n - 2, int32_t(q)), 0, n - 2);
  frame(f, layerAlpha);
  const uint32_t t = uint32_t(V::Round((q - f) * 255)) & 0xFF;
  frame(f + 1, uint8_t(((bitmapAlpha + 1) * ((t * (uint32_t(a) + 1)) >> 8)) >> 8));
}

void ZTemplateKnob::PaintUnits(ZDrawer& d, int32_t w, int32_t h, bool enabled) {
  bool dragging = IsDragging();
  // A drag of the followed control counts as a drag of this knob.
  if (!dragging && followed) dragging = followed->IsDragging();
  if (unitsOnlyWhileDragging && !dragging) return;
  ZString text;
  if (boundParameter)
    text = boundParameter->GetText();
  else if (value)
    text = value->GetDisplayText();
  if (text.IsEmpty()) return;
  fontTemplate.PrepareFont(scaleX, scaleY);
  const uint32_t depth = dragging ? 255 : unitsDepth;
  // The 1 is added to the colour's alpha, so depth 255 leaves it unchanged and an alpha of 0 stays
  // 0, which skips the drawing below.
  uint8_t ta = uint8_t(((uint32_t(unitsColor.alpha) + 1) * depth) >> 8);
  uint8_t ba = uint8_t(((uint32_t(unitsBackground.alpha) + 1) * depth) >> 8);
  if (!enabled) {
    ta = V::ScaleAlpha(ta, fontTemplate.disabledAlpha);
    ba = V::ScaleAlpha(ba, fontTemplate.disabledAlpha);
  }
  const int32_t bx = V::Round(unitsBorder.x * scaleX), by = V::Round(unitsBorder.y * scaleY);
  const int32_t fx = V::Round(fontTemplate.shift.x * scaleX), fy = V::Round(fontTemplate.shift.y * scaleY);
  // The shift moves the whole box and the border narrows it on each side: a width of 60, border 4
  // and shift 2 give 6 to 57.
  const ZRect r(V::Clamp32(int64_t(fx) + bx), V::Clamp32(int64_t(fy) + by), V::Clamp32(int64_t(w) + fx - bx - 1),
                V::Clamp32(int64_t(h) + fy - by - 1));
  if (ba != 0) {
    ZColor c = unitsBackground;
    c.alpha = ba;
    d.FillRectangle(r.left, r.top, r.right, r.bottom, c, 1);
  }
  if (ta != 0) {
    ZColor c = unitsColor;
    c.alpha = ta;
    const ZString shown = fontTemplate.TransformText(text);
    // Drawn whole (fontTemplate.DrawValueText's rule).
    d.AlignedTextOut(fontTemplate.FitFont(shown, r), r.left, r.top, r.right, r.bottom, &shown, fontTemplate.layout, c, 1);
  }
}
