#include "library/gui/controls/ZControlDrawer.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyle.h"

#include <algorithm>

namespace {

int32_t Saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

} // namespace

ZControlDrawer::ZControlDrawer(ZDrawer* inner, ZControl* control) : inner_(inner), control_(control) {
  if (!control) return;
  control->GetDrawState(state_);
  style_ = control->GetStyle();
  if (style_) style_ = style_->GetWindowStyle(control->window);
  ZColor c;
  control->GetColorize(c);
  colorize = c.alpha;
}

void ZControlDrawer::SetOrigin(ZPoint origin, int32_t width, int32_t height) {
  origin_ = origin;
  width_ = width;
  height_ = height;
}

int32_t ZControlDrawer::X(int32_t x) const { return Saturate(int64_t(x) + origin_.x); }

int32_t ZControlDrawer::Y(int32_t y) const { return Saturate(int64_t(y) + origin_.y); }

int32_t ZControlDrawer::GetWidth() { return width_; }

int32_t ZControlDrawer::GetHeight() { return height_; }

// The style services go to the control's style, given the control and its draw state;
// without one, to the inner drawer.
ZAlphaMask* ZControlDrawer::GetStdIcon(int32_t index) {
  if (style_ && control_) return style_->GetStdIcon(index, control_, state_);
  return inner_ ? inner_->GetStdIcon(index) : nullptr;
}

ZBitmap* ZControlDrawer::GetStdBitmap(int32_t index) {
  if (style_ && control_) return style_->GetMessageBitmap(index, control_, state_);
  return inner_ ? inner_->GetStdBitmap(index) : nullptr;
}

ZFont* ZControlDrawer::GetStdFont(int32_t index) {
  if (style_ && control_) return style_->GetFont(index < 0 ? control_->fontIndex : index, control_, state_);
  return inner_ ? inner_->GetStdFont(index) : nullptr;
}

ZColor ZControlDrawer::GetStdColor(int32_t index) {
  if (style_ && control_) return style_->GetColor(index, control_, state_);
  return inner_ ? inner_->GetStdColor(index) : ZColor(255, 255, 255);
}

ZColor ZControlDrawer::AdjustColor(ZColor color) { return inner_ ? inner_->AdjustColor(color) : color; }

int32_t ZControlDrawer::GetStdMetric(int32_t index) {
  if (style_ && control_) return style_->GetMetric(index);
  return inner_ ? inner_->GetStdMetric(index) : 0;
}

int32_t ZControlDrawer::ScaleX(int32_t length) { return style_ ? style_->ScaleX(length) : length; }

int32_t ZControlDrawer::ScaleY(int32_t length) { return style_ ? style_->ScaleY(length) : length; }

uint8_t ZControlDrawer::GetState() { return state_; }

void ZControlDrawer::SetState(uint8_t state) { state_ = state; }

ZRect ZControlDrawer::GetClipRect() {
  if (!inner_) return ZRect();
  ZRect r = inner_->GetClipRect();
  if (r.IsEmpty()) return r;
  return ZRect(Saturate(int64_t(r.left) - origin_.x), Saturate(int64_t(r.top) - origin_.y),
               Saturate(int64_t(r.right) - origin_.x), Saturate(int64_t(r.bottom) - origin_.y));
}

void ZControlDrawer::SetClipRect(const ZRect& rect) {
  if (inner_) inner_->SetClipRect(ZRect(X(rect.left), Y(rect.top), X(rect.right), Y(rect.bottom)));
}

void ZControlDrawer::PatBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* source, int32_t sl, int32_t st,
                            int32_t sr, int32_t sb, uint8_t opacity, int32_t op) {
  if (inner_) inner_->PatBlt(X(l), Y(t), X(r), Y(b), source, sl, st, sr, sb, opacity, op);
}

void ZControlDrawer::BitBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* source, int32_t sx, int32_t sy,
                            uint8_t opacity, int32_t op) {
  if (inner_) inner_->BitBlt(X(l), Y(t), X(r), Y(b), source, sx, sy, opacity, op);
}

