/*
 * Draws one period of a wave table as a filled curve and turns mouse input into phase changes.
 * SetGenerator keeps the generator and points the phase into its settings, so the generator must
 * outlive its use here. A paint first copies the generator's current wave into storage_, reads it
 * back through RenderSignalShape, one value for each pixel column, and then draws fill, outline,
 * position line and text in that order. ProcessEvent writes through the phase pointer before it
 * fires the change event.
 */
#include "library/gui/editors/ZSignalShapeViewer.h"

#include "library/core/string/ZValueTexts.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/graphics/ZGraphColors.h"
#include "library/gui/styles/ZStyle.h"
#include "library/core/containers/ZTempBuffer.h"
#include "library/kernels/ZShapedLookup.h"
#include "library/kernels/ZWaveTableKernels.h"
#include "library/modulation/ZSignalGenerator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kStackValues = 1024;
// Top, centred, one line.
constexpr uint8_t kTopCentred = 0x11;

ZColor WithAlpha(ZColor c, uint32_t alpha) {
  c.alpha = uint8_t(alpha);
  return c;
}

} // namespace

double RenderSignalShape(WaveTableRef table, const ZSignalShapeDescriptor* descriptor, float* out, double start,
                         double step, double depthStart, double depthStep, int32_t count, bool alternative) {
  if (count <= 0) return start;
  if (!descriptor) {
    return alternative ? WaveTableOscillatorCubic(table, out, start, step, count)
                       : WaveTableOscillatorLinear(table, out, start, step, count);
  }
  // Scratch phases and depths: on the stack up to kStackValues, else pooled.
  alignas(32) float phaseStack[kStackValues], depthStack[kStackValues];
  ZTempBuffer pooled;
  // One block serves both arrays: 1500 values take 12000 bytes, with the depths starting right
  // after the 1500 phases.
  if (count > kStackValues) pooled.Acquire(2 * count * int32_t(sizeof(float)));
  float* phases = count > kStackValues ? pooled.As<float>() : phaseStack;
  float* depths = count > kStackValues ? phases + count : depthStack;
  const double next = FillPhaseRamp(phases, start, step, count);
  const bool ramped = std::fabs(depthStep) >= 1e-10;
  if (ramped) {
    // Computed from the index, so rounding does not build up: from -0.2 by 0.002 the depth stays 0
    // for the first 100 values.
    for (int32_t i = 0; i < count; ++i) depths[i] = float(std::clamp(depthStart + double(i) * depthStep, 0.0, 1.0));
  } else {
    // A held depth fills the first entry and leaves the rest uninitialised, so the argument chosen
    // from ramped below must match this branch.
    depths[0] = float(depthStart);
  }
  LookupShaped(table, descriptor->type, out, phases, depths, ramped ? 0 : 30, count, false);
  return next;
}

ZSignalShapeViewer::ZSignalShapeViewer(ZControl* parent, const ZString& id) : ZControl(parent, id) {
  std::memset(storage_, 0, sizeof(storage_));
}

ZSignalShapeViewer::~ZSignalShapeViewer() = default;

void ZSignalShapeViewer::SetGenerator(ZSignalGenerator* generator) {
  generator_ = generator;
  phase = generator ? &generator->Settings.Phase : nullptr;
  Invalidate();
}

ZPoint ZSignalShapeViewer::GetMinimalClientSize() const {
  const ZStyle* style = (window ? window : this)->GetStyle();
  return ZPoint(1, style ? style->ScaleY(kMinimalHeight) : kMinimalHeight);
}

void ZSignalShapeViewer::AdjustMinimalSize(ZPoint& minimal) {
  const ZPoint own = GetMinimalClientSize();
  minimal.x = std::max(minimal.x, own.x);
  minimal.y = std::max(minimal.y, own.y);
}

void ZSignalShapeViewer::Paint(ZControlDrawer& drawer) { PaintShape(drawer, clientRect); }

