// ZGraphEditor.h
//
// The control that shows and edits graph items over one plot area: the data ranges of its
// axes, a zoom window per axis driven by two zoomer children (or bound to an owner's
// record), the axis labels and grid (plain, or from axis scales the owner sets), a
// crosshair and a value readout at the pointer, hover texts that items post while they
// paint, and the rubber band of a zoom by mouse. Input goes to the items first (the first
// of the list wins); what they leave zooms, pans and scrolls the view. The items' view
// state travels in "graph0", "graph1", ... children of the control's state.
//
//   auto* editor = new ZGraphEditor(panel, ZString("Graph"));
//   editor->AddGraph(envelope, true);     // the editor takes the item's ranges
//   editor->Flags &= ~ZGraphEditor::kYZoomer;
//   editor->XScale = &timeScale;          // owned by the caller
//
// GUI thread only. Adding items, the first paint and the first snap allocate.
#pragma once

#include "library/core/string/ZString.h"
#include "library/gui/ZGraphEditorBase.h"
#include "library/gui/ZGraphRanges.h"
#include "library/gui/graphics/ZRect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ZDrawer;
class ZFont;
class ZGraphItem;
class ZGraphScale;
class ZLockable;
class ZZoomer;

class ZGraphEditor : public ZGraphEditorBase {
public:
  // Texts of values and points for labels and readouts; each fills and returns `out`.
  using ValueText = ZString& (*)(ZString& out, const ZGraphEditor& editor, double value);
  using PointText = ZString& (*)(ZString& out, const ZGraphEditor& editor, double x, double y);

  // Options and drag states.
  enum : uint32_t {
    kRubberBand = 0x1,
    kPanning = 0x2,
    kXZoomer = 0x4,
    kYZoomer = 0x8,
    kXLabelsBelow = 0x10,
    kYLabelsLeft = 0x20,
    kYLabelsRight = 0x40,
    kLeftAxisZoomed = 0x80,
    kRightAxisZoomed = 0x100,
    kXGrid = 0x200,
    kYGrid = 0x400,
    kFramed = 0x800,
    kRisingDiagonal = 0x1000,
    kFallingDiagonal = 0x2000,
    kReadout = 0x4000,
    kVerticalCrosshair = 0x8000,
    kHorizontalCrosshair = 0x10000,
    kLabelFlags = kXLabelsBelow | kYLabelsLeft | kYLabelsRight,
    kDefaultFlags = 0xfbc,
  };
  static constexpr int32_t kMinimalHeight = 30;
  // The hover position that means "at the mouse pointer".
  static constexpr int32_t kAtPointer = 0x7FFFFFFF;

  // A bare editor (no parent) is its own window and can be painted and fed events
  // headless.
  explicit ZGraphEditor(ZControl* parent = nullptr, const ZString& id = ZString("GraphEditor"));
  // The items still listed forget the editor.
  ~ZGraphEditor() override;

  // Appends the item (taken out of another editor first; listed once). `takeRange` hands
  // the editor's data ranges over to the item's GetRange when it is the only item. Then
  // the item's transform and the editor's repaint.
  void AddGraph(ZGraphItem& item, bool takeRange = false);
  // Takes the item out of the list (its layer control deleted); nothing when it is not
  // listed here.
  void RemoveGraph(ZGraphItem& item);
  int32_t GetGraphCount() const { return int32_t(items_.size()); }
  ZGraphItem* GetGraphItem(int32_t i) const { return items_[size_t(i)]; }

  // ---- Zoom windows -----------------------------------------------------------------------
  // Uses the owner's record from now on (it must outlive the editor or be replaced): its
  // MinX..MaxX and MinY..MaxY are the zoom windows (fractions 0..1 of each axis), its LX
  // and LY the zoomers' locks. Each bound is marked changed; layout follows.
  void AttachRanges(ZGraphRanges& ranges);
  // Back to the editor's own record, which takes the attached record's values (for an
  // owner whose record goes before the editor); nothing while the own one is in use.
  void UseOwnRanges();
  const ZGraphRanges& GetRanges() const { return *zoom_; }
  double GetZoomXStart() const { return zoom_->MinX; }
  double GetZoomXEnd() const { return zoom_->MaxX; }
  double GetZoomYStart() const { return zoom_->MinY; }
  double GetZoomYEnd() const { return zoom_->MaxY; }
  // Marks of the bounds X start, X end, Y start, Y end written since the last ClearChanged.
  bool IsChanged(int32_t bound) const { return changed_[bound & 3]; }
  void ClearChanged();
  // Writes the zoomers' views (position p, size s) into the zoom windows: X from p to
  // p + s; the Y zoomer runs top-down, so Y from 1 - (q + t) to 1 - q.
  void SetZoomWindows(double xPosition, double xSize, double yPosition, double ySize);
  // The zoomers' change: their views into the zoom windows, the layout refresh, every
  // item's transform.
  void OnZoomerChanged();
  // No zooming and no axis labels: both zoomer flags, the frame and the label flags off.
  void HideAxesAndZoomers();

