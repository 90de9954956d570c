/*
 * Requests for icons, fonts, colors and sizes go to a style, or to the inner drawer when there is
 * none. The constructors read the draw state, the style, the colorize value and the shadow alpha
 * once, so a later change to the control is not seen here; SetState replaces only the state passed
 * along with later requests.
 */
#include "library/gui/controls/ZControlDrawer.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyle.h"

ZControlDrawer::ZControlDrawer(ZDrawer* inner, ZControl* control) : ZDrawerProxy(inner), control_(control) {
  if (!control) return;
  control->GetDrawState(state_);
  style_ = control->GetStyle();
  if (style_) style_ = style_->GetWindowStyle(control->window);
  ZColor c;
  control->GetColorize(c);
  colorize = c.alpha;
  TakeTextShadow();
}

// The first constructor has already taken state, colorize and shadow from the control and its own
// style. A given style replaces that one, so the shadow must be taken again; state and colorize
// stay. A null style keeps the control's own.
ZControlDrawer::ZControlDrawer(ZDrawer* inner, ZControl* control, ZStyle* style) : ZControlDrawer(inner, control) {
  if (!style) return;
  style_ = style;
  TakeTextShadow();
}

void ZControlDrawer::TakeTextShadow() {
  const bool asks = control_ && control_->HasFlag(kFlagTextShadow);
  TextShadowAlpha = asks && style_ ? style_->GetTextShadowAlpha(control_) : 0;
}

// The style answers with the control and the draw state (metrics and scaling with
// neither); without a style, the inner drawer does.
ZAlphaMask* ZControlDrawer::GetStdIcon(int32_t index) {
  return style_ ? style_->GetStdIcon(index, control_, state_) : ZDrawerProxy::GetStdIcon(index);
}

ZBitmap* ZControlDrawer::GetStdBitmap(int32_t index) {
  return style_ ? style_->GetMessageBitmap(index, control_, state_) : ZDrawerProxy::GetStdBitmap(index);
}

ZFont* ZControlDrawer::GetStdFont(int32_t index) {
  if (!style_) return ZDrawerProxy::GetStdFont(index);
  // The index is mapped through the control first: -1 becomes the control's fontIndex, or 0
  // without a control.
  return style_->GetFont(ZControl::DrawerFontIndex(control_, index), control_, state_);
}

ZColor ZControlDrawer::GetStdColor(int32_t index) {
  if (!style_) return ZDrawerProxy::GetStdColor(index);
  ZColor c;
  return style_->GetColor(c, index, control_, state_);
}

ZColor ZControlDrawer::AdjustColor(ZColor color) {
  if (!style_) return ZDrawerProxy::AdjustColor(color);
  ZColor c;
  return style_->GetReadableColor(c, color, control_, state_);
}

int32_t ZControlDrawer::GetStdMetric(int32_t index) {
  return style_ ? style_->GetMetric(index) : ZDrawerProxy::GetStdMetric(index);
}

int32_t ZControlDrawer::ScaleX(int32_t length) { return style_ ? style_->ScaleX(length) : ZDrawerProxy::ScaleX(length); }

int32_t ZControlDrawer::ScaleY(int32_t length) { return style_ ? style_->ScaleY(length) : ZDrawerProxy::ScaleY(length); }

uint8_t ZControlDrawer::GetState() { return state_; }

void ZControlDrawer::SetState(uint8_t state) { state_ = state; }
