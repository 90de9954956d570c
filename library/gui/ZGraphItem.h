// ZGraphItem.h
//
// The root of every item a graph editor shows over its plot: a curve, an envelope, a
// band, a marker. It holds what every item has (owner graph, colour, opacity, label,
// display flags, an optional layer control) and the operations through which the editor
// paints it and hands it input, cursor queries, help, state and documentation export.
// ZRangedGraphItem adds value ranges and the value-to-pixel mapping of the editor's plot.
// An item belongs to its creator and is listed by at most one graph editor; it leaves that
// editor when it is destroyed.
//
//   ZRangedGraphItem item;
//   item.SetRanges(0, 100, -1, 1);
//   editor.AddGraph(item);             // item.GetGraph() == &editor, mapping computed
//   double px = item.ToPixelX(25.0);
//
// GUI thread only; items take no lock.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"
#include "library/gui/editors/ZGraphItemMapping.h"
#include "library/io/xml/ZPresetObject.h"

#include <cstdint>

class ZControl;
class ZDrawer;
class ZGraphEditor;
class ZStyleCursor;
class ZXMLNode;
class ZDocumentationContext;
struct ZInputEvent;

// An object an item may carry; deleted with the item when the kind is kOwnedAttachment.
class ZGraphItemAttachment {
public:
  virtual ~ZGraphItemAttachment() = default;
};

class ZGraphItem : public ZPresetObject, public ZEventReceiver {
public:
  // Flags.
  enum : uint8_t {
    kEditable = 0x01,    // receives input and cursor queries (while visible too)
    kVisible = 0x02,     // painted, asked for help
    kOwnLayer = 0x04,    // painted by a child control of its own
    kForeground = 0x08,  // painted in a second pass
    kShowLabel = 0x10,
    kFollowZoomX = ZGraphItemMapping::kFollowZoomX,
    kFollowZoomY = ZGraphItemMapping::kFollowZoomY,
    kDefaultFlags = 0x73,
  };
  static constexpr int32_t kOwnedAttachment = 2;

  ZGraphItem() = default;
  // Leaves its graph (the others keep their order), deletes an owned attachment.
  ~ZGraphItem() override;
  ZGraphItem(const ZGraphItem&) = delete;
  ZGraphItem& operator=(const ZGraphItem&) = delete;

  // The style colour of colorIndex, or the own colour when its alpha is not 0 (its alpha
  // scaled by the style colour's), each at the opacity; the alpha is at least 1.
  virtual ZColor GetColor(ZDrawer& drawer);
  // X min, X max, Y min, Y max: (0, 1, 0, 1) here.
  virtual void GetRange(double& x0, double& x1, double& y0, double& y1);
  // Draws the item over the graph's plot.
  virtual void Paint(ZGraphEditor& /*graph*/, ZDrawer& /*drawer*/) {}
  // The smallest plot the item can be shown in; nothing by default.
  virtual void GetMinimalSize(ZGraphEditor& /*graph*/, int32_t& width, int32_t& height) { width = height = 0; }
  // True when the item consumed the event (window coordinates; the item subtracts the
  // graph's position in its window).
  virtual bool ProcessEvent(ZGraphEditor& /*graph*/, ZInputEvent& /*event*/) { return false; }
  // A cursor id for the point of the graph (control coordinates); -1: no opinion.
  virtual int32_t GetCursor(ZGraphEditor& /*graph*/, int32_t /*x*/, int32_t /*y*/, ZStyleCursor*& /*cursor*/) {
    return -1;
  }
  // Appends "controlname", "control" and "controlitem" help entries; nothing here.
  virtual void GetHelpText(ZXMLNode& /*node*/) {}
  virtual void ResetState(ZGraphEditor& /*graph*/) {}
  virtual void ExportDocumentation(ZGraphEditor& /*graph*/, ZDocumentationContext& /*context*/) {}
  // After the graph's geometry, zoom or state changed.
  virtual void UpdateTransform(ZGraphEditor& /*graph*/) {}
  // The item's part of the graph's view state; true when something was written.
  virtual bool SaveState(ZXMLNode& /*node*/) { return false; }
  virtual void LoadState(ZXMLNode& /*node*/) {}
  // A marker pair of items that show one; (0, 0) here.
  virtual void GetMarker(int32_t& a, int32_t& b) {
    a = 0;
    b = 0;
  }

  // The graph editor listing the item, or null.
  ZGraphEditor* GetGraph() const { return graph_; }
  ZControl* GetChildControl() const { return childControl_; }
  bool HasFlag(uint8_t flag) const { return (flags & flag) != 0; }
  void SetFlag(uint8_t flag, bool on) { flags = uint8_t(on ? flags | flag : flags & ~flag); }
  bool IsVisible() const { return HasFlag(kVisible); }
  bool IsEditable() const { return HasFlag(kEditable); }
  // Editable and visible: what input and cursor queries reach.
  bool TakesInput() const { return (flags & (kEditable | kVisible)) == (kEditable | kVisible); }
  // Replaces the attachment (an owned one is deleted).
  void SetAttachment(ZGraphItemAttachment* object, int32_t kind);


  int32_t colorIndex = 1;
  ZColor ownColor{255, 255, 255, 0};
  float opacity = 1.0f;
  ZString label;
  int32_t attachmentKind = 0;
  ZGraphItemAttachment* attachment = nullptr;
  uint8_t flags = kDefaultFlags;

private:
  friend class ZGraphEditor;
  ZControl* childControl_ = nullptr;
  ZGraphEditor* graph_ = nullptr;
};

// An item with value ranges of its own, mapped onto the graph's plot: the visible window
// of each range (the zoomed part while the item follows that axis's zoom) spans the plot
// from its left to its right edge pixel and from its bottom to its top edge pixel.
class ZRangedGraphItem : public ZGraphItem {
public:
  // Copies the ranges into the limits and computes the mapping from the graph's plot
  // rectangle and zoom windows.
  void UpdateTransform(ZGraphEditor& graph) override;

  // Sets the ranges; the mapping follows with the next UpdateTransform.
  void SetRanges(double x0, double x1, double y0, double y1) {
    ranges = {x0, x1, y0, y1};
  }
  double ToPixelX(double x) const { return mapping.ToPixelX(x); }
  double ToPixelY(double y) const { return mapping.ToPixelY(y); }
  double FromPixelX(double px) const { return mapping.FromPixelX(px); }
  double FromPixelY(double py) const { return mapping.FromPixelY(py); }

  ZGraphItemMapping::Ranges ranges;
  ZGraphItemMapping mapping;
  // Copies of the ranges made by the last UpdateTransform; drags are clamped to them.
  ZGraphItemMapping::Ranges limits;
};

// The mapping of `ranges` onto the graph's plot with the item's follow-zoom flags.
void ZComputeGraphMapping(const ZGraphEditor& graph, const ZGraphItemMapping::Ranges& ranges, uint8_t flags,
                          ZGraphItemMapping& mapping);
