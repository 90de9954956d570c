// ZDrawerProxy.h
//
// The forwarding drawer: every drawing operation goes to an inner drawer, moved by the x
// and y offsets (text included); the clip rectangle is kept in the proxy's coordinates;
// the style services are the inner drawer's. A width or height of 0 is the inner drawer's
// less the offset. Without an inner drawer drawing does nothing.
//
//   ZDrawerProxy moved(&windowDrawer);
//   moved.SetOffsets(ZPoint(40, 30), 0, 0);
//   moved.FillRectangle(0, 0, 9, 9, ZColor(255, 0, 0), 1);   // at (40, 30) of the window
//
// One painting or measuring pass on the GUI thread; owns nothing.
#pragma once

#include "library/gui/graphics/ZDrawer.h"

class ZDrawerProxy : public ZDrawer {
public:
  explicit ZDrawerProxy(ZDrawer* inner) : inner_(inner) {}

  void SetOffsets(ZPoint offset, int32_t width, int32_t height);
  ZDrawer* GetInner() const { return inner_; }
  ZPoint GetOffset() const { return offset_; }

  int32_t GetWidth() override;
  int32_t GetHeight() override;
  ZAlphaMask* GetStdIcon(int32_t index) override;
  ZBitmap* GetStdBitmap(int32_t index) override;
  ZFont* GetStdFont(int32_t index) override;
  ZColor GetStdColor(int32_t index) override;
  ZColor AdjustColor(ZColor color) override;
  int32_t GetStdMetric(int32_t index) override;
  int32_t ScaleX(int32_t length) override;
  int32_t ScaleY(int32_t length) override;
  uint8_t GetState() override;
  void SetState(uint8_t state) override;
  ZRect GetClipRect() override;
  void SetClipRect(const ZRect& rect) override;
  void PatBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sourceLeft,
              int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, uint8_t opacity, int32_t blendOp) override;
  void BitBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sx, int32_t sy,
              uint8_t opacity, int32_t blendOp) override;
  void AlphaMask(int32_t left, int32_t top, int32_t right, int32_t bottom, ZAlphaMask* mask, int32_t mx, int32_t my,
                 ZColor color, int32_t blendOp) override;
  void StretchBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sourceLeft,
                  int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, uint8_t opacity,
                  int32_t blendOp) override;
  void StretchBlt(double left, double top, double right, double bottom, ZBitmap* source, int32_t sourceLeft,
                  int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, uint8_t opacity,
                  int32_t blendOp) override;
  void AlphaMask(ZRect rect, ZAlphaMask* mask, ZPoint origin, ZColor color, int32_t blendOp) override;
  void BitBlt(ZRect rect, ZBitmap* source, ZPoint origin, uint8_t opacity, int32_t blendOp) override;
  void StretchBltH(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sourceLeft,
                   int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, uint8_t opacity,
                   int32_t blendOp) override;
  void StretchBltV(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sourceLeft,
                   int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, uint8_t opacity,
                   int32_t blendOp) override;
  void RotatedBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sourceLeft,
                  int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, float angle, uint8_t opacity,
                  int32_t blendOp) override;
  void StretchBltArc(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sourceLeft,
                     int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, double angle1, double angle2,
                     uint8_t opacity, int32_t blendOp) override;
  void DrawAlignedText(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom, const ZString* text,
                       uint8_t flags, ZColor color, int32_t blendOp) override;
  void LineTo(ZPoint point, const ZPen& pen) override;
  void Line(ZPoint from, ZPoint to, const ZPen& pen) override;
  void LineToF(ZPointF point, const ZPen& pen) override;
  void Line(ZPointF from, ZPointF to, const ZPen& pen) override;
  void EndLine() override;
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor color, int32_t blendOp) override;
  void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor color, int32_t blendOp) override;
  void FillRectangleGradient(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor from, ZColor to,
                             int32_t direction, int32_t blendOp) override;
  void RoundRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerSize, ZColor color,
                      int32_t blendOp) override;
  void FillRoundRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerSize, ZColor color,
                          int32_t blendOp) override;
  void Circle(int32_t cx, int32_t cy, int32_t radius, ZColor color, int32_t blendOp) override;
  void FillCircle(int32_t cx, int32_t cy, int32_t radius, ZColor color, int32_t blendOp) override;
  void FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, ZColor color,
                    int32_t blendOp) override;
  void PolyLine(const ZPointList& points, const ZPen& pen, ZPoint offset) override;
  void PolyLineF(const ZPointListF& points, const ZPen& pen, ZPoint offset) override;
  void FillPolygon(const ZPointList& points, ZColor color, int32_t blendOp, ZPoint offset) override;
  void FillPolygon(const ZPointListF& points, ZColor color, int32_t blendOp, ZPoint offset) override;
  void PaintHorizontalPolyLine(const ZPointListF& points, const ZPen& pen, ZPoint offset) override;
  void PaintHorizontalGraph(ZPointListF& points, int32_t baseline, ZGraphColors* colors, int32_t blendOp,
                            ZPoint offset) override;
  void PaintHorizontalIntervalGraph(ZPointListF& upper, const ZPointListF& lower, ZColor color, int32_t blendOp,
                                    ZPoint offset) override;
  void SetPixel(ZPoint point, ZColor color) override;


protected:
  int32_t X(int32_t x) const;
  int32_t Y(int32_t y) const;
  ZPoint Moved(ZPoint p) const { return ZPoint(X(p.x), Y(p.y)); }

  ZDrawer* inner_;
  ZPoint offset_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};
