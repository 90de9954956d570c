// ZStepBarItem.h
//
// A graph item that shows an array of step values as one bar per step and lets the user
// draw them: the left button sets every step it passes to the value under the pointer
// (quantised to a number of levels), Ctrl drags one step in fine steps with the pointer
// held in place, and the right button resets a step (Ctrl, or the GUI's reset
// preference) or opens the "Default value" / "Help" menu. With a generator and a
// selected shape, every drawn step also takes that step shape.
//
//   double steps[32] = {};
//   int32_t count = 8;
//   ZStepBarItem bars;
//   bars.values = steps;
//   bars.count = &count;
//   bars.barFlags = ZStepBarItem::kStepsAlongX | ZStepBarItem::kSolidBars;
//   graph.AddGraph(bars);
//
// GUI thread only; no locks. The arrays belong to the caller and outlive the item.
#pragma once

#include "library/gui/ZGraphItem.h"
#include "library/gui/graphics/ZPoint.h"
#include "library/gui/graphics/ZRect.h"

class ZMenu;
class ZSignalGenerator;

// The change event's payload: {queue, the item, 0, the step index}.
struct ZStepBarEvent {
  ZEventQueue* queue;
  ZGraphItem* item;
  intptr_t unused;
  int32_t index;
};

class ZStepBarItem : public ZRangedGraphItem {
public:
  // Bar flags.
  enum : uint8_t {
    kStepsAlongX = 0x01,  // else steps run down from the top and values to the right
    kSolidBars = 0x02,
  };
  // The generator's panel events that step editors fire ({0, generator}); after the ones
  // the signal-generator editor uses (1 to 9).
  static constexpr int32_t kStepValueEvent = 10;
  static constexpr int32_t kStepShapeEvent = 11;
  static constexpr int32_t kEditorChangeEvent = 12;
  static constexpr int32_t kPointers = 16;

  ZStepBarItem();
  ~ZStepBarItem() override;

  void Paint(ZGraphEditor& graph, ZDrawer& drawer) override;
  bool ProcessEvent(ZGraphEditor& graph, ZInputEvent& event) override;
  // While the mouse holds a button on the item: 13 (none) with Ctrl, else 6 (pen); 0
  // otherwise.
  int32_t GetCursor(ZGraphEditor& graph, int32_t x, int32_t y, ZStyleCursor*& cursor) override;

  // Sets the step to the default (and the selected shape), fires the change event and
  // repaints.
  virtual void ResetStep(ZGraphEditor& graph, int32_t index);

  // The step under a point of the graph (control coordinates), -1 for none.
  int32_t StepAt(int32_t x, int32_t y) const;
  // The value under the point, limited to the range and quantised.
  double ValueAt(int32_t x, int32_t y) const;
  double Quantize(double v) const;
  // Steps in use (0 without a count).
  virtual int32_t GetCount() const { return count ? *count : 0; }
  virtual double GetValue(int32_t i) const { return values[i]; }

  // What the right button does without the menu: false (the menu) until set.
  static bool resetPreference;

  double* values = nullptr;
  int32_t* count = nullptr;
  ZSignalGenerator* generator = nullptr;
  void* owner = nullptr;
  int32_t selectedShape = -1;
  double minimum = -1.0;
  double maximum = 1.0;
  double defaultValue = 0.0;
  int32_t quantization = 1;
  int32_t barColorIndex = 1;
  uint8_t barOpacity = 220;
  uint8_t barFlags = 0;
  ZEventT<ZStepBarEvent> changeEvent;

protected:
  struct PointerState {
    bool left = false;
    bool right = false;
    int32_t fineStep = -1;
  };
  // Stores a new value (single precision) of step i.
  virtual void StoreValue(int32_t i, double v) { values[i] = double(float(v)); }
  // Gives step i the selected shape (with a generator) and fires the generator's event.
  void ApplyShape(int32_t i);
  // Stores v into step i, fires the change event and repaints.
  void SetStep(ZGraphEditor& graph, int32_t i, double v);
  // Shows the reset menu; its modal result (1 when a row was chosen).
  virtual int32_t RunMenu(ZMenu& menu);
  // Pixels per step along the step axis, and the pixel span of step i.
  double StepPixels() const;
  void StepSpan(int32_t i, int32_t& a, int32_t& b) const;
  // The pixel of a value on the value axis, limited to the plot.
  int32_t ValuePixel(const ZGraphEditor& graph, double v) const;
  // The bar rectangle of step i (corners ordered), gaps applied.
  ZRect BarRect(const ZGraphEditor& graph, int32_t i, double v) const;
  // The plot inside its border intersected with the drawer's clip; empty when nothing
  // shows.
  static ZRect PlotClip(const ZGraphEditor& graph, ZDrawer& drawer);
  void PaintBars(ZGraphEditor& graph, ZDrawer& drawer);

private:
  bool RightPress(ZGraphEditor& graph, int32_t x, int32_t y, uint8_t keys);
  bool Move(ZGraphEditor& graph, PointerState& s, int32_t x, int32_t y, uint8_t keys, bool touch);

  PointerState pointers_[kPointers];
  ZPoint reference_;
};