  // ---- Layout -----------------------------------------------------------------------------
  struct Margins {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  };
  // With a frame or any label flag: 5 pixels, plus the style's scaling of 12 pixels below
  // with X labels and of 36 beside Y labels. None at all otherwise.
  Margins GetMargins() const { return GetMargins(Scaled(12), Scaled(36)); }
  // The same with the label height and width given (an editor without a style).
  Margins GetMargins(int32_t labelHeight, int32_t labelWidth) const;
  // The plot (client less the margins), the item clip rectangle (2 larger on every side)
  // and the layer rectangle from the client rectangle; the zoomers shown by their flags
  // with the zoom windows as their views; every item's transform and layer control follow.
  void UpdateLayout();
  void UpdateLayout(const ZRect& client) { UpdateLayout(client, Scaled(12), Scaled(36)); }
  void UpdateLayout(const ZRect& client, int32_t labelHeight, int32_t labelWidth);
  // Invalidates and lays out again.
  void RefreshLayout();
  // The largest minimal size of the items, at least the minimal plot width and 30 high,
  // plus the margins.
  void GetMinimalSize(int32_t& width, int32_t& height);

  // ---- Painting ---------------------------------------------------------------------------
  void Paint(ZControlDrawer& drawer) override;
  // The whole paint in control coordinates (the control's Paint passes its drawer).
  void PaintGraph(ZDrawer& drawer);
  // Posted by items while they paint; drawn after all items at the pointer.
  void SetHoverText(const ZString& text, ZColor color);
  const ZString& GetHoverText() const { return hoverText_; }
  // A text bubble now: at the pointer offset by the scaled 20 pixels when position.x is
  // kAtPointer, else at the position; kept inside the plot.
  void ShowHoverText(ZDrawer& drawer, const ZString& text, ZColor color, ZPoint position);
  // Where a box of the size goes beside the point inside the plot: moved right and down by
  // the scaled 20 pixels (on the axes asked for), to the other side of the point where it
  // would cross the right or bottom edge, and held inside.
  void PlaceBox(ZRect& out, ZPoint point, ZPoint size, bool offsetX, bool offsetY) const;
  // The same rule inside any area with the margin given.
  static void PlaceBoxIn(ZRect& out, const ZRect& area, ZPoint point, ZPoint size, int32_t margin, bool offsetX,
                         bool offsetY);
  // A framed box with the text: outline and fill in the box colour, the text inside.
  void DrawTextBox(ZDrawer& drawer, const ZString& text, ZColor textColor, ZColor boxColor, ZFont* font,
                   const ZRect& rect);
  // The text of the point under a pixel position of the plot, through the point callback.
  ZString& GetPointText(ZString& out, double x, double y) const;

  // ---- Input, help and state ----------------------------------------------------------
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  void GetHelpText(ZXMLNode& node) override;
  void ResetState() override;
  void ExportDocumentation(ZDocumentationContext& context) override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;
  void ComputeGeometry() override;
  void AdjustMinimalSize(ZPoint& minimal) override;
  // One zoom step around a point in control coordinates; mask bit 1 X, bit 2 Y. Over the
  // left axis only Y zooms and over the X axis only X, even when locked.
  void ZoomInAt(int32_t x, int32_t y, int32_t mask);
  void ZoomOutAt(int32_t x, int32_t y, int32_t mask);
  // The pointer at (x, y) of the control as fractions 0..1 of the axes.
  double PointerFractionX(int32_t x) const;
  double PointerFractionY(int32_t y) const;

  // ---- Value texts ------------------------------------------------------------------------
  // Null restores the default: a percentage for values; for points the X text, a line
  // feed and the Y text.
  void SetXValueText(ValueText text) { xText_ = text ? text : &PercentText; }
  void SetYValueText(ValueText text) { yText_ = text ? text : &PercentText; }
  void SetThirdValueText(ValueText text) { thirdText_ = text ? text : &PercentText; }
  void SetPointTextCallback(PointText text) { pointText_ = text ? text : &DefaultPointText; }
  ZString& GetXValueText(ZString& out, double v) const { return xText_(out, *this, v); }
  ZString& GetYValueText(ZString& out, double v) const { return yText_(out, *this, v); }
  ZString& GetThirdValueText(ZString& out, double v) const { return thirdText_(out, *this, v); }
  // The point callback's text of data values (x, y).
  ZString& FormatPoint(ZString& out, double x, double y) const { return pointText_(out, *this, x, y); }
  static ZString& PercentText(ZString& out, const ZGraphEditor& editor, double value);
  static ZString& DefaultPointText(ZString& out, const ZGraphEditor& editor, double x, double y);

