// ZDrawerToZBitmap.h
//
// The software drawer: renders every ZDrawer operation into a ZBitmap (Target). Each
// drawing operation orders or checks its arguments, takes a fast path where one exists
// (plain fills and copies), picks the kernel instance of its blend operation once (0 and
// anything outside 1..26 draw nothing) and runs it; the kernels clip against the target's
// clip rectangle, so nothing outside it is ever written. Every drawing operation runs in a
// handler: a ZException ends it silently, any other exception is reported as "SYSTEM
// EXCEPTION! ZDrawerToZBitmap::<operation>" and the call returns normally.
//
// The style services pass to StyleDrawer when one is set (the window drawer), else to
// Style with Control and State; without a style they answer neutral values (no icons,
// bitmaps or fonts, opaque white, the colour unadjusted, metric 0, lengths unscaled).
//
//   ZBitmap back(200, 100);
//   ZDrawerToZBitmap drawer(&back);
//   drawer.FillRectangle(0, 0, 199, 99, ZColor(32, 32, 32), 12);   // Copy
//   drawer.Rectangle(10, 10, 50, 30, ZColor(255, 255, 255, 128), 1);
//
// Made for one painting pass on the painting thread; owns nothing it points to.
#pragma once

#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/graphics/ZPolygonEdge.h"

class ZControl;
class ZStyle;

class ZDrawerToZBitmap : public ZDrawer {
public:
  explicit ZDrawerToZBitmap(ZBitmap* target = nullptr, ZControl* control = nullptr, uint8_t state = 0,
                            ZStyle* style = nullptr);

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

  ZBitmap* Target = nullptr;
  // Points given to LineTo and LineToF since the last EndLine.
  int32_t LinePointCount = 0;
  ZControl* Control = nullptr;
  uint8_t State = 0;
  ZStyle* Style = nullptr;

protected:
  // A target the kernels can draw into (32-bit pixels).
  bool HasDrawableTarget() const;

private:
  // The polygon fill's edge list, kept between calls.
  ZPolygonEdgeList edges_;
};
