/*
 * Passes drawing calls on to an inner drawer, shifting target positions by an offset so that
 * callers can draw as if their own area began at the origin. Values that are not target positions,
 * such as source coordinates, radii, corner sizes and angles, go through unchanged. Clip
 * rectangles are converted both ways: the offset is added when one is set and subtracted when one
 * is read. Without an inner drawer, drawing does nothing and queries return a neutral default or
 * the stored size.
 */
#include "library/gui/controls/ZDrawerProxy.h"

#include <algorithm>

namespace {

// Callers form the sum in 64 bits and clamp it here. INT32_MAX moved by 10 stays INT32_MAX, where
// 32-bit arithmetic would overflow and could throw the shape to the opposite side.
int32_t Saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

} // namespace

// Replaces the previous values instead of adding to them, so nested shifts have to be summed by
// the caller. A width or height of 0 means that the size is derived from the inner drawer.
void ZDrawerProxy::SetOffsets(ZPoint offset, int32_t width, int32_t height) {
  offset_ = offset;
  width_ = width;
  height_ = height;
}

int32_t ZDrawerProxy::X(int32_t x) const { return Saturate(int64_t(x) + offset_.x); }

int32_t ZDrawerProxy::Y(int32_t y) const { return Saturate(int64_t(y) + offset_.y); }

int32_t ZDrawerProxy::GetWidth() {
  // A stored width wins over the inner one. Otherwise the width is what remains to the right of
  // the offset: an inner width of 300 with an offset of 40 gives 260.
  if (width_ != 0 || !inner_) return width_;
  return Saturate(int64_t(inner_->GetWidth()) - offset_.x);
}

int32_t ZDrawerProxy::GetHeight() {
  if (height_ != 0 || !inner_) return height_;
  return Saturate(int64_t(inner_->GetHeight()) - offset_.y);
}

// Null when there is no inner drawer, so callers have to be ready for a missing icon; the bitmap
// and font queries follow the same rule.
ZAlphaMask* ZDrawerProxy::GetStdIcon(int32_t index) { return inner_ ? inner_->GetStdIcon(index) : nullptr; }

ZBitmap* ZDrawerProxy::GetStdBitmap(int32_t index) { return inner_ ? inner_->GetStdBitmap(index) : nullptr; }

ZFont* ZDrawerProxy::GetStdFont(int32_t index) { return inner_ ? inner_->GetStdFont(index) : nullptr; }

// White stands in when no inner drawer can supply a colour.
ZColor ZDrawerProxy::GetStdColor(int32_t index) { return inner_ ? inner_->GetStdColor(index) : ZColor(255, 255, 255); }

ZColor ZDrawerProxy::AdjustColor(ZColor color) { return inner_ ? inner_->AdjustColor(color) : color; }

int32_t ZDrawerProxy::GetStdMetric(int32_t index) { return inner_ ? inner_->GetStdMetric(index) : 0; }

// A length, not a position, so the offset plays no part. Without an inner drawer it comes back
// unscaled.
int32_t ZDrawerProxy::ScaleX(int32_t length) { return inner_ ? inner_->ScaleX(length) : length; }

int32_t ZDrawerProxy::ScaleY(int32_t length) { return inner_ ? inner_->ScaleY(length) : length; }

uint8_t ZDrawerProxy::GetState() { return inner_ ? inner_->GetState() : 0; }

// The state is kept in the inner drawer alone, so a change made here also affects others drawing
// through that same drawer.
void ZDrawerProxy::SetState(uint8_t state) {
  if (inner_) inner_->SetState(state);
}

ZRect ZDrawerProxy::GetClipRect() {
  if (!inner_) return ZRect();
  // Comes back in inner coordinates and is converted to the caller's: with an offset of 40, an
  // inner left edge of 50 reads as 10.
  ZRect r = inner_->GetClipRect();
  // An empty rectangle is returned as it came, so its edges are not in the caller's coordinates
  // and should not be used as positions.
  if (r.IsEmpty()) return r;
  return ZRect(Saturate(int64_t(r.left) - offset_.x), Saturate(int64_t(r.top) - offset_.y),
               Saturate(int64_t(r.right) - offset_.x), Saturate(int64_t(r.bottom) - offset_.y));
}

void ZDrawerProxy::SetClipRect(const ZRect& rect) {
  // The reverse of GetClipRect: with an offset of 40, a left edge of 10 is set as 50. A rectangle
  // that was set and then read keeps its edges unless one of them was clamped.
  if (inner_) inner_->SetClipRect(ZRect(X(rect.left), Y(rect.top), X(rect.right), Y(rect.bottom)));
}

void ZDrawerProxy::PatBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* source, int32_t sl, int32_t st,
                            int32_t sr, int32_t sb, uint8_t opacity, int32_t op) {
  // Both edges of the target move by the same amount, so its size, and with it the scale against
  // the source rectangle, stays the same unless an edge is clamped.
  if (inner_) inner_->PatBlt(X(l), Y(t), X(r), Y(b), source, sl, st, sr, sb, opacity, op);
}

