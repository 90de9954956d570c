// The piano keyboard's keys: geometry, painting, note binding and input.
#include "library/gui/controls/ZPianoKeyboard.h"

#include "library/core/string/ZFormatter.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZZoomer.h"
#include "library/gui/graphics/ZClipRectGuard.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZContentRef.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {

namespace K = ZInputEventKind;

constexpr int32_t kAlphaBlend = 1;
constexpr int32_t kLabelHeight = 14;

// Per semitone, in pixels of a 112-pixel octave: upper right edge, lower right edge.
struct KeyEdges {
  int32_t upper;
  int32_t lower;
  bool black;
};
// Edges count from the octave's left. A black key repeats the lower edge of the white key before
// it: 15 for semitones 0 and 1, so the lower part of semitone 2 starts at 16. Its upper part has
// an edge of its own, which gives semitone 1 the pixels 10 to 19.
constexpr KeyEdges kEdges[12] = {{9, 15, false},  {19, 15, true},  {27, 31, false}, {37, 31, true},
                                 {46, 46, false}, {55, 62, false}, {65, 62, true},  {73, 78, false},
                                 {83, 78, true},  {91, 94, false}, {101, 94, true}, {110, 110, false}};

int32_t Scaled(const ZControl& control, int64_t pixels) {
  const ZStyle* style = control.GetStyle();
  const int32_t v = int32_t(std::clamp<int64_t>(pixels, INT32_MIN, INT32_MAX));
  return style ? style->ScaleX(v) : v;
}

// Both edges count as inside, so the empty rectangle 0, 0, -1, -1 holds no point.
bool Inside(const ZRect& r, int32_t x, int32_t y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

// Lifted by 20: the alpha (with `alpha`) and the largest channel, the others in proportion.
ZColor Brighter(ZColor c, bool alpha) {
  if (alpha) c.alpha = uint8_t(std::min<int32_t>(c.alpha, 235) + 20);
  const int32_t m = std::max({int32_t(c.red), int32_t(c.green), int32_t(c.blue)});
  // Capping at 235 keeps the sum within 255. Red 100 and green 50 give t = 120, so 120 and 60.
  const int32_t t = std::min(m, 235) + 20;
  // Black has no proportions to keep and would divide by zero, so it becomes grey 20.
  if (m == 0) return ZColor(uint8_t(t), uint8_t(t), uint8_t(t), c.alpha);
  return ZColor(uint8_t(c.red * t / m), uint8_t(c.green * t / m), uint8_t(c.blue * t / m), c.alpha);
}

// The largest channel lowered by 40, the others in proportion (black below 40).
ZColor Darker(ZColor c) {
  const int32_t m = std::max({int32_t(c.red), int32_t(c.green), int32_t(c.blue)});
  // Also keeps m = 0 away from the division below. A largest channel of 240 becomes 200, and 120
  // beside it 100.
  if (m < 40) return ZColor(0, 0, 0, c.alpha);
  return ZColor(uint8_t(c.red * (m - 40) / m), uint8_t(c.green * (m - 40) / m), uint8_t(c.blue * (m - 40) / m),
                c.alpha);
}

} // namespace

// The sign is tested first, since a negative key would give a negative table index.
bool ZPianoKeyboard::IsBlack(int32_t key) { return key >= 0 && kEdges[key % 12].black; }

// Writes through the pointer, so an owner's bound variable changes with it. No change event is
// posted here, unlike in ClickAt.
void ZPianoKeyboard::SetNote(int32_t note, bool scroll) {
  if (*Note != note) {
    *Note = note;
    NoteChanged = true;
    Invalidate();
  }
  if (scroll) ScrollToNote(*Note);
}

// Keeps the pointer and reads through it at later paints and clicks, so the owner's variable must
// live until another is bound.
void ZPianoKeyboard::BindNote(int32_t* external, bool scroll) {
  int32_t* target = external ? external : &BoundNote;
  if (Note != target) {
    Note = target;
    NoteChanged = true;
    Invalidate();
  }
  if (scroll) ScrollToNote(*Note);
}

void ZPianoKeyboard::ScrollToNote(int32_t note) {
  const int32_t w = clientRect.right - clientRect.left + 1;
  if ((NavigationFlags & kFixed) || w <= 0) return;
  if (Zoomer) ScrollPosition = int32_t(std::lround(std::clamp(Zoomer->GetStart(), -1e9, 1e9)));
  const int64_t z = OctavesShown, b = ScrollPosition;
  // The note's left end in zoomed pixels, while the scroll position counts unzoomed ones, hence b
  // * z for the view's left edge. At scale 1 with one octave, note 64 lies at 7168 / 12 = 597; a
  // view 250 wide then scrolls to 597 - 125 = 472.
  const int64_t x = int64_t(Scaled(*this, z * kOctaveWidth)) * note / 12;
  if (x < b * z || x >= b * z + w) SetScroll(int32_t(std::clamp<int64_t>((x - w / 2) / z, INT32_MIN, INT32_MAX)));
}

