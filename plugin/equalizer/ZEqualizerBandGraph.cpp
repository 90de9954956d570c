/*
 * Draws the equaliser's bands as points with width and depth handles, and turns mouse and touch
 * input on them into band edits. Input arrives in ProcessPartEvent, which picks the slot of the
 * pointer and hands over to one method per kind of event; a press stores what was hit in the slot,
 * moves edit it and the release reports and clears it. Gestures that change band settings do so
 * under Lock, end with Edited and send their events once the lock is released. Hit tests need a
 * valid Mapping and the point radius that painting stores, so UpdatePartTransform and PaintPart
 * come first.
 */
#include "plugin/equalizer/ZEqualizerBandGraph.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZValueTexts.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZClipRectGuard.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/equalizer/ZParameterQ.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kAlphaBlend = 1;
constexpr double kPixelLimit = 1073741824.0;  // pixels beyond +-2^30 are nowhere near a plot

// Clamping comes before the cast because converting a double outside the int32_t range is
// undefined. NaN would pass through the clamp, so it is sent to the far negative limit, where
// nothing is drawn or hit.
int32_t ToPixel(double v, bool round) {
  if (std::isnan(v)) return int32_t(-kPixelLimit);
  v = std::clamp(round ? std::nearbyint(v) : std::trunc(v), -kPixelLimit, kPixelLimit);
  return int32_t(v);
}

int32_t Round(double v) { return ToPixel(v, true); }

// NaN becomes 0 here, since std::clamp would hand it back unchanged and it would then stick in the
// band.
double Clamp01(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

ZColor WithAlpha(ZColor c, uint32_t alpha) { return ZColor(c.red, c.green, c.blue, uint8_t(alpha)); }

// All four edges count as inside, so a rectangle from 0 to 9 covers ten pixels.
bool Inside(const ZRect& r, int32_t x, int32_t y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

// The order matters: AddHelpItems takes the texts from the front and drops the last one when there
// is no type menu, so a new general text belongs before it.
const char* const kHelp[] = {
    "<control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point width</i>. Hold "
    "<control>Ctrl</control> for more precision. Hold <control>Shift</control> to keep the X coordinate fixed and "
    "move just with Y. Hold <control>Alt</control> to keep the Y coordinate fixed and move just with X. Hold "
    "<control>Alt + Shift</control> to control the X coordinate and point width.",
    "<control>Left mouse button double-click</control> enables or disables the point.",
    "<control>Shift and left mouse button click</control> on a point adds the point to the selection, which is "
    "highlighted by a circle around the point. It then lets you drag and change the parameters of all points in the "
    "selection at once.",
    "<control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> for more accuracy.",
    "<control>Right mouse button</control> can be used to change filter type of a band.",
};

} // namespace

// The band list starts with the equaliser's ranges (20 Hz .. 20 kHz, -24 .. +24 dB).
ZEqualizerBandGraph::ZEqualizerBandGraph() = default;

ZEqualizerBandGraph::~ZEqualizerBandGraph() = default;

// ---- Graph item ---------------------------------------------------------------------------

void ZEqualizerBandGraph::GetRange(double& x0, double& x1, double& y0, double& y1) {
  x0 = Bands.MinX;
  x1 = Bands.MaxX;
  y0 = Bands.MinY;
  y1 = Bands.MaxY;
}

void ZEqualizerBandGraph::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  // The item paints only for the editor that its own view belongs to; calls for another editor, or
  // without a view, do nothing.
  if (View() && &View()->Editor == &editor) PaintPart(*View(), drawer);
}

void ZEqualizerBandGraph::UpdateTransform(ZGraphEditor& editor) {
  if (View() && &View()->Editor == &editor) UpdatePartTransform(*View());
}

void ZEqualizerBandGraph::UpdatePartTransform(ZEqualizerGraphView& view) {
  // The plot area is mapped to the value ranges of the band list. Hit tests, events and painting
  // give up while the mapping is not valid, so this has to run before they can work.
  Mapping.Update(view, {Bands.MinX, Bands.MaxX, Bands.MinY, Bands.MaxY},
                 ZGraphItemMapping::kFollowZoomX | ZGraphItemMapping::kFollowZoomY);
}

bool ZEqualizerBandGraph::SaveData(ZXMLNode& node) {
  Bands.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}, BandDynamics);
  return true;
}

void ZEqualizerBandGraph::LoadData(ZXMLNode& node) { Bands.Store(ZXMLStoreContext{0, &node}, BandDynamics); }

void ZEqualizerBandGraph::AddHelpItems(ZXMLNode& node) {
  // The fifth text describes the filter type menu and is shown only where that menu is offered.
  const int32_t n = TypeMenuHelp ? 5 : 4;
  for (int32_t i = 0; i < n; ++i) {
    ZXMLNode* item = ZXMLNode::NewPooled(ZString("controlitem"));
    item->SetValue(ZVariant::FromString(ZString(kHelp[i])));
    node.AppendChild(item);
  }
}

// ---- Types, texts, palette ----------------------------------------------------------------

bool ZEqualizerBandGraph::TypeHasWidth(int32_t type) const {
  // Type numbers are judged separately for the two variants: type 8 has no width with band
  // dynamics but has one without. A change to either type list must be carried over here and to
  // TypeHasGain.
  if (BandDynamics) return type != 8 && type != 9;
  return type != 6 && type != 7 && type != 11;
}

bool ZEqualizerBandGraph::TypeHasGain(int32_t type) const {
  // Types 0 to 9 have a gain with band dynamics, 0 to 3 without, so type 7 has one only in the
  // first case. Negative types have none.
  return type >= 0 && type <= (BandDynamics ? 9 : 3);
}

ZString ZEqualizerBandGraph::GetWidthText(const ZEqualizerBand& band) const {
  ZString text("Q ");
  // With band dynamics, types 2 to 5 show the width as a percentage; the other cases convert it to
  // a Q value.
  if (BandDynamics && band.Type >= 2 && band.Type <= 5)
    text.Append(FormatPercent(band.Width));
  else
    text.Append(FormatWidthAsQ(band.Width));
  return text;
}

ZString ZEqualizerBandGraph::GetDepthText(const ZEqualizerBand& band) const {
  return Format(ZString("Dynamic gain {+0.2} dB")).Arg(band.Dynamics.Depth).GetResult();
}