void ZDrawerProxy::BitBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* source, int32_t sx, int32_t sy,
                            uint8_t opacity, int32_t op) {
  // sx and sy address pixels of the source bitmap; shifting them too would pick a different part
  // of the image.
  if (inner_) inner_->BitBlt(X(l), Y(t), X(r), Y(b), source, sx, sy, opacity, op);
}

void ZDrawerProxy::AlphaMask(int32_t l, int32_t t, int32_t r, int32_t b, ZAlphaMask* mask, int32_t mx, int32_t my,
                               ZColor color, int32_t op) {
  if (inner_) inner_->AlphaMask(X(l), Y(t), X(r), Y(b), mask, mx, my, color, op);
}

void ZDrawerProxy::StretchBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* source, int32_t sl, int32_t st,
                                int32_t sr, int32_t sb, uint8_t opacity, int32_t op) {
  if (inner_) inner_->StretchBlt(X(l), Y(t), X(r), Y(b), source, sl, st, sr, sb, opacity, op);
}

void ZDrawerProxy::StretchBlt(double l, double t, double r, double b, ZBitmap* source, int32_t sl, int32_t st,
                                int32_t sr, int32_t sb, uint8_t opacity, int32_t op) {
  if (inner_)
    inner_->StretchBlt(l + offset_.x, t + offset_.y, r + offset_.x, b + offset_.y, source, sl, st, sr, sb, opacity, op);
}

void ZDrawerProxy::AlphaMask(ZRect rect, ZAlphaMask* mask, ZPoint origin, ZColor color, int32_t op) {
  // origin lies within the mask and stays put; only the target rectangle moves.
  if (inner_) inner_->AlphaMask(ZRect(X(rect.left), Y(rect.top), X(rect.right), Y(rect.bottom)), mask, origin, color, op);
}

void ZDrawerProxy::BitBlt(ZRect rect, ZBitmap* source, ZPoint origin, uint8_t opacity, int32_t op) {
  if (inner_) inner_->BitBlt(ZRect(X(rect.left), Y(rect.top), X(rect.right), Y(rect.bottom)), source, origin, opacity, op);
}

void ZDrawerProxy::StretchBltH(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* source, int32_t sl, int32_t st,
                                 int32_t sr, int32_t sb, uint8_t opacity, int32_t op) {
  if (inner_) inner_->StretchBltH(X(l), Y(t), X(r), Y(b), source, sl, st, sr, sb, opacity, op);
}

void ZDrawerProxy::StretchBltV(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* source, int32_t sl, int32_t st,
                                 int32_t sr, int32_t sb, uint8_t opacity, int32_t op) {
  if (inner_) inner_->StretchBltV(X(l), Y(t), X(r), Y(b), source, sl, st, sr, sb, opacity, op);
}

void ZDrawerProxy::RotatedBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* source, int32_t sl, int32_t st,
                                int32_t sr, int32_t sb, float angle, uint8_t opacity, int32_t op) {
  // Shifting the whole rectangle does not alter its rotation, so the angle needs no correction.
  if (inner_) inner_->RotatedBlt(X(l), Y(t), X(r), Y(b), source, sl, st, sr, sb, angle, opacity, op);
}

void ZDrawerProxy::StretchBltArc(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* source, int32_t sl,
                                   int32_t st, int32_t sr, int32_t sb, double a1, double a2, uint8_t opacity,
                                   int32_t op) {
  if (inner_) inner_->StretchBltArc(X(l), Y(t), X(r), Y(b), source, sl, st, sr, sb, a1, a2, opacity, op);
}

void ZDrawerProxy::DrawAlignedText(ZFont* font, int32_t l, int32_t t, int32_t r, int32_t b, const ZString* text,
                                     uint8_t flags, ZColor color, int32_t op) {
  // Only the box moves. Alignment inside it is left to the inner drawer, which receives the flags
  // and the font untouched.
  if (inner_) inner_->DrawAlignedText(font, X(l), Y(t), X(r), Y(b), text, flags, color, op);
}

void ZDrawerProxy::LineTo(ZPoint point, const ZPen& pen) {
  // The proxy keeps no line state of its own; each point is shifted when it is passed on. Changing
  // the offset in the middle of a line would therefore leave its points in different coordinate
  // systems.
  if (inner_) inner_->LineTo(Moved(point), pen);
}

void ZDrawerProxy::Line(ZPoint from, ZPoint to, const ZPen& pen) {
  if (inner_) inner_->Line(Moved(from), Moved(to), pen);
}

void ZDrawerProxy::LineToF(ZPointF point, const ZPen& pen) {
  // Like the double version of StretchBlt, this adds the offset without clamping and keeps
  // fractions of a pixel.
  if (inner_) inner_->LineToF(ZPointF{point.x + offset_.x, point.y + offset_.y}, pen);
}