void ZPianoKeyboard::SetScroll(int32_t position) {
  if (NavigationFlags & kFixed) return;
  // Content width at one octave, whatever the zoom: 128 keys at scale 1 make 14336 / 12 = 1194
  // pixels.
  const int64_t content = int64_t(Scaled(*this, kOctaveWidth)) * KeyCount / 12;
  const int32_t view = clientRect.right - clientRect.left + 1;
  if (Zoomer) {
    // Zooming shortens the visible length instead of widening the content: a view of 224 pixels at
    // two octaves covers 112. The zoomer may limit the position, so the result is read back
    // afterwards.
    Zoomer->SetRange(0.0, double(content), double(position), double(view) / double(std::max(1, OctavesShown)),
                     false);
    ScrollPosition = int32_t(std::lround(std::clamp(Zoomer->GetStart(), -1e9, 1e9)));
  } else {
    // The lower limit comes last: when the content is narrower than the view, content - view is
    // negative and the position must end at 0.
    int64_t p = std::min<int64_t>(position, content - view);
    ScrollPosition = int32_t(std::max<int64_t>(p, 0));
  }
  ScrollChanged = true;
  Invalidate();
}

void ZPianoKeyboard::GetPlasticBase(int32_t& width, int32_t& height) {
  width = (NavigationFlags & kMinimalWidthOne)
              ? 1
              : int32_t(std::clamp<int64_t>(int64_t(KeyCount) * Scaled(*this, int64_t(OctavesShown) * kOctaveWidth) / 12,
                                            0, INT32_MAX));
  const ZStyle* style = GetStyle();
  height = style ? style->ScaleY(KeysHeight + 56) : KeysHeight + 56;
}

void ZPianoKeyboard::ComputeGeometry() {
  ZControl::ComputeGeometry();
  if (Zoomer && !(NavigationFlags & kFixed)) SetScroll(int32_t(std::lround(std::clamp(Zoomer->GetStart(), -1e9, 1e9))));
  if ((NavigationFlags & kFollowNote) && !Marks) ScrollToNote(*Note);
}

void ZPianoKeyboard::LayoutKeys() {
  const int32_t n = std::max(0, KeyCount);
  // Rectangles start out empty, with right below left. Paint skips those and KeyAt finds no point
  // in them, which is how a black key goes without a lower part.
  UpperKeys.assign(size_t(n), ZRect(0, 0, -1, -1));
  LowerKeys.assign(size_t(n), ZRect(0, 0, -1, -1));
  if (n == 0) return;
  const ZRect& c = clientRect;
  const bool fixed = NavigationFlags & kFixed;
  const bool labels = NavigationFlags & kOctaveLabels;
  const int32_t top = KeysHeight > 0 ? c.bottom - Scaled(*this, KeysHeight) : c.top;
  const int32_t bottom = labels ? c.bottom - Scaled(*this, kLabelHeight) : c.bottom;
  const int32_t third = top + (bottom - top) * 2 / 3;
  const int32_t zoom = std::max(1, OctavesShown);
  const double octave = fixed ? double(kOctaveWidth) : double(Scaled(*this, int64_t(zoom) * kOctaveWidth));
  // A fixed keyboard stretches the whole range over the client width.
  const int64_t range = int64_t(n) * kOctaveWidth / 12;
  const double s = fixed ? (range > 0 ? double(int64_t(c.right) + 1 - c.left) / double(range) : 1.0) : 1.0;
  const double origin = fixed ? double(c.left) : double(c.left) - double(ScrollPosition) * zoom;
  auto round = [](double v) { return int32_t(std::clamp(std::lround(v), long(INT32_MIN), long(INT32_MAX))); };
  int32_t start = 0, previousUpper = 0, previousLower = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t semitone = k % 12, index = k / 12;
    const KeyEdges& e = kEdges[semitone];
    // Each octave starts from its own computed position, so rounding does not build up along the
    // keyboard.
    if (semitone == 0) start = round(origin + double(index) * octave * s);
    int32_t upper, lower;
    if (fixed) {
      upper = round(origin + (double(index) * kOctaveWidth + e.upper) * s);
      lower = round(origin + (double(index) * kOctaveWidth + e.lower) * s);
    } else {
      upper = start + Scaled(*this, e.upper) * zoom;
      lower = start + Scaled(*this, e.lower) * zoom;
    }
    const int32_t upperLeft = semitone == 0 ? start : previousUpper + 1;
    // Two white keys meet after semitones 4 and 11, so the upper part stops one pixel short to
    // show a gap. previousUpper keeps the full edge, and the next key starts beyond the gap:
    // semitone 4 ends at 45, 46 stays free, semitone 5 starts at 47.
    const int32_t shownUpper = (semitone == 4 || semitone == 11) ? upper - 1 : upper;
    UpperKeys[size_t(k)] = ZRect(upperLeft, top, shownUpper, third);
    if (!e.black) {
      const int32_t lowerLeft = semitone == 0 ? start : previousLower + 1;
      // Stops one pixel before its edge, which leaves the gap between white keys where KeyAt finds
      // nothing.
      LowerKeys[size_t(k)] = ZRect(lowerLeft, third + 1, lower - 1, bottom);
    }
    previousUpper = upper;
    // A black key passes the lower edge of the white key before it on.
    if (!e.black) previousLower = lower;
  }
}