ZColor ZEqualizerBandGraph::PaletteColor(int32_t index) {
  struct Palette {
    ZColor colors[10];
    Palette() {
      const uint8_t hue[10] = {192, 160, 128, 96, 64, 32, 255, 224, 192, 160};
      // Even entries get brightness 120 and odd ones 60. PaintPart later rescales the brightness,
      // so there mainly the hue tells neighbouring bands apart.
      for (int32_t i = 0; i < 10; ++i) colors[i].SetHSV(hue[i], 255, i % 2 == 0 ? 120 : 60);
      for (ZColor& c : colors) c.alpha = 255;
    }
  };
  // Built on the first call and shared by all graphs afterwards; the language makes this first
  // construction thread-safe.
  static const Palette palette;
  // Indices wrap after ten colours, so band 13 gets entry 3, and a negative index gets entry 0
  // instead of reading before the array.
  return palette.colors[(index < 0 ? 0 : index) % 10];
}

// ---- Geometry -------------------------------------------------------------------------------

int32_t ZEqualizerBandGraph::TruncX(double x) const { return ToPixel(PixelX(x), false); }
// The truncating pair serves the hit tests and the rounding pair the painting, so a hit position
// can differ from the drawn one by a pixel.
int32_t ZEqualizerBandGraph::TruncY(double y) const { return ToPixel(PixelY(y), false); }
int32_t ZEqualizerBandGraph::RoundX(double x) const { return ToPixel(PixelX(x), true); }
int32_t ZEqualizerBandGraph::RoundY(double y) const { return ToPixel(PixelY(y), true); }

ZEqualizerBandGraph::Sizes ZEqualizerBandGraph::HitSizes(ZEqualizerGraphView& view) const {
  // The radius is the one stored by the last paint, while the two handle distances are scaled
  // afresh. They are the nearest and farthest distance of a handle from its point.
  return {ScaledPointRadius, view.ScaleSize(PointRadius + 10), view.ScaleSize(PointRadius + 50)};
}

// Works out where the handles of a band lie, from its width and dynamics depth. It looks only at
// the side flags; the caller removes handles that the type or the display flags rule out.
ZEqualizerBandHandles ZEqualizerBandGraph::GetHandles(const ZEqualizerBand& band, int32_t px, int32_t py,
                                                      int32_t s10, int32_t s50) const {
  ZEqualizerBandHandles h;
  const double span = s50 - s10;
  // Width 0 puts the handle at s10 and width 1 at s50. With s10 = 20 and s50 = 60 the default
  // width gives 0.8746 x 40 + 20, rounded to 55 pixels.
  const int32_t w = Round(band.Width * span + s10);
  // With one-sided widths and both sides allowed, the side itself shows the value: above 0.5 the
  // handle is on the right, below it on the left, and close to 0.5 both appear at the shortest
  // distance.
  if ((HandleFlags & kOneSidedWidth) && (HandleFlags & kWidthLeft) && (HandleFlags & kWidthRight)) {
    if (std::fabs(band.Width - 0.5) < 0.001) {
      h.left = h.right = true;
      h.leftX = px - s10;
      h.rightX = px + s10;
    } else if (band.Width > 0.5) {
      h.right = true;
      // With distances 20 and 60, width 0.75 gives 0.25 x 2 x 40 + 20 = 40 pixels to the right.
      h.rightX = px + Round((band.Width - 0.5) * 2.0 * span + s10);
    } else {
      h.left = true;
      // Mirrors the right side: width 0.25 gives 60 - 0.25 x 2 x 40 = 40 pixels to the left, and
      // width 0 reaches the full 60.
      h.leftX = px - Round(s50 - band.Width * 2.0 * span);
    }
  } else {
    h.leftX = px - w;
    h.rightX = px + w;
    const bool oneSided = (HandleFlags & kOneSidedWidth) != 0;
    h.left = !oneSided || (HandleFlags & kWidthLeft);
    h.right = !oneSided || (HandleFlags & kWidthRight);
  }
  const double depth = band.Dynamics.Depth;
  // Maps a depth of -24 to +24 dB onto 0 to 1, with 0 dB at 0.5, so that depth can use the same
  // geometry as width.
  const double d = depth / 48.0 + 0.5;
  if ((HandleFlags & kOneSidedDepth) && (HandleFlags & kDepthAbove) && (HandleFlags & kDepthBelow)) {
    if (std::fabs(depth / 48.0) < 0.001) {
      h.up = h.down = true;
      h.upY = py - s10;
      h.downY = py + s10;
    } else if (depth > 0.0) {
      h.up = true;
      // With distances 20 and 60, a depth of 12 dB gives 0.25 x 2 x 40 + 20 = 40 pixels above the
      // point; -12 dB gives the same distance below it.
      h.upY = py - Round(depth / 48.0 * 2.0 * span + s10);
    } else {
      h.down = true;
      h.downY = py + Round(s50 - d * 2.0 * span);
    }
  } else {
    // When the side does not carry the sign, the distance covers the whole range: -24 dB lies at
    // s10, 0 dB halfway and +24 dB at s50.
    const int32_t offset = Round(d * span + s10);
    h.upY = py - offset;
    h.downY = py + offset;
    const bool oneSided = (HandleFlags & kOneSidedDepth) != 0;
    h.up = !oneSided || (HandleFlags & kDepthAbove);
    h.down = !oneSided || (HandleFlags & kDepthBelow);
  }
  return h;
}

int32_t ZEqualizerBandGraph::FindPoint(int32_t x, int32_t y) const {
  if (!Mapping.Valid) return -1;
  // The hit area is a square reaching one and a half radii from the point, so a radius of 10
  // accepts 15 pixels each way. The 64-bit arithmetic keeps differences from far-off pixel
  // positions from overflowing.
  const int64_t reach = (3 * int64_t(ScaledPointRadius)) / 2;
  int32_t disabled = -1;
  for (int32_t i = 0; i < Bands.Count(); ++i) {
    const ZEqualizerBand& b = Bands[i];
    if (std::llabs(int64_t(TruncX(b.Frequency)) - x) > reach || std::llabs(int64_t(TruncY(b.Gain)) - y) > reach)
      continue;
    // The first enabled band wins over any disabled one. If only disabled bands are hit, the last
    // of them is returned, so a point that is switched off can still be picked where nothing
    // active covers it.
    if (b.Enabled) return i;
    disabled = i;
  }
  return disabled;
}

