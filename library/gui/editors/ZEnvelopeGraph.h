// ZEnvelopeGraph.h
//
// The graph item that shows an envelope (ZPointArray) in a graph editor and lets the user
// edit it: the filled area under the curve, the curve, smoothing bars, point markers,
// curvature handles, the rubber band and the hover text; selecting, dragging (points,
// selections, handles, lines, smoothing sides; fine with Shift or Ctrl), freehand drawing
// and erasing, double clicks, the wheel on smoothing bars, Ctrl+A and Delete. One pointer
// slot per pointer id (0 the mouse, 1 to 15 touch contacts). Every edit goes through one
// frame: the envelope's lock taken exclusively, the change, the lock released, the change
// counter stepped, the change event fired with {0, item, 0, point index or -1}, the graph
// repainted.
//
//   ZEnvelopeGraph graph;                  // owns an empty envelope
//   graph.Points.SetLine(0.0, 1.0);
//   graph.MinimumPointCount = 2;
//   editor->AddGraph(graph, true);
//
// GUI thread. The envelope's lock is taken shared for painting's copy and for hit tests,
// exclusively for edits, and never held while drawing or notifying.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/gui/ZGraphItem.h"
#include "library/gui/controls/ZGraphScale.h"
#include "library/gui/graphics/ZPointList.h"
#include "library/modulation/ZPointArray.h"
#include "library/modulation/ZPointArrayEvaluator.h"

#include <cstdint>
#include <vector>

struct ZXMLStoreContext;

class ZEnvelopeGraph : public ZGraphItem {
public:
  // Options.
  enum : uint8_t {
    kUserPoints = 0x01,  // the points are the user's own (set by owners such as the dynamics module)
    kLiveNotify = 0x04,  // every drag step notifies at once
    kFill = 0x10,        // fill the area under the curve
    kDefaultOptions = 0x3F,
  };
  // Drag kinds of a pointer slot.
  enum : int32_t {
    kDragBand = 0,
    kDragPoint = 1,
    kDragSelection = 2,
    kDragHandle = 3,
    kDragLine = 4,
    kDragSmoothLeft = 5,
    kDragSmoothRight = 6,
  };
  static constexpr int32_t kSlotCount = 16;
  using PointLabelRoutine = ZString (*)(double x, double y);

  struct PointerSlot {
    int32_t index = -1;
    int32_t kind = kDragPoint;
    bool changed = false;
    ZPoint last;
    bool fine = false;
  };

  ZEnvelopeGraph();
  ~ZEnvelopeGraph() override;

  bool HasOption(uint8_t bit) const { return (Options & bit) != 0; }
  void SetOption(uint8_t bit, bool on) { Options = uint8_t(on ? Options | bit : Options & ~bit); }

  // The envelope shown: the item's own Points, or one an owner attaches (deleted by the
  // item when `owned`); null shows and edits nothing.
  ZPointArray* GetEnvelope() const { return envelope_; }
  void SetEnvelope(ZPointArray* envelope, bool owned);
  // A new, empty envelope of the item's own (the previous owned one is deleted).
  void CreateOwnPoints() { SetEnvelope(new ZPointArray, true); }
  // An envelope the owner keeps (own false) or hands over (own true).
  void SetPointArray(ZPointArray* points, bool own) { SetEnvelope(points, own); }

  // ---- Graph item operations -----------------------------------------------------------
  void GetRange(double& x0, double& x1, double& y0, double& y1) override;
  void UpdateTransform(ZGraphEditor& graph) override;
  void Paint(ZGraphEditor& graph, ZDrawer& drawer) override;
  bool ProcessEvent(ZGraphEditor& graph, ZInputEvent& event) override;
  int32_t GetCursor(ZGraphEditor& graph, int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  void GetHelpText(ZXMLNode& node) override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;
  // The envelope menu for the selection (or all points), documented without being shown.
  void ExportDocumentation(ZGraphEditor& graph, ZDocumentationContext& context) override;

  // ---- Envelope presets (ZEnvelopeGraphPresets.cpp) ---------------------------------------
  // The preset's name with a picture of its curve.
  bool GetPresetName(ZXMLNode& preset, ZContentRef& name, ZControl* parent) override;
  // The envelope with "minx", "maxx", "miny" and "maxy".
  bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) override;
  // The points (the ranges stay), then the change notification.
  bool LoadPreset(ZXMLNode& preset, ZControl* parent) override;

  // ---- Geometry ---------------------------------------------------------------------------
  // The data position of segment i's curvature handle (the evaluator is the envelope's).
  static void ComputeCurvatureHandle(const ZPointArray& envelope, ZPointArrayEvaluator& evaluator, int32_t i,
                                     double& x, double& y);
  void GetCurvatureHandle(int32_t i, double& x, double& y);
  // The X limits of point i's smoothing area, and the ends of its smoothing bar.
  static void GetSmoothingArea(const ZPointArray& envelope, int32_t i, double& left, double& right);
  static void GetSmoothingExtent(const ZPointArray& envelope, int32_t i, double& left, double& right);
  // Whether segment i (from point i) has a curvature handle.
  static bool HasHandle(const ZPointArray& envelope, int32_t i);
  // The grid scales of OverrideUnitsX/Y (3 to 100) become the graph's axis scales.
  void UpdateGridScales(ZGraphEditor& graph);

