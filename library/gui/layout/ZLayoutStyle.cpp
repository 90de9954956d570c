/*
 * Finds a control's window style through Of and forwards scaling, frame and metric questions to
 * it. When Of yields null, lengths come back unchanged and Metric gives 0, so callers need no test
 * of their own.
 */
#include "library/gui/layout/ZLayoutStyle.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyle.h"

// Null for a null control and for one whose GetStyle yields none.
ZStyle* ZLayoutStyle::Of(const ZControl* control) {
  ZStyle* style = control ? control->GetStyle() : nullptr;
  return style ? style->GetWindowStyle(control->window) : nullptr;
}

int32_t ZLayoutStyle::ScaleX(const ZControl* control, int32_t value) {
  ZStyle* s = Of(control);
  return s ? s->ScaleX(value) : value;
}

int32_t ZLayoutStyle::ScaleY(const ZControl* control, int32_t value) {
  ZStyle* s = Of(control);
  return s ? s->ScaleY(value) : value;
}

int32_t ZLayoutStyle::OuterToClient(const ZControl* control, int32_t axis, int32_t size) {
  ZStyle* s = Of(control);
  // The cast is needed because ZStyle takes the control as non-const.
  return s ? s->OuterToClientSize(const_cast<ZControl*>(control), axis, size) : size;
}

int32_t ZLayoutStyle::ClientToOuter(const ZControl* control, int32_t axis, int32_t size) {
  ZStyle* s = Of(control);
  return s ? s->ClientToOuterSize(const_cast<ZControl*>(control), axis, size) : size;
}

int32_t ZLayoutStyle::Metric(const ZControl* control, int32_t index) {
  ZStyle* s = Of(control);
  return s ? s->GetMetric(index) : 0;
}