// Finds the first enabled band with a width whose handle zone contains the position, and can
// record in the pointer's slot which side was taken. The zone spans the full handle reach on both
// sides and includes the point itself, so callers try FindPoint first.
int32_t ZEqualizerBandGraph::FindWidthHandle(ZEqualizerGraphView& view, int32_t pointer, int32_t x, int32_t y,
                                             bool side) {
  if (!Mapping.Valid) return -1;
  const Sizes s = HitSizes(view);
  for (int32_t i = 0; i < Bands.Count(); ++i) {
    const ZEqualizerBand& b = Bands[i];
    if (!b.Enabled || !TypeHasWidth(b.Type)) continue;
    const int32_t px = TruncX(b.Frequency), py = TruncY(b.Gain);
    if (std::llabs(int64_t(py) - y) > s.r || std::llabs(int64_t(px) - x) > s.s50) continue;
    if (pointer >= 0 && pointer < kPointerSlots)
      Slots[pointer].side = (HandleFlags & kOneSidedWidth) || !side || x < px;
    return i;
  }
  return -1;
}

// The vertical counterpart of FindWidthHandle: the zone is a column as wide as the point, above
// it, below it or both as the flags allow. Only enabled bands with a gain and active dynamics take
// part.
int32_t ZEqualizerBandGraph::FindDepthHandle(ZEqualizerGraphView& view, int32_t pointer, int32_t x, int32_t y,
                                             bool side) {
  if (!Mapping.Valid || !(HandleFlags & kDepthHandles)) return -1;
  const bool above = (HandleFlags & kDepthAbove) != 0, below = (HandleFlags & kDepthBelow) != 0;
  if (!above && !below) return -1;
  const Sizes s = HitSizes(view);
  for (int32_t i = 0; i < Bands.Count(); ++i) {
    const ZEqualizerBand& b = Bands[i];
    if (!b.Enabled || !TypeHasGain(b.Type) || !b.Dynamics.Enabled) continue;
    const int32_t px = TruncX(b.Frequency), py = TruncY(b.Gain);
    if (std::llabs(int64_t(px) - x) > s.r) continue;
    const int64_t up = int64_t(py) - y;  // > 0 above the point
    // With both sides allowed the full reach counts either way; with one side, a position level
    // with the point still counts, being zero pixels away.
    const bool hit = above && below ? std::llabs(up) <= s.s50 : above ? up >= 0 && up <= s.s50 : -up >= 0 && -up <= s.s50;
    if (!hit) continue;
    if (pointer >= 0 && pointer < kPointerSlots) Slots[pointer].side = (HandleFlags & kOneSidedDepth) || !side || y < py;
    return i;
  }
  return -1;
}

int32_t ZEqualizerBandGraph::SelectionCount() const {
  int32_t n = 0;
  for (int32_t i = 0; i < Bands.Count(); ++i) n += Bands[i].Selected ? 1 : 0;
  return n;
}

// ---- Events ------------------------------------------------------------------------------

void ZEqualizerBandGraph::FireBand(ZEventT<ZEqualizerBandEvent>& event, int32_t band) {
  // Handlers run before this returns, so callers leave their lock scope first.
  event.ExecuteImmediately(ZEqualizerBandEvent{nullptr, this, 0, band});
}

void ZEqualizerBandGraph::PostBand(ZEventT<ZEqualizerBandEvent>& event, int32_t band) {
  // Saves queueing an event that nobody would receive. The handlers run later from the GUI queue,
  // after the input handling has returned.
  if (!event.MayHaveSubscribers()) return;
  event.ExecuteLater(&ZEventQueue::GUIQueue(), ZEqualizerBandEvent{nullptr, this, 0, band});
}

void ZEqualizerBandGraph::NotifyBandChanged(PointerSlot& slot, bool fire, int32_t band) {
  // Two ways of reporting: at once, or by setting a bit in the slot that LeftRelease turns into an
  // event when the drag ends.
  if (DisplayFlags & kReportAtOnce) {
    if (fire) FireBand(OnBandChanged, band);
    return;
  }
  // One bit per band in 32-bit words: band 37 is bit 5 of word 1. Bands beyond the capacity are
  // left out, which also keeps the shift and the index in range.
  if (band >= 0 && band < kChangedBands) slot.changed[band / 32] |= 1u << (band % 32);
}

// Reports the edited band first and then the other selected ones, which the same gesture has
// changed too. The count is the one taken before the edit; below two there are no others to
// report.
void ZEqualizerBandGraph::ReportSelection(PointerSlot& slot, int32_t band, int32_t selected) {
  NotifyBandChanged(slot, true, band);
  if (selected < 2) return;
  for (int32_t i = 0; i < Bands.Count(); ++i)
    if (i != band && Bands[i].Selected) NotifyBandChanged(slot, true, i);
}

void ZEqualizerBandGraph::Edited(int32_t) {
  // The design reads the processing copies: an edit in the graph is heard at the next
  // filter update.
  for (int32_t i = 0; i < Bands.Count(); ++i) Bands[i].CopyToProcessing();
  // Callers still hold Lock here, so whoever takes the same lock sees the new copies and the
  // raised flag together.
  if (FiltersChanged) *FiltersChanged = 1;
}

// Clears the drag but keeps the side flag. The handle searches write that flag, while an Alt+Shift
// drag of a point reads it without setting it.
void ZEqualizerBandGraph::ResetSlot(PointerSlot& slot) {
  const bool side = slot.side;
  slot = PointerSlot();
  slot.side = side;
}

bool ZEqualizerBandGraph::ProcessPartEvent(ZEqualizerGraphView& view, const ZInputEvent& e) {
  // Handled before the pointer check because it concerns every slot and not just the one of the
  // event's pointer.
  if (e.kind == ZInputEventKind::FocusLost) {  // the cancel event: every drag ends unreported
    for (PointerSlot& slot : Slots) ResetSlot(slot);
    return false;
  }
  // The pointer number indexes the slot array, so it has to be checked first. Without a valid
  // mapping, pixels cannot be turned into values.
  if (e.touchPointer < 0 || e.touchPointer >= kPointerSlots || !Mapping.Valid) return false;
  PointerSlot& slot = Slots[e.touchPointer];
  // From here on positions are relative to the view's origin, the same space as the client
  // rectangle and the point pixels.
  const int32_t x = e.x - view.Origin.x, y = e.y - view.Origin.y;
  switch (e.kind) {
    case ZInputEventKind::MouseLeftDown: return LeftPress(view, slot, e, x, y);
    case ZInputEventKind::MouseMove: return Move(view, slot, e, x, y);
    case ZInputEventKind::MouseLeftUp: return LeftRelease(view, slot);
    case ZInputEventKind::MouseLeftDoubleClick: return DoubleClick(view, slot, e.touchPointer, x, y);
    case ZInputEventKind::MouseRightDown: return RightPress(view, slot, e.touchPointer, x, y);
    case ZInputEventKind::MouseRightUp: return RightRelease(view, slot, e.touchPointer, x, y);
    case ZInputEventKind::MouseWheel: return Wheel(view, slot, e, x, y);
    default: return false;
  }
}

