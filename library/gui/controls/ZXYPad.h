// ZXYPad.h
//
// Edits two values at once: X (the value-control base's value) along the width and Y (its
// second value) up the height, by dragging a handle over a rectangular or circular pad.
// In point mode the pad shows n anchor points (the four corners, or points on a circle)
// with a line to the handle whose strength is that point's weight (ComputeXYWeights), the
// way a multiparameter's vector morph mixes its banks. A style's pad painter draws the
// background and handle from GetHandlePosition and GetPadRect.
//
//   ZXYPad pad(parent, "Pan", "Left", &x, "Up", &y, false, false, 4);
//   pad.SetPointMode(5);                  // five coloured anchors on a circle
//   double hx, hy;  pad.GetHandlePosition(hx, hy);
//
// GUI thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/controls/ZValueControlBase.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/io/ui/ZContentRef.h"

#include <cstdint>
#include <vector>

class ZDrawer;

class ZXYPad : public ZValueControlBase {
public:
  // displayFlags bits.
  enum : uint8_t {
    kDragging = 0x01,
    kYOnly = 0x02,
    kXOnly = 0x04,
    kShowValueText = 0x08,
    kTextWithNames = 0x10,
    kShowAxisNames = 0x20,
    kNamesOutside = 0x40,
    kShowLabels = 0x80,
  };
  // shapeFlags bits (the circle is the `circle` field).
  enum : uint8_t { kDrawAxes = 0x01, kYUp = 0x02 };

  ZXYPad(ZControl* parent, const ZString& id, const ZString& xName, ZValueBase* x, const ZString& yName,
         ZValueBase* y, bool ownsX, bool ownsY, int32_t pointCount);
  ~ZXYPad() override;

  // n anchor points (held to 0 .. 64), a label and a colour each (hue i / n at
  // saturation and value 0.5); the pad is circular unless n is 4.
  void SetPointCount(int32_t n);
  // SetPointCount, then point labels instead of value text, axis names and axes.
  void SetPointMode(int32_t n);
  int32_t GetPointCount() const { return pointCount; }
  virtual ZRect GetPadRect();
  // n pixels scaled by the window style's size scaling: the pad's line, point and handle
  // sizes.
  virtual int32_t ScaleSize(int32_t n);
  // The handle's centre in pixels; (-1, -1) without both values.
  void GetHandlePosition(double& x, double& y);
  // The handle's normalised position (pad coordinates, y downwards; pulled into the disc
  // on a circular pad).
  void GetNormalizedHandle(double& x, double& y);
  ZString GetLabelText() override;
  virtual void PaintGrid(ZDrawer& drawer, ZColor color, const ZRect& rect);
  // The anchor lines, axes, grid, names, handle and value text; returns the handle.
  ZPoint PaintOverlay(ZDrawer& drawer, ZColor lineColor, bool colouredLines, bool drawHandle);
  // The four corners' labels inside `pad` (only a four-point pad showing labels).
  void PaintCornerLabels(ZDrawer& drawer, const ZRect& pad);
  // Lines from the centre to each anchor point of a circular layout (the style pad
  // painter's form); returns the handle.
  ZPoint PaintLines(ZDrawer& drawer, ZColor color, bool coloured, int32_t reserved);
  void Paint(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  void GetHelpText(ZXMLNode& node) override;
  void DetachStyle() override;
  // Whether (x, y), control coordinates, lies in the upper/left half of the pad: above
  // the diagonal from its bottom-left to its top-right corner.
  bool InUpperLeft(int32_t x, int32_t y);
  // The weighting exponent (the pad's own, or one a creator attaches).
  double GetExponent() const { return exponent ? *exponent : ownExponent; }

  ZPoint pressPosition;
  double savedX = 0.5, savedY = 0.5;
  ZString xName, yName;
  ZAlphaMask yNameMask;
  std::vector<ZContentRef> labels;
  ZInlineArray<ZColor, 4> pointColors;
  uint8_t displayFlags = kShowValueText | kTextWithNames | kShowAxisNames;
  uint8_t shapeFlags = kDrawAxes | kYUp;
  bool circle = false;
  int32_t pointCount = -1;
  double originX = 0.0, originY = 0.0;
  double ownExponent = 2.0;
  const double* exponent = nullptr;

private:
  void EndDrag() { displayFlags = uint8_t(displayFlags & ~(kDragging | kXOnly | kYOnly)); }
  bool IsDragging() const { return (displayFlags & kDragging) != 0; }
  void DragTo(const ZInputEvent& event);
  void OpenEditor(bool upperLeft);
  bool editingMaximum_ = false;
};
