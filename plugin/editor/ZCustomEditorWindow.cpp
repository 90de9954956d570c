/*
 * Lays out and paints a plug-in editor as one scalable picture with controls placed on it.
 * ComputeGeometry turns the window's width into a single factor, layoutScale, and moves each
 * placed control by it; Paint then fits the background into the content rectangle that
 * ComputeGeometry left behind, so geometry has to run before a picture is painted. Resize
 * proposals go through ConstrainWindowSize and AdjustSize, which hold the picture's aspect. The
 * constructor connects the menu, right click, editor and GUI switch events for a main window only.
 */
#include "plugin/editor/ZCustomEditorWindow.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/pictures/ZImageSet.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/file/ZFile.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/modulation/ZMultiParameterOrderLinks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kAlphaBlend = 1;
constexpr int32_t kCopy = 12;

// Ties to even, held to the 32-bit range.
int32_t Round(double v) {
  const double r = std::nearbyint(v);
  // The limits are tested before the cast because converting an out-of-range double to an integer
  // is undefined behaviour.
  return r >= 2147483647.0 ? 2147483647 : r <= -2147483648.0 ? int32_t(-2147483647 - 1) : int32_t(r);
}

} // namespace

ZCustomEditorWindow::ZCustomEditorWindow(ZControl* parent, const ZString& id, ZAudioPlugin* plugin, bool secondary)
    : ZPluginEditorWindow(parent, id, plugin), secondary_(secondary) {
  SetCaptionType(0);
  // The editor neither shrinks when collapsed nor saves a state or position of its own.
  SetFlag(kFlagCollapseShrinksWidth, false);
  SetFlag(kFlagSaveStateBelowCancel, false);
  SetFlag(kFlagSaveWindowPos, false);
  if (!secondary_) {
    menuEvent.Subscribe(this, &ZCustomEditorWindow::OnMainMenu);
    // A right click on the background (no control under it took the click) opens the
    // main menu too.
    mouseEvents[kRightClick].Subscribe(this, &ZCustomEditorWindow::OnBackgroundRightClick);
    editorEvent.Subscribe(this, &ZCustomEditorWindow::OnEditorEvent);
    guiSwitchEvent.Subscribe(this, &ZCustomEditorWindow::SwitchGUI);
  }
  // Both kinds of window follow the display tick; without a GUI there is no timer to subscribe to.
  if (ZWindows* gui = ZWindows::Get()) gui->GetTimer().tickEvent.Subscribe(this, &ZCustomEditorWindow::OnDisplayTick);
}

void ZCustomEditorWindow::ComputeGeometry() {
  ZStyle* style = GetStyle();
  // A missing style or a scale of zero or less counts as 1, which keeps the divisions below valid.
  const double s = style && style->GetScale() > 0 ? style->GetScale() : 1.0;
  int32_t w = GetWidth(), h = GetHeight();
  ZAudioPlugin* plugin = GetPlugin();
  // Saved before a fixed-size editor forces its own size, so this pass records the size the window
  // was given and the next pass records the forced one.
  if (plugin) plugin->SetEditorSize(Round(w / s), Round(h / s));
  if (plugin && !plugin->IsEditorResizable()) {
    w = Round(referenceSize.x * scale[0]);
    h = Round(referenceSize.y * scale[1]);
    SetFixedSize(w, h);
  }
  // The base class runs after the size is final and before the rectangles below are set, so
  // whatever client area it computes is replaced by the full picture.
  ZPluginEditorWindow::ComputeGeometry();
  content = ZRect(0, 0, w - 1, h - 1);
  // The picture fills the window: no window border or caption band moves the controls off
  // their places on it (the style's window border put them 3 pixels right and, without a
  // caption, 3 down).
  clientRect = clientLayoutRect = content;
  const bool variant = background && background->Count() > 0 && referenceSize.x > 0;
  // One factor, taken from the width, serves both axes: 1200 over a reference width of 2400 gives
  // 0.5, whatever the height is.
  const double m = variant ? double(w) / referenceSize.x : 1.0;
  layoutScale[0] = layoutScale[1] = m;
  for (int32_t i = 0; i < placements.Count(); ++i) {
    const ZEditorPlacement& p = placements[i];
    if (!p.control) continue;
    p.control->pos = ZPoint(Round(p.left * m), Round(p.top * m));
    // The edges are inclusive, hence the + 1: left 100 and right 299 span 200 pixels, which become
    // 100 at a factor of 0.5.
    p.control->SetFixedSize(Round((double(p.right) - p.left + 1) * m), Round((double(p.bottom) - p.top + 1) * m));
    if (p.scaleX) *p.scaleX = m;
    if (p.scaleY) *p.scaleY = m;
  }
}