// Decides what a press takes hold of: a point first, then a width handle, then a depth handle.
// Pressing empty space clears the selection and may start a selection rectangle. The result is
// false there, even though the slot may now hold a rectangle.
bool ZEqualizerBandGraph::LeftPress(ZEqualizerGraphView& view, PointerSlot& slot, const ZInputEvent& e, int32_t x,
                                    int32_t y) {
  ResetSlot(slot);
  if (!Inside(view.Client, x, y)) return false;
  const int32_t k = FindPoint(x, y);
  slot.draggedBand = k;
  slot.lastX = x;
  slot.lastY = y;
  // The press events carry a pointer to this local copy. It is valid only during the call, so a
  // handler must not keep it.
  const ZInputEvent copy = e;
  if (k >= 0) {
    ZEqualizerBand& band = Bands[k];
    if (ListenedBand) *ListenedBand = k;
    // Tells whether the band was selected before the press; OnPointSelected is sent only if it was
    // not.
    bool previously = false;
    if (e.keyState & KeyStateShift) {
      previously = band.Selected;
      band.Selected = !band.Selected;
    } else if (band.Selected) {
      // A plain press on a selected point leaves the selection alone, otherwise a group could
      // never be dragged.
      previously = true;
    } else {
      for (int32_t i = 0; i < Bands.Count(); ++i) Bands[i].Selected = false;
      band.Selected = true;
    }
    PostBand(OnPointPressed, k);
    FireBand(OnBandChanged, k);
    OnPointMouseDown.ExecuteImmediately(ZEqualizerPressEvent{nullptr, k, &copy});
    if (!previously) FireBand(OnPointSelected, k);
    view.InvalidateView();
    return true;
  }
  auto takeHandle = [&](int32_t j, ZEventT<ZEqualizerPressEvent>& event) {
    if (ListenedBand) *ListenedBand = j;
    // As with points, a handle of a selected band keeps the group, and a handle of any other band
    // makes that band the sole selection.
    if (!Bands[j].Selected) {
      for (int32_t i = 0; i < Bands.Count(); ++i) Bands[i].Selected = false;
      Bands[j].Selected = true;
      view.InvalidateView();
    }
    event.ExecuteImmediately(ZEqualizerPressEvent{nullptr, j, &copy});
    return true;
  };
  // The search comes after ResetSlot because it also stores the side in this slot.
  slot.draggedWidth = FindWidthHandle(view, e.touchPointer, x, y, true);
  if (slot.draggedWidth >= 0) return takeHandle(slot.draggedWidth, OnWidthMouseDown);
  slot.draggedDepth = FindDepthHandle(view, e.touchPointer, x, y, true);
  if (slot.draggedDepth >= 0) return takeHandle(slot.draggedDepth, OnDepthMouseDown);
  bool anyEnabled = false;
  for (int32_t i = 0; i < Bands.Count(); ++i) {
    Bands[i].Selected = false;
    anyEnabled = anyEnabled || Bands[i].Enabled;
  }
  // Without an enabled band the rectangle could select nothing, as Move skips disabled ones.
  if ((DisplayFlags & kRubberBand) && !(e.keyState & (KeyStateCtrl | KeyStateAlt | KeyStateShift)) && anyEnabled) {
    slot.rubberBand = true;
    // The corners are kept as values and not as pixels, so the fixed corner stays at its frequency
    // and gain if the view is zoomed or scrolled meanwhile. Elements 0 and 1 are the fixed corner,
    // 2 and 3 follow the pointer.
    RubberBand[0] = RubberBand[2] = ValueX(x);
    RubberBand[1] = RubberBand[3] = ValueY(y);
  }
  view.InvalidateView();
  return false;
}