  // ---- Mapping ----------------------------------------------------------------------------
  double ToPixelX(double x) const { return mapping.ToPixelX(x); }
  double ToPixelY(double y) const { return mapping.ToPixelY(y); }
  double PixelToX(ZGraphEditor& graph, double px, bool snap) const;
  double PixelToY(ZGraphEditor& graph, double py, bool snap) const;
  // X low, Y low, X high, Y high of the visible part of the ranges.
  void GetVisibleRange(const ZGraphEditor& graph, double& x0, double& y0, double& x1, double& y1) const;

  // ---- Hit tests (graph coordinates; touch doubles the areas) -----------------------------
  int32_t HitTestPoint(int32_t x, int32_t y, bool touch);
  int32_t HitTestCurvatureHandle(int32_t x, int32_t y, bool touch);
  // The point, and in `rightSide` whether the right side of its bar was hit.
  int32_t HitTestSmoothingBar(int32_t x, int32_t y, bool touch, bool& rightSide);
  int32_t HitTestLine(int32_t x, int32_t y, bool touch);

  // ---- Edits ------------------------------------------------------------------------------
  void AddPoint(ZGraphEditor& graph, int32_t pointer, int32_t x, int32_t y, int32_t direction, bool onCurve);
  void DrawStroke(ZGraphEditor& graph, int32_t pointer, int32_t x, int32_t y, int32_t previousX);
  void EraseStroke(ZGraphEditor& graph, int32_t pointer, int32_t x, int32_t previousX);
  bool DeletePointAt(ZGraphEditor& graph, int32_t pointer, int32_t x, int32_t y);
  // Notifications: the counter rule, then the change event with the index.
  void NotifyChanged() { Post(-1); }
  void NotifyPointChanged(int32_t index) { Post(index); }
  void NotifyDragEdit(PointerSlot& slot);
  // The context menu's hook: called with the target points and the global flag; nothing
  // until the envelope menu is built.
  virtual void ShowMenu(ZGraphEditor& graph, ZPoint position, const std::vector<int32_t>& targets, bool global);
  // The selected points, or all when none is selected.
  void CollectMenuTargets(std::vector<int32_t>& out) const;

  const PointerSlot& GetSlot(int32_t i) const { return slots_[i]; }
  // Pointer slot i made idle: no point, drag kind 1, nothing changed, at (0, 0).
  void IdlePointerSlot(int32_t i) { ResetSlot(slots_[i], ZPoint(0, 0)); }
  const ZPointArrayEvaluator& GetEvaluator() const { return evaluator_; }

  // The item's own envelope (the default one shown).
  ZPointArray Points;
  uint8_t Options = kDefaultOptions;
  PointLabelRoutine PointLabel = nullptr;
  int32_t MinimumPointCount = 0;
  int32_t MaximumPointCount = 0x7FFFFFFF;
  // The menu's step sequencer.
  int32_t StepCount = -1;
  double StepValues[32] = {};
  // Corners of the rubber band being dragged (data units).
  double Band[4] = {0, 0, 0, 0};
  ZGraphItemMapping mapping;
  ZGraphItemMapping::Ranges limits;

private:
  void Post(int32_t index);
  void Repaint(ZGraphEditor& graph);
  ZString PointText(ZGraphEditor& graph, const ZShapePoint& p) const;
  void PaintHoverText(ZGraphEditor& graph, const ZPointArray& copy);
  void ResetSlot(PointerSlot& slot, ZPoint last);
  void DragPoints(ZGraphEditor& graph, PointerSlot& slot, int32_t x, int32_t y, uint8_t keys);
  void DragHandle(ZGraphEditor& graph, PointerSlot& slot, int32_t x, int32_t y, uint8_t keys);
  void DragLine(ZGraphEditor& graph, PointerSlot& slot, int32_t x, int32_t y, uint8_t keys);
  void DragSmoothing(ZGraphEditor& graph, PointerSlot& slot, int32_t x);
  bool Wheel(ZGraphEditor& graph, int32_t x, int32_t y, int32_t delta, bool touch);
  void SampleColumns(int32_t left, int32_t count);
  double DataX(double px) const { return mapping.FromPixelX(px); }
  double DataY(double py) const { return mapping.FromPixelY(py); }
  int32_t Radius(int32_t pixels, bool touch) const;

  ZPointArray* envelope_ = nullptr;
  bool ownsEnvelope_ = false;
  PointerSlot slots_[kSlotCount];
  ZPointArrayEvaluator evaluator_;
  ZCriticalSection gridLock_;
  ZGraphScale unitsX_, unitsY_;
  // Reused by every paint.
  ZPointArray copy_;
  std::vector<double> samples_;
  ZPointListF polygon_;
};

// Saves or loads the visible ranges of a graph view as "MinX", "MaxX", "MinY" and
// "MaxY" (doubles; each written only when it differs from 0, 1, 0, 1; missing and not
// finite ones load as those).
void StoreGraphRanges(const ZXMLStoreContext& context, double& minX, double& maxX, double& minY, double& maxY);