// Uses the factor of the last ComputeGeometry: the default border of 24 is 12 at half size.
int32_t ZCustomEditorWindow::GetResizeBorderWidth() const { return Round(resizeBorder * layoutScale[0]); }

void ZCustomEditorWindow::AdjustSize(int32_t& width, int32_t& height) const {
  // Without a background the proposal stands (the build guarantees one before showing).
  if (referenceSize.x <= 0 || referenceSize.y <= 0) return;
  // The picture's longer side leads and the other proposed side is discarded. A 2400 x 1500
  // picture turns 1000 x 1000 into 1000 x 625, and a 1000 x 2000 one turns it into 500 x 1000. The
  // products are 64-bit so that they cannot overflow, and the division rounds down.
  if (referenceSize.x < referenceSize.y)
    width = int32_t(int64_t(height) * referenceSize.x / referenceSize.y);
  else
    height = int32_t(int64_t(width) * referenceSize.y / referenceSize.x);
}

// The minimum is applied first because AdjustSize derives one side from the other. With a 2320 x
// 1600 picture and a minimum of 580 x 400, a proposal of 100 x 100 is raised to 580 x 400 and
// keeps that aspect.
void ZCustomEditorWindow::ConstrainWindowSize(int32_t& width, int32_t& height) {
  width = std::max(width, minSize.x);
  height = std::max(height, minSize.y);
  AdjustSize(width, height);
  // The minimum has the picture's aspect: the side AdjustSize derived may only fall a
  // rounding short of it.
  width = std::max(width, minSize.x);
  height = std::max(height, minSize.y);
}

int32_t ZCustomEditorWindow::BottomBand(int32_t bottomStretch, int32_t variantHeight, int32_t referenceHeight) {
  if (bottomStretch <= 0 || referenceHeight <= 0) return 0;
  // Scales the band with the variant: 20 rows of a 1500 high reference are 10 rows at 750. A band
  // that was asked for never rounds down to nothing, so 1 row at half height is still 1.
  return std::max<int32_t>(1, int32_t(int64_t(bottomStretch) * variantHeight / referenceHeight));
}

// Returns 0 when there is nothing to draw. `below` is written only when fillBelow comes back true,
// so callers must test that flag first.
int32_t ZCustomEditorWindow::BackgroundPieces(const ZRect& rect, const ZBitmap* bitmap, int32_t band,
                                              ZScaledCopy::Piece pieces[2], bool& fillBelow, ZRect& below) {
  fillBelow = false;
  if (!bitmap || bitmap->Width <= 0 || bitmap->Height <= 0 || rect.IsEmpty()) return 0;
  const int64_t width = rect.Width(), height = rect.Height();
  // The picture's height at the rectangle's width, rounded to nearest by adding half the divisor:
  // a 4 x 2 picture at width 8 gives (2 * 8 + 2) / 4 = 4 rows.
  const int64_t scaled = std::max<int64_t>(1, (int64_t(bitmap->Height) * width + bitmap->Width / 2) / bitmap->Width);
  if (scaled >= height) {
    // Only the rows that land inside the rectangle.
    const int32_t rows = int32_t(std::clamp<int64_t>(height * bitmap->Height / scaled, 1, bitmap->Height));
    pieces[0] = {rect, ZRect(0, 0, bitmap->Width - 1, rows - 1)};
    return 1;
  }
  const int32_t end = int32_t(rect.top + scaled - 1);
  pieces[0] = {ZRect(rect.left, rect.top, rect.right, end), ZRect(0, 0, bitmap->Width - 1, bitmap->Height - 1)};
  // A band taller than the picture would start at a negative source row.
  band = std::min(band, bitmap->Height);
  if (band > 0) {
    pieces[1] = {ZRect(rect.left, end + 1, rect.right, rect.bottom),
                 ZRect(0, bitmap->Height - band, bitmap->Width - 1, bitmap->Height - 1)};
    return 2;
  }
  fillBelow = true;
  below = ZRect(rect.left, end + 1, rect.right, rect.bottom);
  return 1;
}