// Applies the movement since the last stored position to whatever the slot holds. Each drag
// changes the pressed band first, then shifts the other selected bands by the change that really
// took place, and reports after releasing the lock.
bool ZEqualizerBandGraph::Move(ZEqualizerGraphView& view, PointerSlot& slot, const ZInputEvent& e, int32_t x,
                               int32_t y) {
  const bool ctrl = (e.keyState & KeyStateCtrl) != 0, alt = (e.keyState & KeyStateAlt) != 0,
             shift = (e.keyState & KeyStateShift) != 0;
  // Width and depth cover their range in 200 pixels, or in 2000 with Ctrl held.
  const double step = ctrl ? 0.0005 : 0.005;
  const int32_t lx = slot.lastX, ly = slot.lastY;
  const int32_t selected = SelectionCount();
  // Returns the pointer to where the last move left it, so a long drag does not run into the
  // screen edge. The position that comes back is the base for the next difference; using x and y
  // instead would count the movement twice.
  auto movePointerBack = [&] {
    if (x == lx && y == ly) {
      slot.lastX = x;
      slot.lastY = y;
      return;
    }
    const ZPoint p = view.SetMousePosition(lx, ly, ZPoint(x, y), e.touchPointer);
    slot.lastX = p.x;
    slot.lastY = p.y;
  };
  auto othersSelected = [&](int32_t band, auto change) {
    if (selected < 2) return;
    for (int32_t i = 0; i < Bands.Count(); ++i)
      if (i != band && Bands[i].Selected) change(Bands[i]);
  };
  // The index is checked against the current count because the list may have changed since the
  // press.
  if (slot.draggedBand >= 0 && slot.draggedBand < Bands.Count()) {
    const int32_t b = slot.draggedBand;
    {
      ZScopedLock hold(Lock, true, true);
      ZEqualizerBand& band = Bands[b];
      const double x0 = band.Frequency, y0 = band.Gain, w0 = band.Width;
      double nx = x0, ny = y0, nw = w0;
      // In this mode the point takes the pointer's horizontal position directly, vertical movement
      // sets the width and the gain stays. A type without width falls to the other branch, where
      // Alt and Shift together hold both axes still.
      if (alt && shift && TypeHasWidth(band.Type)) {
        nx = ValueX(x);
        const double delta = slot.side ? y - ly : ly - y;
        nw = Clamp01(w0 - delta * step);
        if (ListenActive) *ListenActive = true;
      } else {
        if (ListenActive) *ListenActive = false;
        if (!ctrl) {
          // One pixel is one pixel of the plot here, so the point keeps up with the pointer. Shift
          // holds the frequency and Alt the gain.
          if (!shift) nx = x0 + (x - lx) * Mapping.Map.unscaleX;
          if (!alt) ny = y0 + (y - ly) * Mapping.Map.unscaleY;
        } else {
          // Fine movement: a pixel is 0.0005 of the range in view. With 48 dB fully visible that
          // is 0.024 dB per pixel, and zooming in makes it finer still.
          const double vx = view.ViewEnd(0) - view.ViewStart(0), vy = view.ViewEnd(1) - view.ViewStart(1);
          if (!shift) nx = x0 + (x - lx) * (Bands.MaxX - Bands.MinX) * 0.0005 * vx;
          if (!alt) ny = y0 + (ly - y) * (Bands.MaxY - Bands.MinY) * 0.0005 * vy;
        }
      }
      // A NaN result falls back to the old value, as the clamp alone would let it through.
      nx = std::isnan(nx) ? x0 : std::clamp(nx, Bands.MinX, Bands.MaxX);
      ny = std::isnan(ny) ? y0 : std::clamp(ny, Bands.MinY, Bands.MaxY);
      band.Frequency = nx;
      band.Gain = ny;
      band.Width = nw;
      // Taken after clamping: if the pressed band is pulled from 20 dB to 30 dB but stops at 24,
      // the others rise by 4 and not by 10. Each of them is then clamped on its own.
      const double dx = nx - x0, dy = ny - y0, dw = nw - w0;
      othersSelected(b, [&](ZEqualizerBand& o) {
        o.Frequency = std::clamp(o.Frequency + dx, Bands.MinX, Bands.MaxX);
        o.Gain = std::clamp(o.Gain + dy, Bands.MinY, Bands.MaxY);
        o.Width = Clamp01(o.Width + dw);
      });
      Bands.ClampPositions();
      Edited(b);
    }
    ReportSelection(slot, b, selected);
    view.InvalidateView();
    // A fine drag lets the point lag behind the pointer, so the pointer is put back; a normal drag
    // simply moves the base along.
    if (ctrl)
      movePointerBack();
    else {
      slot.lastX = x;
      slot.lastY = y;
    }
    return true;
  }
  if (slot.draggedWidth >= 0 && slot.draggedWidth < Bands.Count()) {
    const int32_t b = slot.draggedWidth;
    {
      ZScopedLock hold(Lock, true, true);
      ZEqualizerBand& band = Bands[b];
      double delta = slot.side ? x - lx : lx - x;
      // One-sided handles widen to the right whichever side is showing. Two-sided ones widen away
      // from the point: 20 pixels outwards add 0.1.
      if (HandleFlags & kOneSidedWidth) delta = -delta;
      const double w0 = band.Width;
      band.Width = Clamp01(w0 - delta * step);
      const double dw = band.Width - w0;
      othersSelected(b, [&](ZEqualizerBand& o) { o.Width = Clamp01(o.Width + dw); });
      Bands.ClampPositions();
      Edited(b);
    }
    ReportSelection(slot, b, selected);
    view.InvalidateView();
    movePointerBack();
    return true;
  }
  if (slot.draggedDepth >= 0 && slot.draggedDepth < Bands.Count()) {
    const int32_t b = slot.draggedDepth;
    {
      ZScopedLock hold(Lock, true, true);
      ZEqualizerBand& band = Bands[b];
      const double delta = slot.side ? y - ly : ly - y;
      const double d = band.Dynamics.Depth / 48.0 + 0.5;
      // Worked on the 0 to 1 scale, where 10 pixels outwards add 0.05, which is 2.4 dB. The clamp
      // keeps the depth within -24 to +24 dB.
      const double nd = Clamp01(d - delta * step);
      band.Dynamics.Depth = 48.0 * nd - 24.0;
      othersSelected(b, [&](ZEqualizerBand& o) {
        o.Dynamics.Depth = 48.0 * Clamp01(o.Dynamics.Depth / 48.0 + 0.5 + (nd - d)) - 24.0;
      });
      Bands.ClampPositions();
      Edited(b);
    }
    ReportSelection(slot, b, selected);
    view.InvalidateView();
    movePointerBack();
    return true;
  }
  if (slot.rubberBand) {
    RubberBand[2] = ValueX(x);
    RubberBand[3] = ValueY(y);
    // The corners are sorted because the pointer may go either way from the start. The tiny margin
    // keeps a band lying exactly on the edge selected despite rounding.
    const double loX = std::min(RubberBand[0], RubberBand[2]) - 1e-10, hiX = std::max(RubberBand[0], RubberBand[2]) + 1e-10;
    const double loY = std::min(RubberBand[1], RubberBand[3]) - 1e-10, hiY = std::max(RubberBand[1], RubberBand[3]) + 1e-10;
    for (int32_t i = 0; i < Bands.Count(); ++i) {
      ZEqualizerBand& o = Bands[i];
      // Computed anew on each move, so bands drop out again when the rectangle shrinks.
      o.Selected = o.Enabled && o.Frequency >= loX && o.Frequency <= hiX && o.Gain >= loY && o.Gain <= hiY;
    }
    view.InvalidateView();
    slot.lastX = x;
    slot.lastY = y;
    return true;
  }
  slot.lastX = x;
  slot.lastY = y;
  return false;
}

// Ends the gesture and sends the reports that were held back while it ran.
bool ZEqualizerBandGraph::LeftRelease(ZEqualizerGraphView& view, PointerSlot& slot) {
  bool result = false;
  if (slot.Drags()) {
    view.InvalidateView();
    result = true;
  }
  if (slot.rubberBand) view.InvalidateView();  // the rectangle goes
  const int32_t n = std::min(Bands.Count(), kChangedBands);
  for (int32_t k = 0; k < n; ++k) {
    const bool marked = (slot.changed[k / 32] >> (k % 32)) & 1u;
    // The pressed band is reported even without a mark, so listeners hear of the end of a press
    // that moved nothing or was reported all along. This needs ListenedBand, which is therefore
    // cleared only after the loop.
    if (marked || (ListenedBand && k == *ListenedBand)) {
      FireBand(OnBandChanged, k);
      result = true;
    }
  }
  if (ListenedBand) *ListenedBand = -1;
  if (ListenActive) *ListenActive = false;
  ResetSlot(slot);
  return result;
}