void ZControlDrawer::AlphaMask(int32_t l, int32_t t, int32_t r, int32_t b, ZAlphaMask* mask, int32_t mx, int32_t my,
                               ZColor color, int32_t op) {
  if (inner_) inner_->AlphaMask(X(l), Y(t), X(r), Y(b), mask, mx, my, color, op);
}

void ZControlDrawer::StretchBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* source, int32_t sl, int32_t st,
                                int32_t sr, int32_t sb, uint8_t opacity, int32_t op) {
  if (inner_) inner_->StretchBlt(X(l), Y(t), X(r), Y(b), source, sl, st, sr, sb, opacity, op);
}

void ZControlDrawer::StretchBlt(double l, double t, double r, double b, ZBitmap* source, int32_t sl, int32_t st,
                                int32_t sr, int32_t sb, uint8_t opacity, int32_t op) {
  if (inner_)
    inner_->StretchBlt(l + origin_.x, t + origin_.y, r + origin_.x, b + origin_.y, source, sl, st, sr, sb, opacity, op);
}

void ZControlDrawer::AlphaMask(ZRect rect, ZAlphaMask* mask, ZPoint origin, ZColor color, int32_t op) {
  if (inner_) inner_->AlphaMask(ZRect(X(rect.left), Y(rect.top), X(rect.right), Y(rect.bottom)), mask, origin, color, op);
}

void ZControlDrawer::BitBlt(ZRect rect, ZBitmap* source, ZPoint origin, uint8_t opacity, int32_t op) {
  if (inner_) inner_->BitBlt(ZRect(X(rect.left), Y(rect.top), X(rect.right), Y(rect.bottom)), source, origin, opacity, op);
}

void ZControlDrawer::StretchBltH(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* source, int32_t sl, int32_t st,
                                 int32_t sr, int32_t sb, uint8_t opacity, int32_t op) {
  if (inner_) inner_->StretchBltH(X(l), Y(t), X(r), Y(b), source, sl, st, sr, sb, opacity, op);
}

void ZControlDrawer::StretchBltV(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* source, int32_t sl, int32_t st,
                                 int32_t sr, int32_t sb, uint8_t opacity, int32_t op) {
  if (inner_) inner_->StretchBltV(X(l), Y(t), X(r), Y(b), source, sl, st, sr, sb, opacity, op);
}

void ZControlDrawer::RotatedBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* source, int32_t sl, int32_t st,
                                int32_t sr, int32_t sb, float angle, uint8_t opacity, int32_t op) {
  if (inner_) inner_->RotatedBlt(X(l), Y(t), X(r), Y(b), source, sl, st, sr, sb, angle, opacity, op);
}

void ZControlDrawer::StretchBltArc(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* source, int32_t sl,
                                   int32_t st, int32_t sr, int32_t sb, double a1, double a2, uint8_t opacity,
                                   int32_t op) {
  if (inner_) inner_->StretchBltArc(X(l), Y(t), X(r), Y(b), source, sl, st, sr, sb, a1, a2, opacity, op);
}

void ZControlDrawer::DrawAlignedText(ZFont* font, int32_t l, int32_t t, int32_t r, int32_t b, const ZString* text,
                                     uint8_t flags, ZColor color, int32_t op) {
  if (inner_) inner_->DrawAlignedText(font, X(l), Y(t), X(r), Y(b), text, flags, color, op);
}

void ZControlDrawer::LineTo(ZPoint point, const ZPen& pen) {
  if (inner_) inner_->LineTo(Moved(point), pen);
}

void ZControlDrawer::Line(ZPoint from, ZPoint to, const ZPen& pen) {
  if (inner_) inner_->Line(Moved(from), Moved(to), pen);
}

void ZControlDrawer::LineToF(ZPointF point, const ZPen& pen) {
  if (inner_) inner_->LineToF(ZPointF{point.x + origin_.x, point.y + origin_.y}, pen);
}

void ZControlDrawer::Line(ZPointF from, ZPointF to, const ZPen& pen) {
  if (inner_)
    inner_->Line(ZPointF{from.x + origin_.x, from.y + origin_.y}, ZPointF{to.x + origin_.x, to.y + origin_.y}, pen);
}