void ZCustomEditorWindow::StretchBltWithBottomFill(ZDrawer& drawer, const ZRect& rect, ZBitmap* bitmap, int32_t band,
                                                   uint32_t bottom, uint8_t alpha, int32_t blendOp) {
  ZScaledCopy::Piece pieces[2];
  bool fillBelow = false;
  ZRect below;
  const int32_t count = BackgroundPieces(rect, bitmap, band, pieces, fillBelow, below);
  for (int32_t i = 0; i < count; ++i) {
    const ZScaledCopy::Piece& p = pieces[i];
    drawer.StretchBlt(p.to.left, p.to.top, p.to.right, p.to.bottom, bitmap, p.from.left, p.from.top, p.from.right,
                      p.from.bottom, alpha, blendOp);
  }
  if (fillBelow && (bottom >> 24) != 0) {
    // Adding 1 to alpha lets the shift by 8 stand in for a division by 255: an opaque colour at
    // alpha 255 stays 255, and at 128 it becomes 128.
    const uint32_t a = ((bottom >> 24) * (uint32_t(alpha) + 1)) >> 8;
    drawer.FillRectangle(below.left, below.top, below.right, below.bottom,
                         ZColor::FromValue((bottom & 0x00FFFFFFu) | (a << 24)), kAlphaBlend);
  }
}

void ZCustomEditorWindow::Paint(ZControlDrawer& drawer) {
  const int32_t w = GetWidth(), h = GetHeight();
  if (!background || background->Count() == 0) {
    drawer.FillRectangle(0, 0, w - 1, h - 1, ZColor::FromValue(0xFF000000u), kAlphaBlend);
    return;
  }
  bool filled = false;
  const int64_t cw = content.Width(), ch = content.Height();
  // Only a content area smaller than the window needs the whole window coloured first. The picture
  // is then stretched over all of the content, without the aspect-keeping split into pieces.
  if ((bottomColour >> 24) != 0 && bottomStretch == 0 && (cw < w || ch < h)) {
    drawer.FillRectangle(0, 0, w - 1, h - 1, ZColor::FromValue(bottomColour), kAlphaBlend);
    filled = true;
  }
  ZBitmap* b = background->GetBitmap(int32_t(cw), true);
  if (!b || b->Width <= 0 || b->Height <= 0) return;
  const int32_t band = BottomBand(bottomStretch, b->Height, referenceSize.y);
  ZScaledCopy::Piece pieces[2];
  bool fillBelow = false;
  ZRect below;
  int32_t count = 1;
  if (filled) pieces[0] = {content, ZRect(0, 0, b->Width - 1, b->Height - 1)};
  else count = BackgroundPieces(content, b, band, pieces, fillBelow, below);
  // Scaled once per size: each repaint copies the part its clip needs.
  if (ZBitmap* copy = backgroundCopy_.Prepare(drawer, ZPoint(w, h), b, pieces, count)) {
    // The copy is as large as the window and uses its coordinates, so source and target points are
    // the same.
    for (int32_t i = 0; i < count; ++i)
      drawer.BitBlt(pieces[i].to, copy, ZPoint(pieces[i].to.left, pieces[i].to.top), 255, kCopy);
    // The bottom colour is not one of the prepared pieces and is painted on each repaint.
    if (fillBelow && (bottomColour >> 24) != 0)
      drawer.FillRectangle(below.left, below.top, below.right, below.bottom, ZColor::FromValue(bottomColour), kAlphaBlend);
    return;
  }
  // Without a prepared copy, the same pieces are scaled straight from the bitmap.
  if (filled)
    drawer.StretchBlt(content.left, content.top, content.right, content.bottom, b, 0, 0, b->Width - 1, b->Height - 1,
                      255, kCopy);
  else
    StretchBltWithBottomFill(drawer, content, b, band, bottomColour, 255, kCopy);
}

void ZCustomEditorWindow::OnBackgroundRightClick(const ZControlMouseInfo& info) {
  // Repacks the mouse event as a control event sent by this window. The call is virtual, so a
  // derived editor's menu handler serves both routes.
  OnMainMenu({info.queue, this, 0});
}

void ZCustomEditorWindow::OnWeb(const ZControlEventInfo& /*info*/) { OpenProductWebPage(); }

void ZCustomEditorWindow::OpenProductWebPage() {
  ZAudioPlugin* plugin = GetPlugin();
  ZPluginDefinition* definition = plugin ? plugin->GetPluginDefinition() : nullptr;
  ZString address;
  // An absent attribute yields the default, the same empty text that a missing plug-in or
  // definition leaves in `address`.
  if (definition) definition->GetRoot()->GetAttributeString(address, ZHashedString("www"), ZString());
  ZFile::ExecuteWWW(address);
}