// Toggles a point, resets a handle to its default or, on empty space, brings a disabled band into
// use at that position.
bool ZEqualizerBandGraph::DoubleClick(ZEqualizerGraphView& view, PointerSlot& slot, int32_t pointer, int32_t x,
                                      int32_t y) {
  ResetSlot(slot);
  if (!Inside(view.Client, x, y)) return false;
  const int32_t selected = SelectionCount();
  const int32_t k = FindPoint(x, y);
  if (k >= 0) {
    {
      ZScopedLock hold(Lock, true, true);
      // Selected bands take on the new state of the clicked one and are not toggled one by one:
      // switching off an enabled band leaves an already disabled companion off.
      const bool on = !Bands[k].Enabled;
      Bands[k].Enabled = on;
      if (selected >= 2)
        for (int32_t i = 0; i < Bands.Count(); ++i)
          if (Bands[i].Selected) Bands[i].Enabled = on;
      Edited(k);
    }
    FireBand(OnBandSwitched, k);
    if (selected >= 2)
      for (int32_t i = 0; i < Bands.Count(); ++i)
        if (i != k && Bands[i].Selected) NotifyBandChanged(slot, true, i);
    view.InvalidateView();
    return true;
  }
  const int32_t j = FindWidthHandle(view, pointer, x, y, true);
  if (j >= 0) {
    {
      ZScopedLock hold(Lock, true, true);
      // Only the band under the pointer is reset here, unlike the right button, which includes the
      // selection.
      Bands[j].Width = ZEqualizerBand::kDefaultWidth;
      Edited(j);
    }
    FireBand(OnBandChanged, j);
    view.InvalidateView();
    return true;
  }
  const int32_t d = FindDepthHandle(view, pointer, x, y, true);
  if (d >= 0) {
    {
      ZScopedLock hold(Lock, true, true);
      Bands[d].Dynamics.Depth = 0.0;
      Edited(d);
    }
    FireBand(OnBandChanged, d);
    view.InvalidateView();
    return true;
  }
  const double vx = ValueX(x), vy = ValueY(y);
  int32_t nearest = -1;
  double best = 0.0;
  for (int32_t i = 0; i < Bands.Count(); ++i) {
    const ZEqualizerBand& b = Bands[i];
    if (b.Enabled) continue;
    // The distance is in value units, where one decade weighs as much as one dB. A band two
    // decades away at the same gain scores 4 and beats one 3 dB away at the same frequency, which
    // scores 9. On a tie the lower index stays.
    const double d2 = (b.Frequency - vx) * (b.Frequency - vx) + (b.Gain - vy) * (b.Gain - vy);
    if (nearest < 0 || d2 < best) {
      nearest = i;
      best = d2;
    }
  }
  // With all bands in use there is none to place.
  if (nearest < 0) return false;
  {
    ZScopedLock hold(Lock, true, true);
    ZEqualizerBand& b = Bands[nearest];
    // The reset refreshes the processing copies from the old position, so Edited has to follow
    // once the new frequency and gain are set.
    b.ResetSettings(BandDynamics);
    b.Enabled = true;
    b.Frequency = std::clamp(vx, Bands.MinX, Bands.MaxX);
    b.Gain = std::clamp(vy, Bands.MinY, Bands.MaxY);
    Edited(nearest);
  }
  // The new point is taken hold of at once, so it can be dragged until the button is released.
  slot.draggedBand = nearest;
  slot.lastX = x;
  slot.lastY = y;
  if (ListenedBand) *ListenedBand = nearest;
  FireBand(OnBandSwitched, nearest);
  view.InvalidateView();
  return true;
}

// Only remembers the band that was hit; the action waits for the release, which must land on the
// same band.
bool ZEqualizerBandGraph::RightPress(ZEqualizerGraphView& view, PointerSlot& slot, int32_t pointer, int32_t x,
                                     int32_t y) {
  ResetSlot(slot);
  RightPressBand = -1;
  if (!Inside(view.Client, x, y) || Bands.Count() == 0) return false;
  RightPressBand = FindPoint(x, y);
  if (RightPressBand < 0) RightPressBand = FindWidthHandle(view, pointer, x, y, true);
  if (RightPressBand < 0) RightPressBand = FindDepthHandle(view, pointer, x, y, true);
  return RightPressBand >= 0;
}

bool ZEqualizerBandGraph::RightRelease(ZEqualizerGraphView& view, PointerSlot& slot, int32_t pointer, int32_t x,
                                       int32_t y) {
  if (!Inside(view.Client, x, y) || RightPressBand < 0 || RightPressBand >= Bands.Count()) return false;
  const int32_t b = RightPressBand;
  if (FindPoint(x, y) == b) {
    // Posted and not run at once, so the menu opens after this input event has been dealt with.
    PostBand(OnTypeMenu, b);
    return true;
  }
  const int32_t selected = SelectionCount();
  // Applies one reset to the pressed band and the other selected ones under a single lock, so the
  // filters are not rebuilt from a half-reset group.
  auto resetSelection = [&](auto reset) {
    {
      ZScopedLock hold(Lock, true, true);
      reset(Bands[b]);
      if (selected >= 2)
        for (int32_t i = 0; i < Bands.Count(); ++i)
          if (i != b && Bands[i].Selected) reset(Bands[i]);
      Bands.ClampPositions();
      Edited(b);
    }
    ReportSelection(slot, b, selected);
    view.InvalidateView();
  };
  if (FindWidthHandle(view, pointer, x, y, true) == b)
    resetSelection([](ZEqualizerBand& o) { o.Width = ZEqualizerBand::kDefaultWidth; });
  else if (FindDepthHandle(view, pointer, x, y, true) == b)
    resetSelection([](ZEqualizerBand& o) { o.Dynamics.Depth = 0.0; });
  // Letting go elsewhere inside the client area changes nothing but still counts as handled.
  return true;
}