void ZDrawerProxy::Line(ZPointF from, ZPointF to, const ZPen& pen) {
  if (inner_)
    inner_->Line(ZPointF{from.x + offset_.x, from.y + offset_.y}, ZPointF{to.x + offset_.x, to.y + offset_.y}, pen);
}

void ZDrawerProxy::EndLine() {
  // Carries no position, but has to be forwarded so that the inner drawer learns the line is
  // complete.
  if (inner_) inner_->EndLine();
}

void ZDrawerProxy::Rectangle(int32_t l, int32_t t, int32_t r, int32_t b, ZColor color, int32_t op) {
  if (inner_) inner_->Rectangle(X(l), Y(t), X(r), Y(b), color, op);
}

void ZDrawerProxy::FillRectangle(int32_t l, int32_t t, int32_t r, int32_t b, ZColor color, int32_t op) {
  if (inner_) inner_->FillRectangle(X(l), Y(t), X(r), Y(b), color, op);
}

void ZDrawerProxy::FillRectangleGradient(int32_t l, int32_t t, int32_t r, int32_t b, ZColor from, ZColor to,
                                           int32_t direction, int32_t op) {
  if (inner_) inner_->FillRectangleGradient(X(l), Y(t), X(r), Y(b), from, to, direction, op);
}

void ZDrawerProxy::RoundRectangle(int32_t l, int32_t t, int32_t r, int32_t b, int32_t corner, ZColor color,
                                    int32_t op) {
  // corner is a size, so it stays as given while the rectangle moves.
  if (inner_) inner_->RoundRectangle(X(l), Y(t), X(r), Y(b), corner, color, op);
}

void ZDrawerProxy::FillRoundRectangle(int32_t l, int32_t t, int32_t r, int32_t b, int32_t corner, ZColor color,
                                        int32_t op) {
  if (inner_) inner_->FillRoundRectangle(X(l), Y(t), X(r), Y(b), corner, color, op);
}

void ZDrawerProxy::Circle(int32_t cx, int32_t cy, int32_t radius, ZColor color, int32_t op) {
  // The centre is a position and moves; the radius is a length and does not.
  if (inner_) inner_->Circle(X(cx), Y(cy), radius, color, op);
}

void ZDrawerProxy::FillCircle(int32_t cx, int32_t cy, int32_t radius, ZColor color, int32_t op) {
  if (inner_) inner_->FillCircle(X(cx), Y(cy), radius, color, op);
}

void ZDrawerProxy::FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, ZColor color,
                                  int32_t op) {
  // All three corners get the same shift, which preserves the shape as long as none is clamped.
  if (inner_) inner_->FillTriangle(X(x1), Y(y1), X(x2), Y(y2), X(x3), Y(y3), color, op);
}

void ZDrawerProxy::PolyLine(const ZPointList& points, const ZPen& pen, ZPoint offset) {
  // The list is const and may be long, so its points are neither changed nor copied. The shift
  // goes into the offset argument instead, which the inner drawer receives along with the
  // untouched points.
  if (inner_) inner_->PolyLine(points, pen, Moved(offset));
}

void ZDrawerProxy::PolyLineF(const ZPointListF& points, const ZPen& pen, ZPoint offset) {
  if (inner_) inner_->PolyLineF(points, pen, Moved(offset));
}

void ZDrawerProxy::FillPolygon(const ZPointList& points, ZColor color, int32_t op, ZPoint offset) {
  if (inner_) inner_->FillPolygon(points, color, op, Moved(offset));
}

void ZDrawerProxy::FillPolygon(const ZPointListF& points, ZColor color, int32_t op, ZPoint offset) {
  if (inner_) inner_->FillPolygon(points, color, op, Moved(offset));
}

void ZDrawerProxy::PaintHorizontalPolyLine(const ZPointListF& points, const ZPen& pen, ZPoint offset) {
  if (inner_) inner_->PaintHorizontalPolyLine(points, pen, Moved(offset));
}

void ZDrawerProxy::PaintHorizontalGraph(ZPointListF& points, int32_t baseline, ZGraphColors* colors, int32_t op,
                                          ZPoint offset) {
  // baseline is handed on unshifted, just like the points; the move travels in the offset alone.
  // points is a non-const reference to the caller's list, so any change made by the inner drawer
  // is seen by the caller.
  if (inner_) inner_->PaintHorizontalGraph(points, baseline, colors, op, Moved(offset));
}

void ZDrawerProxy::PaintHorizontalIntervalGraph(ZPointListF& upper, const ZPointListF& lower, ZColor color, int32_t op,
                                                  ZPoint offset) {
  // One offset serves both curves, so upper and lower keep their distance from each other.
  if (inner_) inner_->PaintHorizontalIntervalGraph(upper, lower, color, op, Moved(offset));
}

void ZDrawerProxy::SetPixel(ZPoint point, ZColor color) {
  if (inner_) inner_->SetPixel(Moved(point), color);
}
