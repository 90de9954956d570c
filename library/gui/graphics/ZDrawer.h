// ZDrawer.h
//
// The one drawing interface of the GUI. Every control, content and style paints through
// it and asks it for the look of the control being painted (the style services). Every
// drawing operation carries a colour or an opacity and a blend operation, 0 to 26
// (ZBlendOp.h names them; 0 and anything outside 1..26 draw nothing). Rectangles are
// inclusive on all four sides; Rectangle, FillRectangle and FillRectangleGradient put
// their corners in order, the blits and AlphaMask draw nothing for a reversed rectangle.
// Drawing operations never throw and report nothing to their caller.
//
// Implementations: the bitmap drawer ZDrawerToZBitmap (library/gui/drawer/), the window
// drawer over it, the OpenGL drawer and forwarding drawers. Routines built on the
// interface (fitted pictures, lines of the helpers below) call its operations only, so
// they work on every drawer.
//
//   void Paint(ZDrawer& d) {
//     d.FillRectangle(0, 0, d.GetWidth() - 1, d.GetHeight() - 1, d.GetStdColor(1), 1);
//     d.HorizontalLine(0, 10, 99, ZColor(0, 0, 0), 1);
//   }
//
// A drawer is made for one painting pass and used by one thread at a time.
#pragma once

#include "library/core/math/ZPointF.h"
#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"
#include "library/gui/graphics/ZPen.h"
#include "library/gui/graphics/ZPoint.h"
#include "library/gui/graphics/ZPointList.h"
#include "library/gui/graphics/ZRect.h"

#include <cstdint>

class ZAlphaMask;
class ZBitmap;
class ZFont;
class ZGraphColors;

// The description of a styled rectangle (PaintStyledRectangle): a plain or gradient fill
// and a border of one of eleven kinds (0 frame, 1 rounded, 2 rounded outer corners, 3 to 8
// single sides, 9 cut corners, 10 mitred corners).
struct ZStyledRect {
  ZRect Rect;
  int32_t BorderBlendOp = 1;
  int32_t FillBlendOp = 1;
  int32_t LineWidth = 1;
  int32_t CornerSize = 0;
  ZColor BorderColor;
  ZColor FillColor;
  ZColor FillColor2;
  int32_t GradientType = 0;
  int32_t Kind = 0;
};

class ZDrawer {
public:
  virtual ~ZDrawer() = default;

  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;

  // Style services: what the style gives the control being painted in its state.
  virtual ZAlphaMask* GetStdIcon(int32_t index) = 0;
  virtual ZBitmap* GetStdBitmap(int32_t index) = 0;
  // -1: the font of the control being painted (0 without a control).
  virtual ZFont* GetStdFont(int32_t index) = 0;
  // 0 the text colour, 1 the shape colour.
  virtual ZColor GetStdColor(int32_t index) = 0;
  virtual ZColor AdjustColor(ZColor color) = 0;
  // 0 and 1 the horizontal and vertical space between a content's text and image, 2 and 3
  // its default borders.
  virtual int32_t GetStdMetric(int32_t index) = 0;
  // A length scaled by the GUI zoom.
  virtual int32_t ScaleX(int32_t length) = 0;
  virtual int32_t ScaleY(int32_t length) = 0;
  virtual uint8_t GetState() = 0;
  virtual void SetState(uint8_t state) = 0;

  // The clip rectangle of the target; painting outside it has no effect.
  virtual ZRect GetClipRect() = 0;
  virtual void SetClipRect(const ZRect& rect) = 0;