// Changes the width of the band whose point is under the pointer, along with the selected ones.
// With Alt held, or away from a point, the event is left to others.
bool ZEqualizerBandGraph::Wheel(ZEqualizerGraphView& view, PointerSlot& slot, const ZInputEvent& e, int32_t x,
                                int32_t y) {
  if ((e.keyState & KeyStateAlt) || !Inside(view.Client, x, y) || Bands.Count() == 0) return false;
  const int32_t k = FindPoint(x, y);
  if (k < 0 || !TypeHasWidth(Bands[k].Type)) return false;
  const int32_t selected = SelectionCount();
  const int64_t delta = e.wheelDelta;
  // A full wheel notch is 120 units, so 240 gives two steps. Smaller amounts from fine wheels
  // still count as one step in their direction, where plain division would give 0.
  const int64_t n = std::llabs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
  const Sizes s = HitSizes(view);
  // One step moves the handle by about a pixel: distances 20 and 60 give 1/40 = 0.025. The maximum
  // guards against dividing by zero when scaling makes both equal.
  const double step = (e.keyState & KeyStateCtrl) ? 0.0005 : 1.0 / std::max(1, s.s50 - s.s10);
  {
    ZScopedLock hold(Lock, true, true);
    ZEqualizerBand& band = Bands[k];
    const double w0 = band.Width;
    band.Width = Clamp01(w0 + double(n) * step);
    const double dw = band.Width - w0;
    if (selected >= 2)
      for (int32_t i = 0; i < Bands.Count(); ++i)
        if (i != k && Bands[i].Selected) Bands[i].Width = Clamp01(Bands[i].Width + dw);
    Bands.ClampPositions();
    Edited(k);
  }
  ReportSelection(slot, k, selected);
  view.InvalidateView();
  return true;
}

int32_t ZEqualizerBandGraph::GetPartCursor(ZEqualizerGraphView& view, int32_t x, int32_t y) {
  // A running drag keeps its cursor even when the pointer has left the handle.
  if (Slots[0].Drags()) return 13;
  if (!Mapping.Valid) return -1;
  if (FindPoint(x, y) >= 0) return 9;
  const Sizes s = HitSizes(view);
  // Tests the same zone as FindWidthHandle. Points were tried before it, since this zone covers
  // them as well.
  for (int32_t i = 0; i < Bands.Count(); ++i) {
    const ZEqualizerBand& b = Bands[i];
    if (!b.Enabled || !TypeHasWidth(b.Type)) continue;
    if (std::llabs(int64_t(TruncY(b.Gain)) - y) <= s.r && std::llabs(int64_t(TruncX(b.Frequency)) - x) <= s.s50)
      return 12;
  }
  // Pointer -1 keeps the search from writing to a slot, so hovering cannot change the direction of
  // a drag.
  if (FindDepthHandle(view, -1, x, y, false) >= 0) return 11;
  return -1;
}

// ---- Painting -----------------------------------------------------------------------------

void ZEqualizerBandGraph::PaintGuides(ZEqualizerGraphView&, ZDrawer& drawer, const ZEqualizerBand&, int32_t left,
                                      int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y,
                                      ZColor itemGuide, ZColor pointGuide) {
  // Without markers the guides are the main sign of a band, so they take the point's own colour.
  const ZColor c = (DisplayFlags & kMarkers) ? itemGuide : pointGuide;
  // Both flags draw one line across the plot; a single flag draws only from that edge to the
  // point.
  const bool l = DisplayFlags & kGuideFromLeft, r = DisplayFlags & kGuideToRight;
  if (l && r)
    drawer.HorizontalLine(left, y, right, c, kAlphaBlend);
  else if (l)
    drawer.HorizontalLine(left, y, x, c, kAlphaBlend);
  else if (r)
    drawer.HorizontalLine(x, y, right, c, kAlphaBlend);
  const bool t = DisplayFlags & kGuideFromTop, b = DisplayFlags & kGuideToBottom;
  if (t && b)
    drawer.VerticalLine(x, top, bottom, c, kAlphaBlend);
  else if (t)
    drawer.VerticalLine(x, top, y, c, kAlphaBlend);
  else if (b)
    drawer.VerticalLine(x, y, bottom, c, kAlphaBlend);
}

void ZEqualizerBandGraph::PaintHandles(ZDrawer& drawer, const ZEqualizerBandHandles& h, int32_t px, int32_t py,
                                       int32_t r, int32_t s3, int32_t s6, ZColor c) {
  // Half of the stem's thickness and half of the grip's length. Stems begin a radius away from the
  // centre, so the blended colour is not laid over the point twice.
  const int32_t a = s3 / 2, b = s6 / 2;
  if (h.left) {
    drawer.FillRectangle(h.leftX + a, py - a, px - r, py + a, c, kAlphaBlend);
    drawer.FillRectangle(h.leftX - a, py - b, h.leftX + a, py + b, c, kAlphaBlend);
  }
  if (h.right) {
    drawer.FillRectangle(px + r, py - a, h.rightX - a, py + a, c, kAlphaBlend);
    drawer.FillRectangle(h.rightX - a, py - b, h.rightX + a, py + b, c, kAlphaBlend);
  }
  if (h.up) {
    drawer.FillRectangle(px - a, h.upY + a, px + a, py - r, c, kAlphaBlend);
    drawer.FillRectangle(px - b, h.upY - a, px + b, h.upY + a, c, kAlphaBlend);
  }
  if (h.down) {
    drawer.FillRectangle(px - a, py + r, px + a, h.downY - a, c, kAlphaBlend);
    drawer.FillRectangle(px - b, h.downY - a, px + b, h.downY + a, c, kAlphaBlend);
  }
}