// Tests against the rectangles of the last LayoutKeys, so a scroll made since the last paint does
// not count yet.
int32_t ZPianoKeyboard::KeyAt(int32_t x, int32_t y) const {
  for (size_t k = 0; k < UpperKeys.size(); ++k)
    if (Inside(UpperKeys[k], x, y) || Inside(LowerKeys[k], x, y)) return int32_t(k);
  return -1;
}

void ZPianoKeyboard::Paint(ZControlDrawer& drawer) {
  ZClipRectGuard guard(&drawer, clientRect, true);
  if (guard.Empty) return;
  LayoutKeys();
  const uint8_t drawAlpha = drawer.GetStdColor(1).alpha;
  auto withAlpha = [&](ZColor c) {
    // The + 1 lets a full alpha of 255 pass drawAlpha through unchanged: 256 * 128 / 256 = 128.
    c.alpha = uint8_t(((int32_t(c.alpha) + 1) * drawAlpha) / 256);
    return c;
  };
  auto colorOf = [&](const KeyColor& k) { return withAlpha(k.override.alpha ? k.override : drawer.GetStdColor(k.index)); };
  const int32_t n = int32_t(UpperKeys.size());
  for (int32_t k = 0; k < n; ++k) {
    const bool marked = Marks ? (size_t(k) < Marks->size() && (*Marks)[size_t(k)] != 0) : k == *Note;
    const bool lit = Highlights && size_t(k) < Highlights->size() && (*Highlights)[size_t(k)] != 0;
    const bool black = IsBlack(k);
    ZColor c;
    if (marked || lit) {
      c = colorOf(marked && lit ? MarkedHighlightColor : marked ? MarkedColor : HighlightColor);
      // Marked or lit black keys take 60 percent of the colour, so they still stand out from white
      // keys in the same state.
      if (black)
        c = ZColor(uint8_t(std::min(255.0, c.red * 0.6)), uint8_t(std::min(255.0, c.green * 0.6)),
                   uint8_t(std::min(255.0, c.blue * 0.6)), c.alpha);
    } else if (black) {
      c = ZColor(20, 20, 20, drawAlpha);
    } else {
      // Grey C keys mark the octaves.
      const uint8_t v = (k % 12 == 0 && n > 12) ? 180 : 240;
      c = ZColor(v, v, v, drawAlpha);
    }
    if (k == Hovered) c = Brighter(c, true);
    const ZRect& u = UpperKeys[size_t(k)];
    // The upper part runs down to c and the lower part starts from c, so a white key shows no seam
    // where they meet.
    if (u.right >= u.left && u.bottom >= u.top)
      drawer.FillRectangleGradient(u.left, u.top, u.right, u.bottom, Brighter(c, false), c, 2, kAlphaBlend);
    const ZRect& l = LowerKeys[size_t(k)];
    if (l.right >= l.left && l.bottom >= l.top)
      drawer.FillRectangleGradient(l.left, l.top, l.right, l.bottom, c, Darker(c), 2, kAlphaBlend);
  }
  if (!(NavigationFlags & kOctaveLabels)) return;
  const int32_t stripTop = clientRect.bottom - Scaled(*this, kLabelHeight) + 1;
  for (int32_t k = 0; k < n; ++k) {
    // One strip per octave, and one for a partial last octave: with 128 keys the last covers keys
    // 120 to 127.
    if (k % 12 != 11 && k != n - 1) continue;
    const int32_t octave = k / 12;
    const int32_t left = UpperKeys[size_t(octave * 12)].left;
    // The octave's last white key (the last key may be black).
    int32_t last = k;
    while (last > octave * 12 && IsBlack(last)) --last;
    const ZRect strip(left, stripTop, LowerKeys[size_t(last)].right, clientRect.bottom);
    if (strip.right < strip.left || strip.bottom < strip.top) continue;
    drawer.FillRectangle(strip.left, strip.top, strip.right, strip.bottom, ZColor(20, 20, 20, drawAlpha), kAlphaBlend);
    const bool custom = OctaveLabels && size_t(octave) < OctaveLabels->size();
    ZContentRef label(OctaveLabel(octave), custom ? uint8_t(0x09) : uint8_t(0x08));
    ZContent* content = label.MakePrivate();
    content->Color = ZColor(240, 240, 240, drawAlpha);
    content->FontIndex = fontIndex;
    content->Paint(label, &drawer, strip, nullptr, 255);
  }
}

