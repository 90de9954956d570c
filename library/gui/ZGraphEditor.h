// ZGraphEditor.h
//
// The graph control's list of items and its visible window: the ranges in use (its own or
// an owner's record), the zoomers' views turned into ranges, the layout of the plot area
// inside the client rectangle, the minimal size, and snapping of values to grid lists.
// The control's construction, drawing and mouse handling are not here.
//
//   ZGraphEditor editor;
//   editor.AddGraph(item);             // item.GetGraph() == &editor
//   editor.AttachRanges(settings.Zoom);
//   editor.LayoutGraphArea(ZRect(0, 0, 399, 199), 12, 36);
//   editor.SnapList[0] = {0.5};
//   editor.SnapX(0.24);                // 0
//
// GUI thread only. Adding items and the first snap allocate.
#pragma once

#include "library/core/string/ZString.h"
#include "library/gui/ZGraphRanges.h"
#include "library/gui/graphics/ZRect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ZGraphItem;
class ZZoomer;

class ZGraphEditor {
public:
  // Texts of values and points for labels and tool tips; each fills and returns `out`.
  using ValueText = ZString& (*)(ZString& out, const ZGraphEditor& editor, double value);
  using PointText = ZString& (*)(ZString& out, const ZGraphEditor& editor, double x, double y);

  // Display flags.
  enum : uint32_t {
    kXZoomer = 0x004,
    kYZoomer = 0x008,
    kXLabelsBelow = 0x010,
    kYLabelsLeft = 0x020,
    kYLabelsRight = 0x040,
    kFramed = 0x800,
    kLabelFlags = kXLabelsBelow | kYLabelsLeft | kYLabelsRight,
    kDefaultFlags = 0xfbc,
  };
  static constexpr int32_t kMinimalHeight = 30;

  ZGraphEditor();
  // The items still listed forget the editor.
  ~ZGraphEditor();
  ZGraphEditor(const ZGraphEditor&) = delete;
  ZGraphEditor& operator=(const ZGraphEditor&) = delete;

  // Appends the item (taken out of another editor first; listed once). `giveRanges` asks
  // for the editor's ranges to be handed to the item, which matters only once the editor
  // draws.
  void AddGraph(ZGraphItem& item, bool giveRanges = false);
  // Takes the item out of the list; nothing when it is not listed here.
  void RemoveGraph(ZGraphItem& item);

  int32_t GetGraphCount() const { return int32_t(items_.size()); }
  ZGraphItem* GetGraphItem(int32_t i) const { return items_[size_t(i)]; }

  // ---- Visible window -------------------------------------------------------------------
  // Uses the owner's record from now on (it must outlive the editor or be replaced); the
  // zoomers' lock buttons are bound to its LX and LY. Each bound whose record changed is
  // marked changed; the area is laid out again with the last scaling.
  void AttachRanges(ZGraphRanges& ranges);
  const ZGraphRanges& GetRanges() const { return *ranges_; }
  // Marks of the bounds X min, X max, Y min, Y max set since the last ClearChanged.
  bool IsChanged(int32_t bound) const { return changed_[bound & 3]; }
  void ClearChanged();
  // The zoomers' views (position, size) as ranges: X from p to p + s; the Y zoomer runs
  // top-down, so Y from 1 - (q + t) to 1 - q. Then the area is laid out again and every
  // item recomputes its transform.
  void OnZoomerChanged(double xPosition, double xSize, double yPosition, double ySize);
  // No zooming and no axis labels: both zoomer flags, the frame and the label flags off.
  void HideAxesAndZoomers();

  // ---- Layout -----------------------------------------------------------------------------
  struct Margins {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  };
  // With a frame or any label flag: 5 pixels, plus `labelHeight` (the style's scaling of
  // 12 pixels) below with X labels and `labelWidth` (its scaling of 36) beside Y labels.
  // None at all otherwise.
  Margins GetMargins(int32_t labelHeight, int32_t labelWidth) const;
  // The frame (client less the margins), the outer frame (2 larger on every side) and the
  // item area from the client rectangle; the zoomers shown by their flags with the
  // visible window as their view; every item's transform and child control follow.
  void LayoutGraphArea(const ZRect& client, int32_t labelHeight, int32_t labelWidth);
  // The largest minimal size of the items, at least the minimal plot width and 30 high,
  // plus the margins.
  void GetMinimalSize(int32_t& width, int32_t& height, int32_t labelHeight, int32_t labelWidth) const;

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
  ZString& GetPointText(ZString& out, double x, double y) const { return pointText_(out, *this, x, y); }
  static ZString& PercentText(ZString& out, const ZGraphEditor& editor, double value);
  static ZString& DefaultPointText(ZString& out, const ZGraphEditor& editor, double x, double y);

  // ---- Snapping ---------------------------------------------------------------------------
  // The nearer of the two list values around v (ties to the larger); v itself for an
  // empty list. The first snap of a non-empty list adds 0 and 1 and sorts it.
  double SnapX(double v) { return Snap(0, v); }
  double SnapY(double v) { return Snap(1, v); }

  uint32_t Flags = kDefaultFlags;
  int32_t MinimalPlotWidth = 60;
  ZRect FrameRect;       // empty until the first layout
  ZRect OuterFrameRect;
  ZRect ItemArea;
  // Set by the control's construction; either may stay null.
  ZZoomer* ZoomerX = nullptr;
  ZZoomer* ZoomerY = nullptr;
  // Grid values to snap to, X (0) and Y (1), filled by the graph's owner.
  std::vector<double> SnapList[2];

private:
  double Snap(int32_t axis, double v);
  void UpdateItems();

  std::vector<ZGraphItem*> items_;
  ValueText xText_ = &PercentText;
  ValueText yText_ = &PercentText;
  ValueText thirdText_ = &PercentText;
  PointText pointText_ = &DefaultPointText;
  ZGraphRanges ownRanges_;
  ZGraphRanges* ranges_ = &ownRanges_;
  bool changed_[4] = {};
  bool snapPrepared_[2] = {};
  int32_t labelHeight_ = 12;
  int32_t labelWidth_ = 36;
};

// The editor's Y value text of `value` in `text`, for displays that label values the way
// a graph does.
ZString& FormatValueByCallback(const ZGraphEditor& editor, ZString& text, double value);
