// ZEqualizerBandGraph.h
//
// The band graph item of an equaliser: it owns the band list and shows every band as a
// point at (frequency as log10 Hz, gain in dB) with guide lines, width handles and, in
// the variant with band dynamics, depth handles; it rings the selected bands, draws the
// rubber band and hands the graph a hint while something is dragged. The mouse edits the
// bands (drag, widen, select, switch, reset, ask for a type menu) and every change is
// published through the item's events. The engine points the owner cells at its
// listened band, its listen flag and its filters-changed flag.
//
//   ZEqualizerBandGraph& graph = eq.BandGraph;
//   view.Add(graph);                    // a ZEqualizerGraphView
//   view.Layout(client);
//   view.Paint(drawer);                 // under the owner's lock, shared
//   view.ProcessEvent(press);           // edits under the owner's lock, exclusive
//
// GUI thread only. Events fire after the lock is released; a failing lock throws from
// ZScopedLock out of the paint or the event (the clip restored).
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"
#include "library/gui/ZGraphItem.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "plugin/equalizer/ZEqualizerBandList.h"
#include "plugin/equalizer/ZEqualizerGraphMapping.h"
#include "plugin/equalizer/ZEqualizerGraphView.h"

#include <cstdint>

class ZLockable;
class ZXMLNode;
class ZEqualizerBandGraph;

// {queue (posted events), item, 0, band}.
struct ZEqualizerBandEvent {
  ZEventQueue* queue;
  ZEqualizerBandGraph* item;
  int32_t reserved;
  int32_t band;
};

// {queue, band, the input event (valid while the subscribers run)}.
struct ZEqualizerPressEvent {
  ZEventQueue* queue;
  int32_t band;
  const ZInputEvent* event;
};

// The handle geometry of one band (pixels).
struct ZEqualizerBandHandles {
  bool left = false, right = false, up = false, down = false;
  int32_t leftX = 0, rightX = 0, upY = 0, downY = 0;
};

class ZEqualizerBandGraph : public ZGraphItem, public ZEqualizerGraphPart {
public:
  // HandleFlags.
  enum : uint8_t {
    kDepthHandles = 0x01,
    kDepthAbove = 0x02,
    kDepthBelow = 0x04,
    kWidthHandles = 0x08,
    kWidthLeft = 0x10,
    kWidthRight = 0x20,
    kOneSidedDepth = 0x40,
    kOneSidedWidth = 0x80,
  };
  // DisplayFlags.
  enum : uint8_t {
    kReportAtOnce = 0x01,
    kGuideFromLeft = 0x02,
    kGuideToRight = 0x04,
    kGuideFromTop = 0x08,
    kGuideToBottom = 0x10,
    kMarkers = 0x20,
    kRubberBand = 0x40,
  };
  static constexpr int32_t kPointerSlots = 16;
  static constexpr int32_t kChangedBands = 256;
  using LabelFunction = void (*)(ZString& out, ZEqualizerBandGraph& item, int32_t band);

  struct PointerSlot {
    int32_t draggedBand = -1;
    int32_t draggedWidth = -1;
    int32_t draggedDepth = -1;
    bool side = false;
    bool rubberBand = false;
    int32_t lastX = 0;
    int32_t lastY = 0;
    uint32_t changed[kChangedBands / 32] = {};
    bool Drags() const { return draggedBand >= 0 || draggedWidth >= 0 || draggedDepth >= 0; }
  };

  ZEqualizerBandGraph();
  ~ZEqualizerBandGraph() override;

  // ---- Graph item -----------------------------------------------------------------------
  void GetRange(double& x0, double& x1, double& y0, double& y1) override;
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
  void UpdateTransform(ZGraphEditor& editor) override;
  ZGraphItem& Item() override { return *this; }
  void UpdatePartTransform(ZEqualizerGraphView& view) override;
  void PaintPart(ZEqualizerGraphView& view, ZDrawer& drawer) override;
  bool ProcessPartEvent(ZEqualizerGraphView& view, const ZInputEvent& event) override;
  int32_t GetPartCursor(ZEqualizerGraphView& view, int32_t x, int32_t y) override;
  // The guide lines of one point between the edges, in the item-colour guide colour with
  // kMarkers, else in the point-colour one.
  virtual void PaintGuides(ZEqualizerGraphView& view, ZDrawer& drawer, const ZEqualizerBand& band, int32_t left,
                           int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y, ZColor itemGuide,
                           ZColor pointGuide);
  // Four "controlitem" children with the mouse help, a fifth on the type menu when
  // TypeMenuHelp is set.
  void AddHelpItems(ZXMLNode& node);
  // The band list saved into or loaded from the node (loading clamps into the ranges).
  bool SaveData(ZXMLNode& node);
  void LoadData(ZXMLNode& node);

