// ZIntervalEditor.h
//
// A graph item that divides the X axis into adjacent intervals (bands) by movable limits
// and gives each interval a vertical value, an optional second value (a position inside
// the band) and small contents (icon or text buttons). The user selects an interval by
// clicking it, drags limits, values and second values (finely with Ctrl), moves or
// resizes a band by its centre point, turns the wheel to change a vertical value and
// edits any value as text with Shift and a click. Every position is normalised: values
// are read and written through their normalised operations.
//
//   ZIntervalEditor bands;
//   bands.limits = {&crossover1, &crossover2};
//   bands.intervals.resize(3);
//   bands.intervals[1].value = &midGain;
//   graph.AddGraph(bands);
//
// GUI thread only. The values belong to the owner and outlive the editor.
#pragma once

#include "library/gui/ZGraphItem.h"
#include "library/gui/graphics/ZPoint.h"
#include "library/gui/graphics/ZRect.h"
#include "library/io/ui/ZContentRef.h"

#include <memory>
#include <vector>

class ZEditDialog;
class ZIntervalEditor;
class ZValueBase;
struct ZEditDialogEvent;

// The events' payload: {queue, the editor, a, b}: a the limit or interval index (b 0);
// the right click's point (x, y); a content click's interval and content index.
struct ZIntervalEvent {
  ZEventQueue* queue;
  ZIntervalEditor* editor;
  int32_t a;
  int32_t b;
};

class ZIntervalEditor : public ZRangedGraphItem {
public:
  enum TargetKind : int32_t { kLimit = 0, kValue = 1, kSecondValue = 2 };
  // Content placement bits.
  enum : uint8_t { kLeftColumn = 0x01, kSideColumns = 0x02, kFromTop = 0x04, kFromBottom = 0x08 };

  struct Content {
    bool* state = nullptr;
    ZContentRef off;
    ZContentRef on;
    uint8_t placement = 0;
    ZRect rect{0, 0, -1, -1};
  };
  struct Interval {
    ZValueBase* value = nullptr;
    ZValueBase* second = nullptr;
    int32_t colorIndex = 1;
    bool ownColor = false;
    std::vector<Content> contents;
  };

  ZIntervalEditor();
  ~ZIntervalEditor() override;

  void Paint(ZGraphEditor& graph, ZDrawer& drawer) override;
  bool ProcessEvent(ZGraphEditor& graph, ZInputEvent& event) override;
  int32_t GetCursor(ZGraphEditor& graph, int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  void GetHelpText(ZXMLNode& node) override;
  // Paints one band between the pixels x1 and x2: its value bar, second value, centre
  // point and contents.
  virtual void PaintInterval(ZGraphEditor& graph, ZDrawer& drawer, ZColor color, int32_t i, double x1, double x2,
                             bool selected);

  // Hit tests at a point of the graph (control coordinates); -1 or false for none.
  int32_t IntervalAt(double x) const;
  int32_t LimitAt(const ZGraphEditor& graph, int32_t x) const;
  bool OnValue(const ZGraphEditor& graph, int32_t i, int32_t y) const;
  bool OnSecondValue(const ZGraphEditor& graph, int32_t i, int32_t x, int32_t y) const;
  bool OnCentre(const ZGraphEditor& graph, int32_t i, int32_t x, int32_t y) const;
  int32_t ContentAt(int32_t i, int32_t x, int32_t y) const;
  // After limit k changed, pushes its neighbours so that they stay ordered with gaps of
  // 0.00001, the push stopping at 0 and 1.
  void KeepLimitsOrdered(int32_t k);
  int32_t GetSelection() const { return *selection; }
  void SetSelection(int32_t i) {
    *selection = i;
    selectionChanged = true;
  }
  // The open text dialog (null when none).
  ZEditDialog* GetTextDialog() const { return textDialog_.get(); }
  // Deletes the text dialog (the GUI must still run).
  void CloseTextDialog();

  int32_t ownSelection = -1;
  int32_t* selection = &ownSelection;
  bool selectionChanged = true;
  double referenceLevel = 0.0;
  int32_t draggedLimit = -1;
  int32_t draggedValue = -1;
  int32_t draggedSecond = -1;
  int32_t movedInterval = -1;
  double moveOffsets[2] = {0, 0};
  ZPoint pressPosition;
  ZValueBase* textTarget = nullptr;
  int32_t textTargetKind = 0;
  int32_t textTargetIndex = 0;
  std::vector<ZValueBase*> limits;
  std::vector<Interval> intervals;
  ZEventT<ZIntervalEvent> limitChanged;
  ZEventT<ZIntervalEvent> valueChanged;
  ZEventT<ZIntervalEvent> secondChanged;
  ZEventT<ZIntervalEvent> valueDoubleClick;
  ZEventT<ZIntervalEvent> secondDoubleClick;
  ZEventT<ZIntervalEvent> selectionEvent;
  ZEventT<ZIntervalEvent> rightClick;
  ZEventT<ZIntervalEvent> contentClick;
  bool selectable = true;
  bool clickDeselects = false;

private:
  double LimitPixel(int32_t k) const;
  double LeftPixel(const ZGraphEditor& graph, int32_t i) const;
  double RightPixel(const ZGraphEditor& graph, int32_t i) const;
  bool AnyDrag() const { return draggedLimit >= 0 || draggedValue >= 0 || draggedSecond >= 0 || movedInterval >= 0; }
  void Fire(ZEventT<ZIntervalEvent>& event, int32_t index);
  void SetLimit(int32_t k, double v);
  void OpenTextDialog(ZGraphEditor& graph);
  void OnTextTyped(const ZEditDialogEvent& event);
  bool Move(ZGraphEditor& graph, ZInputEvent& event, ZPoint p);
  void PaintHint(ZGraphEditor& graph, ZColor color);

  std::unique_ptr<ZEditDialog> textDialog_;
  ZGraphEditor* textGraph_ = nullptr;
};