  // Tiles the source rectangle (inclusive) over the destination from its top-left corner.
  virtual void PatBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sourceLeft,
                      int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, uint8_t opacity,
                      int32_t blendOp) = 0;
  // The source 1:1, the pixel (sx, sy) landing on (left, top).
  virtual void BitBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source, int32_t sx,
                      int32_t sy, uint8_t opacity, int32_t blendOp) = 0;
  // The colour through the mask, the mask pixel (mx, my) landing on (left, top).
  virtual void AlphaMask(int32_t left, int32_t top, int32_t right, int32_t bottom, ZAlphaMask* mask, int32_t mx,
                         int32_t my, ZColor color, int32_t blendOp) = 0;
  // The source rectangle scaled into the destination (bilinear).
  virtual void StretchBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                          int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                          uint8_t opacity, int32_t blendOp) = 0;
  // The same with the destination rounded to whole pixels (ties to even).
  virtual void StretchBlt(double left, double top, double right, double bottom, ZBitmap* source, int32_t sourceLeft,
                          int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, uint8_t opacity,
                          int32_t blendOp) = 0;
  // Second forms: the same operations with a rectangle and an origin point.
  virtual void AlphaMask(ZRect rect, ZAlphaMask* mask, ZPoint origin, ZColor color, int32_t blendOp) = 0;
  virtual void BitBlt(ZRect rect, ZBitmap* source, ZPoint origin, uint8_t opacity, int32_t blendOp) = 0;
  // Scaled horizontally with the source rows repeated down the destination.
  virtual void StretchBltH(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                           int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                           uint8_t opacity, int32_t blendOp) = 0;
  // Scaled vertically with the source columns repeated across.
  virtual void StretchBltV(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                           int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                           uint8_t opacity, int32_t blendOp) = 0;
  // Scaled and turned about the destination's centre (radians, counter-clockwise on the
  // screen for a positive angle).
  virtual void RotatedBlt(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                          int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, float angle,
                          uint8_t opacity, int32_t blendOp) = 0;
  // The sector between two angles (radians from straight below the centre, clockwise).
  virtual void StretchBltArc(int32_t left, int32_t top, int32_t right, int32_t bottom, ZBitmap* source,
                             int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                             double angle1, double angle2, uint8_t opacity, int32_t blendOp) = 0;
  // The drawer's text operation behind AlignedTextOut (below): the text laid out in the
  // rectangle with the layout flags (0x01 centre, 0x02 right, 0x03 justify, 0x04 bottom,
  // 0x08 vertical centre, 0x10 single line).
  virtual void DrawAlignedText(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               const ZString* text, uint8_t flags, ZColor color, int32_t blendOp) = 0;
  // Line sequences and single lines, one pixel wide, anti-aliased.
  virtual void LineTo(ZPoint point, const ZPen& pen) = 0;
  virtual void Line(ZPoint from, ZPoint to, const ZPen& pen) = 0;
  virtual void LineToF(ZPointF point, const ZPen& pen) = 0;
  virtual void Line(ZPointF from, ZPointF to, const ZPen& pen) = 0;
  virtual void EndLine() = 0;
  // The one-pixel outline, the fill and the two-colour gradient (direction 1 left to
  // right, any other top to bottom) of a rectangle.
  virtual void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor color, int32_t blendOp) = 0;
  virtual void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor color,
                             int32_t blendOp) = 0;
  virtual void FillRectangleGradient(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor from,
                                     ZColor to, int32_t direction, int32_t blendOp) = 0;
  // Anti-aliased rounded rectangles, circles and a filled triangle.
  virtual void RoundRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerSize,
                              ZColor color, int32_t blendOp) = 0;
  virtual void FillRoundRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerSize,
                                  ZColor color, int32_t blendOp) = 0;
  virtual void Circle(int32_t cx, int32_t cy, int32_t radius, ZColor color, int32_t blendOp) = 0;
  virtual void FillCircle(int32_t cx, int32_t cy, int32_t radius, ZColor color, int32_t blendOp) = 0;
  virtual void FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, ZColor color,
                            int32_t blendOp) = 0;
  // Polylines and polygons (non-zero winding) with the offset added to every point.
  virtual void PolyLine(const ZPointList& points, const ZPen& pen, ZPoint offset) = 0;
  virtual void PolyLineF(const ZPointListF& points, const ZPen& pen, ZPoint offset) = 0;
  virtual void FillPolygon(const ZPointList& points, ZColor color, int32_t blendOp, ZPoint offset) = 0;
  virtual void FillPolygon(const ZPointListF& points, ZColor color, int32_t blendOp, ZPoint offset) = 0;
  // Graphs over x: a curve, a curve filled down to a baseline (the list is extended during
  // the call) and a band between two curves.
  virtual void PaintHorizontalPolyLine(const ZPointListF& points, const ZPen& pen, ZPoint offset) = 0;
  virtual void PaintHorizontalGraph(ZPointListF& points, int32_t baseline, ZGraphColors* colors, int32_t blendOp,
                                    ZPoint offset) = 0;
  virtual void PaintHorizontalIntervalGraph(ZPointListF& upper, const ZPointListF& lower, ZColor color,
                                            int32_t blendOp, ZPoint offset) = 0;
  // One pixel, stored as it is (no blend operation).
  virtual void SetPixel(ZPoint point, ZColor color) = 0;

  // Helpers on the interface.
  // Text on every drawer: the origin offset, the shadow of larger text, then
  // DrawAlignedText (library/gui/fonts/).
  void AlignedTextOut(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom, const ZString* text,
                      uint8_t flags, ZColor color, int32_t blendOp);
  // A picture with fixed corners (cornerWidth x cornerHeight source pixels) over the
  // destination: corners 1:1, or scaled by cornerScale (lowered until two fit the
  // destination); edges and centre fill the rest by their modes (0 StretchBlt,
  // 1 StretchBltV, 2 StretchBltH, 3 PatBlt; bit 0x10 skips the piece; others throw
  // "Invalid bitmap layout flags specified for processing."). Returns the corner scale
  // used (1.0 without corners or bitmap). Inclusive rectangles.
  double DrawBitmapWithCorners(const ZRect& destination, ZBitmap* bitmap, const ZRect& source, int32_t cornerWidth,
                               int32_t cornerHeight, uint8_t centreMode, uint8_t edgeModeTopBottom,
                               uint8_t edgeModeLeftRight, uint8_t alpha, int32_t blendOp, double cornerScale);
  // The whole mask into the rectangle from its origin (AlphaMask with source (0, 0)).
  void DrawAlphaMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZAlphaMask& mask, ZColor color, int32_t blendOp);
  // A selection or zoom rectangle between two corners in any order: filled in the style
  // colour `colorNumber` at alpha ((alpha + 1) x 50) >> 8 and outlined opaque, both
  // AlphaBlend.
  void PaintSelectionRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colorNumber);
  // FillRectangle(min(x1, x2), y, max(x1, x2), y, ...).
  void HorizontalLine(int32_t x1, int32_t y, int32_t x2, ZColor color, int32_t blendOp);
  // FillRectangle(x, min(y1, y2), x, max(y1, y2), ...).
  void VerticalLine(int32_t x, int32_t y1, int32_t y2, ZColor color, int32_t blendOp);
  // A mask icon fitted into the box (scaled down keeping its aspect, never enlarged;
  // flags: 1 left, 2 right, 4 stretch across; 8 top, 0x10 bottom, 0x20 stretch down;
  // otherwise centred). width < 0 takes the source rectangle's size. Returns the drawn
  // rectangle, (0, 0, -1, -1) when nothing is drawn.
  ZRect DrawImageFitted(const ZRect& box, ZAlphaMask* mask, const ZRect& source, uint8_t flags, ZColor color,
                        int32_t blendOp, int32_t width, int32_t height);
  // The same for a bitmap at an opacity.
  ZRect DrawBitmapFitted(const ZRect& box, ZBitmap* bitmap, const ZRect& source, uint8_t flags, uint8_t opacity,
                         int32_t blendOp, int32_t width, int32_t height);
  // The mask's coloured copy stretched from the source rectangle into the destination at
  // opacity 255.
  void StretchAlphaMask(int32_t left, int32_t top, int32_t right, int32_t bottom, ZAlphaMask* mask,
                        int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                        ZColor color, int32_t blendOp);

  // Skin layouts (library/gui/graphics/ZDrawerLayouts.cpp). One area of a bitmap in a
  // layout mode: 0 stretch, 1 stretch vertically repeating the columns, 2 stretch
  // horizontally repeating the rows, 3 tile; bit 2 set draws nothing; other values throw
  // ZException "Invalid bitmap layout flags specified for processing.".
  void DrawLayoutArea(const ZRect& dst, ZBitmap* bitmap, const ZRect& src, uint8_t layout, uint8_t opacity,
                      int32_t blendOp);
  // The bitmap's source rectangle as nine parts: corners of cornerWidth x cornerHeight
  // source pixels copied (or scaled when the destination is too small or scale is not 1),
  // edges and centre in their layout modes. Returns the corner scale used.
  double DrawBitmapLayout(const ZRect& dst, ZBitmap* bitmap, const ZRect& src, int32_t cornerWidth,
                          int32_t cornerHeight, uint8_t centreLayout, uint8_t topBottomLayout, uint8_t leftRightLayout,
                          uint8_t opacity, int32_t blendOp, double scale);
  // from at both ends, to in the middle: direction 2 across the rows, any other across the
  // columns.
  void FillRectangleGradientSymmetric(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor from, ZColor to,
                                      int32_t direction, int32_t blendOp);
  // Gradient types 0 to 7: vertical, vertical inverted, vertical double, vertical double
  // inverted, then the same four horizontally; others draw nothing.
  void FillGradientByType(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor first, ZColor second,
                          int32_t type, int32_t blendOp);
  void PaintStyledRectangle(const ZStyledRect& r);
  // The whole bitmap stretched into the width x height rectangle centred on (cx, cy).
  void StretchBltCentered(int32_t cx, int32_t cy, int32_t width, int32_t height, ZBitmap& bitmap, uint8_t opacity,
                          int32_t blendOp);
  // The bitmap scaled to the rectangle's width (aspect kept) from its top; the rest below
  // gets the bitmap's last tailRows rows stretched down to y2, else the fill colour (its
  // alpha times the opacity; nothing when its alpha is 0). Returns the last row covered:
  // y2, or the image's bottom row when the rectangle has no width.
  int32_t DrawImageFitWidth(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZBitmap& bitmap, int32_t tailRows,
                            ZColor fillColor, uint8_t opacity, int32_t blendOp);
  // The straight border bands of a styled rectangle, `inset` in from the corners.
  void PaintVerticalBorders(const ZStyledRect& r, int32_t inset, bool left, bool right);
  void PaintHorizontalBorders(const ZStyledRect& r, int32_t inset, bool top, bool bottom);

  // The drawer that answers the style services for the window drawer (null otherwise).
  ZDrawer* StyleDrawer = nullptr;
  // Offset added to the text rectangle by AlignedTextOut.
  int32_t OriginX = 0;
  int32_t OriginY = 0;
  // Opacity of the text shadow (0: none).
  uint8_t TextShadowAlpha = 0;
};
