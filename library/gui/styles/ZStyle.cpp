#include "library/gui/styles/ZStyle.h"

#include "library/gui/controls/ZControl.h"

#include <cmath>

ZStyle::~ZStyle() = default;

ZStyle* ZStyle::GetWindowStyle(ZControl*) { return this; }

ZFont* ZStyle::GetFont(int32_t, ZControl*, uint8_t) { return nullptr; }

ZColor ZStyle::GetColor(int32_t, ZControl*, uint8_t) { return ZColor(0, 0, 0, 255); }

int32_t ZStyle::PreviewEvent(ZControl*, ZInputEvent&) { return 0; }

void ZStyle::AttachControl(ZControl*) {}

void ZStyle::ReleaseControl(ZControl*) {}

void ZStyle::ControlHidden(ZControl*) {}

void ZStyle::PrepareForPaint(ZControl*) {}

bool ZStyle::PaintBackground(ZControl*, ZControlDrawer&) { return true; }

namespace {

int32_t Scale(double zoom, int32_t value) {
  if (std::fabs(zoom - 1.0) <= 0.01) return value;
  double scaled = std::round(double(value) * zoom);
  if (scaled >= 2147483647.0) return 2147483647;
  if (scaled <= -2147483648.0) return INT32_MIN;
  return int32_t(scaled);
}

} // namespace

int32_t ZStyle::ScaleX(int32_t value) const { return Scale(zoom_, value); }

int32_t ZStyle::ScaleY(int32_t value) const { return Scale(zoom_, value); }

double ZStyle::GetScaleFactor(ZControl*) const { return zoom_; }

int32_t ZStyle::ScaleLength(ZControl*, int32_t axis, int32_t value) const {
  return axis == 0 ? ScaleX(value) : ScaleY(value);
}

ZStyleCursor* ZStyle::GetCursor(int32_t, ZControl*, uint8_t) { return nullptr; }

void ZStyle::ComputeRects(ZControl*, ZPoint size, ZRect& frame, ZRect& client) {
  frame = ZRect(0, 0, size.x - 1, size.y - 1);
  client = frame;
}

bool ZStyle::IsCaptionArea(ZControl*, ZPoint) { return false; }

ZPoint ZStyle::GetCollapsedSize(ZControl* control) { return control ? control->size : ZPoint(); }

ZPoint ZStyle::GetLayoutBorder(ZControl*) { return ZPoint(); }

ZPoint ZStyle::GetMinimalClientSize(ZControl*) { return ZPoint(); }

ZPoint ZStyle::ClientToFullSize(ZControl*, ZPoint client) { return client; }

void ZStyle::ChildCollapsed(ZControl*) {}

int32_t ZStyle::GetMetric(int32_t) const { return 0; }

int32_t ZStyle::GetFrameThickness(ZControl*, int32_t) const { return 0; }

int32_t ZStyle::ClientToOuterSize(ZControl* control, int32_t axis, int32_t size) const {
  return size + 2 * GetFrameThickness(control, axis);
}

int32_t ZStyle::OuterToClientSize(ZControl* control, int32_t axis, int32_t size) const {
  return size - 2 * GetFrameThickness(control, axis);
}

void ZStyle::BuildCaptionBar(ZControl*) {}