void ZSignalShapeViewer::PaintShape(ZDrawer& drawer, const ZRect& client) {
  const int32_t left = client.left, top = client.top, right = client.right, bottom = client.bottom;
  if (right < left || bottom < top) return;
  const ZColor c = drawer.GetStdColor(1);
  const uint32_t a = c.alpha;
  // With a at 255 this gives 200; the centre line gets 80, the fill 100 and the highlight 201 *
  // 100 / 256 = 78.
  const uint32_t curveAlpha = (a + 1) * 200 / 256;
  const ZColor centre = WithAlpha(c, ((a + 1) * 5 / 16) & 0x7F);
  const ZColor curve = WithAlpha(c, curveAlpha);
  const ZColor fill = WithAlpha(c, ((a + 1) * 100 / 256) & 0x7F);
  const ZColor highlight = WithAlpha(c, (curveAlpha + 1) * 100 / 256);

  const int32_t middle = (top + bottom) / 2;
  drawer.Line(ZPoint(left + 5, middle), ZPoint(right - 5, middle), ZPen(centre, 1));

  if (generator_) {
    // The offset of one makes index -1 valid for the leading guard. The guards come after the
    // preview because they wrap the samples just written.
    float* t = storage_ + 1;
    generator_->RenderPreview(t);
    WriteWrappedGuards(t);
  }

  // Guarantees at least one column, a half height of at least 1 and a divisor above zero for step.
  if (right - left - 1 >= 9 && bottom - top - 1 >= 10) {
    // A client from 0 to 409 gives 400 columns, 5 to 404, and a step of 1/400, so the last column
    // shows phase 399/400 and the start is not repeated.
    const int32_t n = (right - 5) - (left + 5) + 1;
    const double step = 1.0 / double(right - left - 9);
    // Grown to the next power of two, shrunk to exactly what is needed.
    const int32_t target = n <= 32 ? n : int32_t(std::bit_ceil(uint32_t(n)));
    if (n < points_.Count()) {
      points_.SetCount(n);
      points_.SetCapacity(target);
    } else if (points_.Capacity() < target) {
      points_.SetCapacity(target);
    }
    points_.SetCount(n);
    float stackValues[kStackValues];
    std::vector<float> heapValues;
    float* values = stackValues;
    if (n > kStackValues) {
      heapValues.resize(size_t(n));
      values = heapValues.data();
    }
    RenderSignalShape(table_, shapeDescriptor, values, 0.0, step, depth, 0.0, n, false);
    const int32_t half = (bottom - top - 1 - 8) / 2;
    // For rows 0 to 99, half is 45 and the centre row 49, so a value of 1 lands on row 4 and -1 on
    // row 94.
    const int32_t centreY = bottom - 5 - half;
    for (int32_t i = 0; i < n; ++i) points_[i] = ZPointF{double(left + 5 + i), double(centreY) - double(values[i]) * half};
    ZGraphColors2 colors(curve, fill);
    drawer.PaintHorizontalGraph(points_, middle, &colors, 1, ZPoint());
    points_.SetCount(n); // the fill extends the list
    drawer.PaintHorizontalPolyLine(points_, ZPen(curve, drawer.ScaleX(3)), ZPoint());
  }

  if (generator_ && ZSignalGenerator::ShowHighlightPosition.load(std::memory_order_relaxed)) {
    double p = generator_->Position;
    if (p >= 0.0) {
      // Exactly 1.0 is not wrapped and stays at the right end; 2.25 becomes 0.25, which is column
      // 105 of a client from 0 to 409.
      if (p > 1.0) p -= std::floor(p);
      const int32_t x = left + 5 + int32_t(std::rint(double(right - left - 9) * p));
      drawer.VerticalLine(x, top + 1, bottom - 1, highlight, 1);
    }
  }

  if (generator_ && generator_->Settings.Depth > 1e-8) {
    ZString text("Custom sample depth: ");
    text.Append(FormatPercent(generator_->Settings.Depth));
    drawer.AlignedTextOut(drawer.GetStdFont(0), left + 1, top + 1, right - 1, bottom - 1, &text, kTopCentred,
                          drawer.GetStdColor(2), 1);
  }
}

int32_t ZSignalShapeViewer::ProcessEvent(ZInputEvent& event) {
  namespace K = ZInputEventKind;
  const int32_t px = event.x - windowPos.x, py = event.y - windowPos.y;
  switch (event.kind) {
  case K::MouseLeftDown:
    // Cleared first, so a press without a phase cannot leave an earlier drag active.
    dragging_ = false;
    if (!phase) break;
    dragging_ = true;
    reference_ = ZPoint(px, py);
    return 1;
  case K::MouseLeftUp:
    if (!phase) break;
    dragging_ = false;
    return 1;
  case K::MouseLeftDoubleClick:
    if (!phase) break;
    *phase = 0.0;
    ExecuteOnChange();
    return 1;
  case K::MouseMove: {
    if (!dragging_ || !phase) break;
    const double width = double(clientRect.right - clientRect.left + 1);
    *phase = std::clamp(*phase + double(px - reference_.x) / width, -1.0, 1.0);
    ExecuteOnChange();
    // Vertical movement does not alter the phase but still sends the pointer back. A move reported
    // at the reference point itself adds 0 and moves the pointer no further.
    if (px != reference_.x || py != reference_.y)
      reference_ = SetMousePosition(reference_.x, reference_.y, ZPoint(px, py), event.touchPointer > 0);
    return 1;
  }
  case K::MouseWheel: {
    if ((event.keyState & (KeyStateCtrl | KeyStateAlt | KeyStateShift)) != 0 || !phase) break;
    const int32_t delta = event.wheelDelta;
    // Whole notches count by 120 with the remainder dropped (240 gives 2, 180 gives 1); a smaller
    // nonzero delta still counts as one step in its direction.
    const int32_t steps = std::abs(delta) > 119 ? delta / 120 : (delta > 0) - (delta < 0);
    *phase = std::clamp(*phase + steps * 0.01, -1.0, 1.0);
    ExecuteOnChange();
    return 1;
  }
  default: break;
  }
  return ZControl::ProcessEvent(event);
}

int32_t ZSignalShapeViewer::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) {
  if (dragging_) return kCursorHollow;
  if (phase) return kCursorArrowLeftRight;
  return ZControl::GetCursorAt(x, y, cursor);
}