  // ---- Geometry and hit tests (control coordinates) --------------------------------------
  // A band's pixel, unrounded; meaningful while Mapping.Valid.
  double PixelX(double x) const { return Mapping.Map.ToPixelX(x); }
  double PixelY(double y) const { return Mapping.Map.ToPixelY(y); }
  ZEqualizerBandHandles GetHandles(const ZEqualizerBand& band, int32_t px, int32_t py, int32_t s10,
                                   int32_t s50) const;
  // The first enabled band whose point is hit, else the last disabled one, else -1.
  int32_t FindPoint(int32_t x, int32_t y) const;
  // Width and depth zones; with a pointer number the slot's side flag is set.
  int32_t FindWidthHandle(ZEqualizerGraphView& view, int32_t pointer, int32_t x, int32_t y, bool side);
  int32_t FindDepthHandle(ZEqualizerGraphView& view, int32_t pointer, int32_t x, int32_t y, bool side);
  // Fires OnBandChanged at once (kReportAtOnce) or marks the band in the slot.
  void NotifyBandChanged(PointerSlot& slot, bool fire, int32_t band);

  bool TypeHasWidth(int32_t type) const;
  bool TypeHasGain(int32_t type) const;
  ZString GetWidthText(const ZEqualizerBand& band) const;
  ZString GetDepthText(const ZEqualizerBand& band) const;
  // Palette entry i (entries repeat every ten bands).
  static ZColor PaletteColor(int32_t index);

  ZEqualizerBandList Bands;
  ZEqualizerGraphMapping Mapping;
  PointerSlot Slots[kPointerSlots];
  double RubberBand[4] = {};  // start X, start Y, end X, end Y (values)
  int32_t RightPressBand = -1;
  int32_t PointRadius = 8;
  int32_t ScaledPointRadius = 8;
  LabelFunction LabelCallback = nullptr;
  int32_t* ListenedBand = nullptr;    // the owner's current-band cell
  bool* ListenActive = nullptr;       // the owner's width-drag cell
  uint8_t* FiltersChanged = nullptr;  // the owner's filters-changed flag, set by every edit
  ZAlphaMask RingMask;
  ZLockable* Lock = nullptr;
  ZEventT<ZEqualizerBandEvent> OnPointSelected;
  ZEventT<ZEqualizerBandEvent> OnPointPressed;  // posted
  ZEventT<ZEqualizerBandEvent> OnTypeMenu;      // posted
  ZEventT<ZEqualizerBandEvent> OnBandChanged;
  ZEventT<ZEqualizerBandEvent> OnBandSwitched;
  ZEventT<ZEqualizerPressEvent> OnPointMouseDown;
  ZEventT<ZEqualizerBandEvent> OnSpare;  // never fired
  ZEventT<ZEqualizerPressEvent> OnWidthMouseDown;
  ZEventT<ZEqualizerPressEvent> OnDepthMouseDown;
  uint8_t HandleFlags = 0x3f;
  uint8_t DisplayFlags = 0x7b;
  bool BandDynamics = false;  // the variant's type sets, texts and reset order
  bool TypeMenuHelp = true;

private:
  struct Sizes {
    int32_t r, s10, s50;
  };
  Sizes HitSizes(ZEqualizerGraphView& view) const;
  int32_t SelectionCount() const;
  // Band pixel truncated (hit tests) and rounded (paint), held inside +-2^30.
  int32_t TruncX(double x) const;
  int32_t TruncY(double y) const;
  int32_t RoundX(double x) const;
  int32_t RoundY(double y) const;
  double ValueX(int32_t column) const { return Mapping.Map.FromPixelX(column); }
  double ValueY(int32_t row) const { return Mapping.Map.FromPixelY(row); }
  void ResetSlot(PointerSlot& slot);
  void ReportSelection(PointerSlot& slot, int32_t band, int32_t selected);
  void FireBand(ZEventT<ZEqualizerBandEvent>& event, int32_t band);
  void PostBand(ZEventT<ZEqualizerBandEvent>& event, int32_t band);
  void Edited(int32_t band);
  void PaintHandles(ZDrawer& drawer, const ZEqualizerBandHandles& h, int32_t px, int32_t py, int32_t r, int32_t s3,
                    int32_t s6, ZColor color);
  bool LeftPress(ZEqualizerGraphView& view, PointerSlot& slot, const ZInputEvent& e, int32_t x, int32_t y);
  bool Move(ZEqualizerGraphView& view, PointerSlot& slot, const ZInputEvent& e, int32_t x, int32_t y);
  bool LeftRelease(ZEqualizerGraphView& view, PointerSlot& slot);
  bool DoubleClick(ZEqualizerGraphView& view, PointerSlot& slot, int32_t pointer, int32_t x, int32_t y);
  bool RightPress(ZEqualizerGraphView& view, PointerSlot& slot, int32_t pointer, int32_t x, int32_t y);
  bool RightRelease(ZEqualizerGraphView& view, PointerSlot& slot, int32_t pointer, int32_t x, int32_t y);
  bool Wheel(ZEqualizerGraphView& view, PointerSlot& slot, const ZInputEvent& e, int32_t x, int32_t y);
};
