// ZMeterDisplay.h
//
// The display window of a modulator's meter set: the set asks it whether it is shown (its
// per-block update only feeds a display that shows), a meter that offers a view of its
// own gets its view control here, added to the display's last layout, and the set's time
// graphs are drawn by the display's graph editor, which shares that layout. The set's mode
// picks what shows: 0 the meter views, any other the graph editor. Bound to a set, the
// display is also the set's first view: the set's repaint (from the audio thread) only
// marks the graphs, and the GUI tick repaints them, so neither side waits for the other.
// Whether the display shows is likewise kept by the GUI thread (each tick, binding and
// mode change) and only read by the set's update.
//
//   auto* display = new ZMeterDisplay(section, "Meters");
//   new ZLinearLayout(display, ZLinearLayout::kColumn);   // where views and graphs go
//   display->Bind(meters);                // the set's window and first view
//   meters.AddMeter(new ScopeMeter);      // a ZMeterItem and a ZMeterViewSource
//   meters.AddTimeGraph(new ZTimeGraphItem);
//   display->SetMode(1);                  // the time graphs
//
// GUI thread, but Repaint from any. A bound display leaves its set when it goes and
// forgets a set that goes first; an unbound one must be taken off the set
// (SetWindow(nullptr)) before it goes.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/modulation/ZMeters.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ZGraphEditor;
struct ZTimerTick;

// A meter item that shows itself in a control of its own.
class ZMeterViewSource {
public:
  virtual ~ZMeterViewSource() = default;
  // A new control under `parent` (owned by it), or null for none.
  virtual ZControl* CreateViewControl(ZControl* parent) = 0;
};

class ZMeterDisplay : public ZControl, public ZMeterWindow, public ZMeterView {
public:
  ZMeterDisplay(ZControl* parent, const ZString& id);
  ~ZMeterDisplay() override;

  // The set's window and first view from now on (its mode shown); the time graphs it
  // already has join the graph editor.
  void Bind(ZMeters& meters);
  ZMeters* GetMeters() const { return meters_; }

  // Shown: the control and every parent visible at the last tick, binding or mode change
  // (any thread).
  bool IsShown() const override { return shown_.load(std::memory_order_acquire); }
  // A meter offering a view that is a ZMeterViewSource: its control, in the last layout
  // (a child in no layout when the display has none).
  void AddMeterView(ZMeterItem& meter) override;
  // A ZTimeGraphItem joins the graph editor (made with the first, in the last layout).
  void AddTimeGraphView(ZMeterItem& graph) override;
  // The bound set is going (its graphs leave the editor as they are deleted).
  void OnMetersDestroyed(ZMeters& meters) override {
    if (&meters == meters_) meters_ = nullptr;
  }
  // Any thread: the graphs have new values; the next tick (RefreshGraphs) repaints them.
  void Repaint() override { repaintPending_.store(true, std::memory_order_release); }
  // The tick's work: the set's mode shown (a load may change it), whether the display
  // shows, and the marked repaint of the graph editor while the graphs show. GUI thread.
  void RefreshGraphs();

  // 0: the meter views, else the time graphs; a bound set's mode follows.
  void SetMode(uint8_t mode);
  uint8_t GetMode() const { return mode_; }
  // Null until the first time graph.
  ZGraphEditor* GetGraphEditor() const { return graphs_; }

private:
  void OnTick(const ZTimerTick& tick);
  void ShowMode();
  void AddToLastLayout(ZControl* control);

  ZMeters* meters_ = nullptr;
  ZGraphEditor* graphs_ = nullptr;
  std::vector<ZControl*> meterViews_;
  uint8_t mode_ = 0;
  std::atomic<bool> repaintPending_{false};
  std::atomic<bool> shown_{false};
};