// Draws the bands, the selection rectangle and the hint for the drag of pointer 0. It also stores
// sizes that the hit tests use later, so it does more than paint.
void ZEqualizerBandGraph::PaintPart(ZEqualizerGraphView& view, ZDrawer& drawer) {
  if (Bands.Count() == 0 || !Mapping.Valid) return;
  ZClipRectGuard outer(&drawer, view.OuterPlot(), true);
  if (outer.Empty) return;
  const ZColor item = GetColor(drawer);
  const uint32_t A = item.alpha;
  const uint32_t f41 = uint32_t(view.GetStyleValue(41)) & 0xff, f42 = uint32_t(view.GetStyleValue(42)) & 0xff;
  const int32_t s10 = view.ScaleSize(PointRadius + 10), s50 = view.ScaleSize(PointRadius + 50);
  const int32_t s3 = view.ScaleSize(3), s6 = view.ScaleSize(6);
  // FindPoint and HitSizes read this value, which keeps the hit areas in step with the current
  // scale.
  ScaledPointRadius = view.ScaleSize(PointRadius);
  {
    // Held for the band loop and the hint text, so bands do not change while they are read.
    // LabelCallback runs inside this scope too.
    ZScopedLock hold(Lock, true, false);
    ZClipRectGuard area(&drawer, view.ItemArea(), true);
    if (!area.Empty) {
      const ZColor style1 = drawer.GetStdColor(1);
      // The brightest component of the style colour, limited so that points stay visible on very
      // dark or very light styles.
      const int32_t L = std::clamp<int32_t>(std::max({style1.red, style1.green, style1.blue}), 50, 200);
      const ZRect& edges = view.OuterPlot();
      // Runs backwards so that lower bands end up on top, in line with FindPoint, which prefers
      // the lowest enabled index.
      for (int32_t k = Bands.Count() - 1; k >= 0; --k) {
        const ZEqualizerBand& band = Bands[k];
        const int32_t px = RoundX(band.Frequency), py = RoundY(band.Gain);
        ZBitmap* bitmap = band.Bitmap && !band.Bitmap->IsEmpty() ? band.Bitmap : nullptr;
        int32_t w = 0, h = 0;
        if (bitmap) {
          // At least 1, as it is used as a divisor.
          const int32_t density = std::max<int32_t>(1, bitmap->ResolutionFactor);
          w = view.ScaleSize(bitmap->Width) / density;
          h = view.ScaleHeight(bitmap->Height) / density;
          PointRadius = ScaledPointRadius = w / 2;
        }
        const int32_t r = ScaledPointRadius;
        // Disabled bands are drawn at about a fifth of the opacity: 255 becomes 50.
        const uint32_t base = band.Enabled ? A : (A * 51) >> 8;
        if (k == Slots[0].draggedBand) view.Crosshair = ZPoint(px, py);
        // The palette colour at the brightness of style colour 1.
        ZColor point = PaletteColor(k);
        const int32_t m = std::max({point.red, point.green, point.blue});
        if (m != 0) {
          // Scales all components by the same factor, which keeps the hue: with L = 200, a colour
          // whose components are 120 and 60 becomes 200 and 100.
          point.red = uint8_t(point.red * L / m);
          point.green = uint8_t(point.green * L / m);
          point.blue = uint8_t(point.blue * L / m);
        } else {
          point.red = point.green = point.blue = uint8_t(L);
        }
        const uint32_t S = point.alpha;
        // Multiplies three opacities in the 0 to 255 range. Adding 1 before the shift lets 255 act
        // as exactly one, so a full factor loses nothing: 255 x 256 / 256 is 255 again.
        const uint32_t X = ((S + 1) * ((base * (f41 + 1)) >> 8)) >> 8;
        const ZColor pointColor = WithAlpha(point, X);
        if (band.Enabled) {
          PaintGuides(view, drawer, band, edges.left, edges.top, edges.right, edges.bottom, px, py,
                      WithAlpha(item, ((A + 1) * f42) >> 8), pointColor);
          ZEqualizerBandHandles handles = GetHandles(band, px, py, s10, s50);
          // GetHandles does not look at the type or the display flags, so handles that do not
          // apply are removed here before drawing.
          if (!(HandleFlags & kWidthHandles) || !TypeHasWidth(band.Type)) handles.left = handles.right = false;
          if (!(HandleFlags & kDepthHandles) || !TypeHasGain(band.Type) || !band.Dynamics.Enabled)
            handles.up = handles.down = false;
          PaintHandles(drawer, handles, px, py, r, s3, s6, pointColor);
        }
        // Guides and handles are already drawn at this point; without markers just the ring and
        // the point itself are skipped.
        if (!(DisplayFlags & kMarkers)) continue;
        if (band.Selected) {
          const int32_t R = drawer.ScaleX(8) + r;
          // Limits the size of the mask, which grows with the square of the radius.
          if (R > 0 && R < 4096) {
            // The mask is kept between paints and rebuilt only when its size changes. A radius of
            // 18 needs 37 pixels, counting the centre.
            if (RingMask.Width != 2 * R + 1) {
              RingMask.SetSize(ZPoint(2 * R + 1, 2 * R + 1));
              RingMask.Fill(0);
              RingMask.FillCircle(R, R, R, 255);
              // Cuts out the middle, so the ring does not tint the point drawn inside it.
              RingMask.FillCircle(R, R, r, 0);
            }
            drawer.DrawAlphaMask(px - R, py - R, px + R, py + R, RingMask, WithAlpha(point, ((X + 1) * 60) >> 8),
                                 kAlphaBlend);
          }
        }
        if (bitmap) {
          // At its natural size the bitmap is copied pixel by pixel, which avoids blur from
          // stretching. The right and bottom edges are inclusive, hence the -1.
          if (w == bitmap->Width && h == bitmap->Height)
            drawer.BitBlt(px - w / 2, py - h / 2, px - w / 2 + w - 1, py - h / 2 + h - 1, bitmap, 0, 0, uint8_t(base),
                          kAlphaBlend);
          else
            drawer.StretchBltCentered(px, py, w, h, *bitmap, uint8_t(base), kAlphaBlend);
        } else {
          drawer.FillCircle(px, py, r, pointColor, kAlphaBlend);
        }
      }
      const PointerSlot& mouse = Slots[0];
      if (mouse.rubberBand)
        drawer.PaintSelectionRectangle(RoundX(std::min(RubberBand[0], RubberBand[2])),
                                       RoundY(std::min(RubberBand[1], RubberBand[3])),
                                       RoundX(std::max(RubberBand[0], RubberBand[2])),
                                       RoundY(std::max(RubberBand[1], RubberBand[3])), 3);
      // At most one of these is normally set, and a point takes precedence, matching the order of
      // the tests in Move.
      const int32_t dragged = mouse.draggedBand >= 0 ? mouse.draggedBand
                              : mouse.draggedWidth >= 0 ? mouse.draggedWidth
                                                        : mouse.draggedDepth;
      if (dragged >= 0 && dragged < Bands.Count()) {
        const ZEqualizerBand& band = Bands[dragged];
        ZString text;
        const ZString lineBreak("\n");
        if (mouse.draggedBand >= 0) {
          // A callback supplies the whole text; the width and depth lines are added only to the
          // default one.
          if (LabelCallback) {
            LabelCallback(text, *this, dragged);
          } else {
            view.Editor.GetPointText(text, band.Frequency, band.Gain);
            if ((HandleFlags & kWidthHandles) && TypeHasWidth(band.Type)) {
              text.Append(lineBreak);
              text.Append(GetWidthText(band));
            }
            if ((HandleFlags & kDepthHandles) && TypeHasGain(band.Type) && band.Dynamics.Enabled) {
              text.Append(lineBreak);
              text.Append(GetDepthText(band));
            }
          }
        } else {
          text = mouse.draggedWidth >= 0 ? GetWidthText(band) : GetDepthText(band);
        }
        view.SetHint(text, this);
      }
    }
  }
}