  // ---- Snapping ---------------------------------------------------------------------------
  // The nearest grid line of the last paint (fractions, 0 and 1 counted) to the fraction;
  // the fraction itself when the axis had no grid lines.
  double SnapToGridX(double f) { return Snap(0, f); }
  double SnapToGridY(double f) { return Snap(1, f); }

  // The style's pixel scaling of a length (unchanged without a style).
  int32_t Scaled(int32_t length) const;

  uint32_t Flags = kDefaultFlags;
  int32_t MinimalPlotWidth = 60;
  // Inclusive, in the control's coordinates; empty until the first layout.
  ZRect PlotRect;
  ZRect ItemClipRect;
  ZRect LayerRect;
  // Data ranges of the X axis, the left Y axis and the right axis.
  double RangeMinX = 0.0, RangeMaxX = 1.0;
  double RangeMinY = 0.0, RangeMaxY = 1.0;
  double RightMin = 0.0, RightMax = 1.0;
  // Axis scales set by the owner (not owned); null draws plain labels and an even grid.
  ZGraphScale* XScale = nullptr;
  ZGraphScale* YScale = nullptr;
  ZGraphScale* RightScale = nullptr;
  // Taken (waiting, exclusive) while the axes are painted; not owned.
  ZLockable* AxesLock = nullptr;
  // Unscaled pixels between X labels and between Y labels.
  int32_t LabelSpacing = 60;
  int32_t LabelHeight = 30;
  int32_t SubdivisionsX = 4;
  int32_t SubdivisionsY = 4;
  // Alpha 0: derived from the style's colour 1.
  ZColor AxisColor{0, 0, 0, 0};
  ZColor GridColor{0, 0, 0, 0};
  // The pointer in control coordinates, taken by every paint.
  ZPoint PointerPos;
  // Corners of the rubber band (and the pan anchor) as fractions of the axes.
  double Selection[4] = {0, 0, 0, 0};
  ZZoomer* ZoomerX = nullptr;
  ZZoomer* ZoomerY = nullptr;
  // Grid values (fractions) the last paint drew from the axis scales, X (0) and Y (1).
  std::vector<double> GridValues[2];
  // Fired with {0, editor, 0} at the start of every paint.
  ZEventT<ZControlEventInfo> paintEvent;

  // Contrast colour: black for a light colour, the brightest colour of the hue for a dark
  // one, white for black; the alpha kept.
  static ZColor ContrastColor(ZColor c);
  // Fills the rectangle (corners ordered) with the style colour of the index at about a
  // fifth of its alpha and outlines it opaque in the colour whose red, green and blue are
  // the index's low three bytes.
  static void DrawSelectionRect(ZDrawer& drawer, ZRect rect, int32_t colorIndex);

private:
  friend class ZGraphItem;
  void OnZoomerEvent(const ZControlEventInfo&);
  double Snap(int32_t axis, double v);
  void UpdateItems();
  void DetachItem(ZGraphItem& item);
  void PaintAxes(ZDrawer& drawer, ZColor axis, ZColor major, ZColor minor, ZFont* font);
  void PaintXAxis(ZDrawer& drawer, ZColor axis, ZColor major, ZColor minor, ZFont* font);
  void PaintYAxis(ZDrawer& drawer, ZColor axis, ZColor major, ZColor minor, ZFont* font);
  void PaintRightAxis(ZDrawer& drawer, ZColor axis, ZFont* font);
  void PaintItems(ZDrawer& drawer);
  void PaintOverlays(ZDrawer& drawer);
  void CopyZoomers();
  void AfterZoom();
  void Pan(int32_t x, int32_t y);
  void ZoomAt(int32_t x, int32_t y, int32_t mask, bool in);
  void ScrollZoomer(ZZoomer* zoomer, int32_t steps);
  ZPoint LocalPointer() const;

  std::vector<ZGraphItem*> items_;
  ValueText xText_ = &PercentText;
  ValueText yText_ = &PercentText;
  ValueText thirdText_ = &PercentText;
  PointText pointText_ = &DefaultPointText;
  ZGraphRanges ownZoom_;
  ZGraphRanges* zoom_ = &ownZoom_;
  bool changed_[4] = {};
  bool gridPrepared_[2] = {};
  ZString hoverText_;
  ZColor hoverColor_{0, 0, 0, 0};
  ZPoint hoverPos_{kAtPointer, kAtPointer};
  // The client rectangle and label sizes of the last layout.
  ZRect client_;
  int32_t labelHeight_ = 12;
  int32_t labelWidth_ = 36;
};

// The editor's Y value text of `value` in `text`, for displays that label values the way
// a graph does.
ZString& FormatValueByCallback(const ZGraphEditor& editor, ZString& text, double value);
// A value text callback: the value with two decimals ("0.25").
ZString& FormatValueTwoDecimals(ZString& out, const ZGraphEditor& editor, double value);