ZString ZPianoKeyboard::OctaveLabel(int32_t octave) const {
  if (OctaveLabels && octave >= 0 && size_t(octave) < OctaveLabels->size()) return (*OctaveLabels)[size_t(octave)];
  // With FirstOctave at -1 the first octave reads C-1 and the eleventh C9.
  return ZFormatter(ZString("C{0}")).Arg(FirstOctave + octave).GetResult();
}

bool ZPianoKeyboard::ClickAt(int32_t x, int32_t y) {
  const int32_t k = KeyAt(x, y);
  bool changed = false;
  if (k >= 0) {
    // With a marks array the click toggles that key and leaves the note alone.
    if (Marks) {
      if (size_t(k) < Marks->size()) {
        (*Marks)[size_t(k)] = (*Marks)[size_t(k)] ? 0 : 1;
        changed = true;
      }
    } else if (*Note != k) {
      *Note = k;
      NoteChanged = true;
      changed = true;
    }
  }
  if (changed) {
    PostOnChange();
    Invalidate();
  }
  // Posted even for a click in a gap or on the note already set, where no change event goes out.
  // It waits in the GUI queue until pending events are executed.
  clickEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0});
  return k >= 0;
}

int32_t ZPianoKeyboard::ProcessEvent(ZInputEvent& event) {
  const int32_t x = event.x - windowPos.x, y = event.y - windowPos.y;
  switch (event.kind) {
  case K::MouseLeftDown: ClickAt(x, y); return 1;
  case K::MouseMove: {
    const int32_t k = KeyAt(x, y);
    if (k != Hovered) {
      Hovered = k;
      Invalidate();
    }
    return 1;
  }
  case K::MouseWheel: {
    if (event.keyState & KeyStateAlt) break;
    const int32_t d = event.wheelDelta;
    if (!(event.keyState & KeyStateCtrl) || !Zoomer) {
      // Full notches count singly and a smaller turn counts as one step: 240 gives 2, 30 gives 1,
      // -30 gives -1.
      const int32_t steps = std::abs(d) > 119 ? d / 120 : (d > 0) - (d < 0);
      const int64_t current = (NavigationFlags & kFixed) ? 0 : ScrollPosition;
      // A step is 20 unzoomed pixels, so at two octaves the keys move by 40 on screen.
      SetScroll(int32_t(std::clamp<int64_t>(current + int64_t(steps) * 20, INT32_MIN, INT32_MAX)));
    } else {
      if (d > 0)
        Zoomer->ZoomIn(true, false);
      else
        Zoomer->ZoomOut(true, false);
      Invalidate();
    }
    return 1;
  }
  case K::MouseLeave:
    if (Hovered != -1) {
      Hovered = -1;
      Invalidate();
    }
    return 1;
  default: break;
  }
  return ZControl::ProcessEvent(event);
}

void ZPianoKeyboard::GetHelpText(ZXMLNode& node) {
  ZControl::GetHelpText(node);
  node.SetAttribute("controlname", ZVariant::FromString(ZString("Piano")));
  node.SetAttribute("control", ZVariant::FromString(ZString("Piano provides an easy way to mark a set of keys for some purpose.")));
  for (const char* line : {"<control>Left mouse button</control> marks or unmarks a particular key.",
                           "<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if the "
                           "display does not fit in the available space."}) {
    ZXMLNode* item = ZXMLNode::NewPooled(ZString("controlitem"));
    item->SetValue(ZVariant::FromString(ZString(line)));
    node.AppendChild(item);
  }
}
