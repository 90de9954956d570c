// ZSignalShapeViewer.h
//
// The signal generator editor's view of one period of the generator's wave: a filled
// curve over a centre line, the running position the audio side reports as a vertical
// line, and the custom sample's depth as text. While it has a phase to edit, a horizontal
// drag over the full client width moves the phase by 1 (the pointer is held at the press
// point, so the drag never ends at a screen edge), a wheel notch by 0.01 and a double
// click sets it to 0; each change fires the control's change event.
//
//   ZSignalShapeViewer* viewer = new ZSignalShapeViewer(page, ZString("Viewer"));
//   viewer->SetGenerator(&generator);        // edits generator.Settings.Phase
//   viewer->changeEvent.Subscribe(&editor, &Editor::ApplyChange);
//
// GUI thread. The position is written by the audio side and read without a lock: a
// stale value only misplaces one line for one paint.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/graphics/ZPointList.h"
#include "library/kernels/ZWaveTable.h"

#include <cstdint>

class ZDrawer;
class ZSignalGenerator;

// What a modulator's shape block hands the renderer: its shape type (0 .. 29).
struct ZSignalShapeDescriptor {
  int32_t type = 0;
};

// Renders `count` values of the table from `start` by `step` periods and returns the phase
// after the last value. Without a descriptor: the table read of the oscillator kernel (the
// cubic one with `alternative`). With one: the phases from the phase-ramp kernel, then the
// descriptor's shape kernel (linear reads) at the depths from `depthStart` by `depthStep`,
// each clamped to 0 .. 1 (one unclamped depth when the step is below 1e-10 in magnitude).
double RenderSignalShape(WaveTableRef table, const ZSignalShapeDescriptor* descriptor, float* out, double start,
                         double step, double depthStart, double depthStep, int32_t count, bool alternative);

class ZSignalShapeViewer : public ZControl {
public:
  static constexpr int32_t kMinimalHeight = 92;
  static constexpr int32_t kCursorArrowLeftRight = 12;
  static constexpr int32_t kCursorHollow = 13;

  ZSignalShapeViewer(ZControl* parent, const ZString& id);
  ~ZSignalShapeViewer() override;

  // The generator shown; its edited phase becomes the phase edited (null: none).
  void SetGenerator(ZSignalGenerator* generator);
  ZSignalGenerator* GetGenerator() const { return generator_; }

  // Width 1, the height 92 pixels at the window's vertical style scale.
  ZPoint GetMinimalClientSize() const;
  void AdjustMinimalSize(ZPoint& minimal) override;
  void Paint(ZControlDrawer& drawer) override;
  // The painting in the client rectangle given (control coordinates).
  void PaintShape(ZDrawer& drawer, const ZRect& client);
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;

  bool IsDragging() const { return dragging_; }
  const ZPointListF& GetPoints() const { return points_; }

  // The phase edited (-1 .. 1), null when it is not editable.
  double* phase = nullptr;
  // Null here: a descriptor selects the descriptor form of RenderSignalShape.
  const ZSignalShapeDescriptor* shapeDescriptor = nullptr;
  double depth = 0.0;

private:
  // The wave copy the table reads: T[-1] .. T[8193].
  float storage_[kWaveTablePoints + 3];
  const float* table_ = storage_ + 1;
  ZSignalGenerator* generator_ = nullptr;
  ZPoint reference_;
  bool dragging_ = false;
  ZPointListF points_;
};
