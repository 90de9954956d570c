// ZStyle.h
//
// The style service of windows: how controls look and measure. A window uses its own
// style or its module's; every control asks the style of its top-level window. This is
// the abstract base with the toolkit's neutral answers (no frame, no caption, no
// spacing, lengths scaled by the zoom factor, event preview 0); the textured styles of
// the product derive from it.
//
//   ZStyle* style = control->GetStyle();
//   int32_t gap = std::max(0, style->GetMetric(4) + space);
//   int32_t w = style->ScaleX(100);          // 150 at zoom 1.5
//
// The reference count is changed atomically (modules share styles); everything else is
// GUI thread.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/gui/graphics/ZPoint.h"
#include "library/gui/graphics/ZRect.h"
#include "library/io/xml/ZXMLNode.h"

#include <atomic>
#include <cstdint>

class ZControl;
class ZControlDrawer;
class ZResourceLibrary;
class ZFont;
class ZStyleCursor;
class ZWindowsModule;
struct ZInputEvent;

class ZStyle {
public:
  ZStyle() = default;
  virtual ~ZStyle();
  ZStyle(const ZStyle&) = delete;
  ZStyle& operator=(const ZStyle&) = delete;

  // The per-window instance of the style for a window (the base: the style itself).
  virtual ZStyle* GetWindowStyle(ZControl* window);
  // The font of an index (0 normal, 1 bold, 2 italic, 3 small, 4-7 large) and draw state;
  // an opaque handle, null in the base.
  virtual ZFont* GetFont(int32_t index, ZControl* control, uint8_t drawState);
  // The colour of an index and draw state; the base answers opaque black.
  virtual ZColor GetColor(int32_t index, ZControl* control, uint8_t drawState);
  // A look at every input event before the control tree; nonzero takes it. Base 0.
  virtual int32_t PreviewEvent(ZControl* control, ZInputEvent& event);
  virtual void AttachControl(ZControl* control);
  virtual void ReleaseControl(ZControl* control);
  virtual void ControlHidden(ZControl* control);
  virtual void PrepareForPaint(ZControl* control);
  // Paints a control's frame and background; true when the control's own Paint follows.
  // The base paints nothing and answers true.
  virtual bool PaintBackground(ZControl* control, ZControlDrawer& drawer);
  // A length in pixels scaled by the zoom factor: round(value * zoom), the value itself
  // when the zoom lies within 0.01 of 1.
  virtual int32_t ScaleX(int32_t value) const;
  virtual int32_t ScaleY(int32_t value) const;
  // The window's scale factor.
  virtual double GetScaleFactor(ZControl* control) const;
  // The style's length for `value` on an axis (0 horizontal), used by size searches.
  virtual int32_t ScaleLength(ZControl* control, int32_t axis, int32_t value) const;
  // The cursor object for a cursor id (0 arrow, 4 clickable, 10-12 resize, 14/15 drop);
  // null in the base.
  virtual ZStyleCursor* GetCursor(int32_t id, ZControl* control, uint8_t drawState);
  // The frame (inside the border) and client (inside border and caption) rectangles of
  // a control of this size; the base: both the whole area.
  virtual void ComputeRects(ZControl* control, ZPoint size, ZRect& frame, ZRect& client);
  // True when the point (control coordinates) lies in the caption area; base false.
  virtual bool IsCaptionArea(ZControl* control, ZPoint point);
  // The size of a collapsed control; the base keeps the one the control has.
  virtual ZPoint GetCollapsedSize(ZControl* control);
  // The least layout border of a control; base (0, 0).
  virtual ZPoint GetLayoutBorder(ZControl* control);
  // The least client size of a control; base (0, 0).
  virtual ZPoint GetMinimalClientSize(ZControl* control);
  // The full size of a control with this client size (frame and caption added); base the
  // same size.
  virtual ZPoint ClientToFullSize(ZControl* control, ZPoint client);
  // A child of the window collapsed (a style that draws the window frame may react).
  virtual void ChildCollapsed(ZControl* window);
  // Integer metrics: 4 layout spacing, 5 grid column spacing, 10 list-row height, 11
  // check-box size (raw values). The base answers 0.
  virtual int32_t GetMetric(int32_t index) const;
  // The frame thickness of a control on an axis (0 x, 1 y); base 0.
  virtual int32_t GetFrameThickness(ZControl* control, int32_t axis) const;
  // size plus or minus twice the frame thickness on that axis.
  int32_t ClientToOuterSize(ZControl* control, int32_t axis, int32_t size) const;
  int32_t OuterToClientSize(ZControl* control, int32_t axis, int32_t size) const;
  // Builds a window's caption bar (the caption-bar issue); base nothing.
  virtual void BuildCaptionBar(ZControl* window);

  // The settings of styles that keep them (size factor "Resize", variant "Style", colours):
  // what the module styles share, save and shrink. The base keeps the node; its size
  // factor becomes the zoom.
  // A new empty style of the same kind.
  virtual ZStyle* CreateSameKind();
  virtual void LoadSettings(ZXMLNode& node);
  virtual void SaveSettings(ZXMLNode& node);
  // True when the node's "Style" names this style's variant (letter case ignored) and its
  // further settings are the same.
  virtual bool MatchesSettings(ZXMLNode& node);
  // The style takes the resource library over (the one it had is deleted).
  virtual void SetResourceLibrary(ZResourceLibrary* library);
  // Builds the style's painting data for the module; throws ZException on a broken
  // definition. The base has nothing to build.
  virtual void LoadStyle(ZWindowsModule* owner);
  ZResourceLibrary* GetResourceLibrary() const { return resources_; }
  ZXMLNode& Settings() { return settings_; }

  // What a module makes as its style (the product's textured style once it is built);
  // tests install their own. Returns the previous factory; null restores plain styles.
  using Factory = ZStyle* (*)();
  static Factory SetFactory(Factory factory);
  static ZStyle* Create();

  void SetZoom(double zoom) { zoom_ = zoom; }
  double GetZoom() const { return zoom_; }

  // Modules using the style (changed atomically) and the module that made it.
  std::atomic<int32_t> referenceCount{0};
  ZWindowsModule* module = nullptr;

private:
  double zoom_ = 1.0;
  ZXMLNode settings_{ZString("StyleConfiguration")};
  ZResourceLibrary* resources_ = nullptr;
};