void ZControlDrawer::EndLine() {
  if (inner_) inner_->EndLine();
}

void ZControlDrawer::Rectangle(int32_t l, int32_t t, int32_t r, int32_t b, ZColor color, int32_t op) {
  if (inner_) inner_->Rectangle(X(l), Y(t), X(r), Y(b), color, op);
}

void ZControlDrawer::FillRectangle(int32_t l, int32_t t, int32_t r, int32_t b, ZColor color, int32_t op) {
  if (inner_) inner_->FillRectangle(X(l), Y(t), X(r), Y(b), color, op);
}

void ZControlDrawer::FillRectangleGradient(int32_t l, int32_t t, int32_t r, int32_t b, ZColor from, ZColor to,
                                           int32_t direction, int32_t op) {
  if (inner_) inner_->FillRectangleGradient(X(l), Y(t), X(r), Y(b), from, to, direction, op);
}

void ZControlDrawer::RoundRectangle(int32_t l, int32_t t, int32_t r, int32_t b, int32_t corner, ZColor color,
                                    int32_t op) {
  if (inner_) inner_->RoundRectangle(X(l), Y(t), X(r), Y(b), corner, color, op);
}

void ZControlDrawer::FillRoundRectangle(int32_t l, int32_t t, int32_t r, int32_t b, int32_t corner, ZColor color,
                                        int32_t op) {
  if (inner_) inner_->FillRoundRectangle(X(l), Y(t), X(r), Y(b), corner, color, op);
}

void ZControlDrawer::Circle(int32_t cx, int32_t cy, int32_t radius, ZColor color, int32_t op) {
  if (inner_) inner_->Circle(X(cx), Y(cy), radius, color, op);
}

void ZControlDrawer::FillCircle(int32_t cx, int32_t cy, int32_t radius, ZColor color, int32_t op) {
  if (inner_) inner_->FillCircle(X(cx), Y(cy), radius, color, op);
}

void ZControlDrawer::FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, ZColor color,
                                  int32_t op) {
  if (inner_) inner_->FillTriangle(X(x1), Y(y1), X(x2), Y(y2), X(x3), Y(y3), color, op);
}

void ZControlDrawer::PolyLine(const ZPointList& points, const ZPen& pen, ZPoint offset) {
  if (inner_) inner_->PolyLine(points, pen, Moved(offset));
}

void ZControlDrawer::PolyLineF(const ZPointListF& points, const ZPen& pen, ZPoint offset) {
  if (inner_) inner_->PolyLineF(points, pen, Moved(offset));
}

void ZControlDrawer::FillPolygon(const ZPointList& points, ZColor color, int32_t op, ZPoint offset) {
  if (inner_) inner_->FillPolygon(points, color, op, Moved(offset));
}

void ZControlDrawer::FillPolygon(const ZPointListF& points, ZColor color, int32_t op, ZPoint offset) {
  if (inner_) inner_->FillPolygon(points, color, op, Moved(offset));
}

void ZControlDrawer::PaintHorizontalPolyLine(const ZPointListF& points, const ZPen& pen, ZPoint offset) {
  if (inner_) inner_->PaintHorizontalPolyLine(points, pen, Moved(offset));
}

void ZControlDrawer::PaintHorizontalGraph(ZPointListF& points, int32_t baseline, ZGraphColors* colors, int32_t op,
                                          ZPoint offset) {
  if (inner_) inner_->PaintHorizontalGraph(points, baseline, colors, op, Moved(offset));
}

void ZControlDrawer::PaintHorizontalIntervalGraph(ZPointListF& upper, const ZPointListF& lower, ZColor color, int32_t op,
                                                  ZPoint offset) {
  if (inner_) inner_->PaintHorizontalIntervalGraph(upper, lower, color, op, Moved(offset));
}

void ZControlDrawer::SetPixel(ZPoint point, ZColor color) {
  if (inner_) inner_->SetPixel(Moved(point), color);
}
