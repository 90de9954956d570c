// ZEqualizerGraphTesting.h
//
// Headless rigs for the equaliser's graph items: a view whose pointer moves where asked
// (and records it), a bitmap drawer that records the fills and discs it is asked for
// with style colours of the test's choosing, and input events in control coordinates.
//
//   ZEqualizerTestView view;
//   view.Add(graph);
//   view.Layout(ZRect(0, 0, 300, 240));    // no axes: the plot is the client
//   ZEqualizerTestDrawer drawer(bitmap);
//   view.Paint(drawer);
#pragma once

#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "plugin/equalizer/ZEqualizerGraphView.h"

#include <cstdint>
#include <string>
#include <vector>

struct ZEqualizerTestView : ZEqualizerGraphView {
  // The axes go at construction, before a test can lay the view out, so Layout never has to leave
  // room for them.
  ZEqualizerTestView() { Editor.HideAxesAndZoomers(); }
  // Records the requested point whatever the pointer, but just pointer 0 gets there; for another
  // pointer the caller gets its fallback back, as if the move had been refused.
  ZPoint SetMousePosition(int32_t x, int32_t y, ZPoint fallback, int32_t pointer) override {
    moves.push_back(ZPoint(x, y));
    return pointer == 0 ? ZPoint(x, y) : fallback;
  }
  int32_t GetStyleValue(int32_t number) override { return number == 41 ? f41 : number == 42 ? f42 : 0; }
  // Adding 0.5 before the cast rounds halves up: 3 pixels at scale 1.5 give 4.5, then 5. The cast
  // cuts towards zero, so this holds for sizes from zero up.
  int32_t ScaleSize(int32_t pixels) override { return int32_t(pixels * scale + 0.5); }
  int32_t ScaleHeight(int32_t pixels) override { return int32_t(pixels * scale + 0.5); }

  std::vector<ZPoint> moves;
  // Style values 41 and 42, plain fields so that a test can change them between paints; other
  // style numbers read as 0.
  int32_t f41 = 255;
  int32_t f42 = 255;
  double scale = 1.0;
};

struct ZEqualizerTestDrawer : ZDrawerToZBitmap {
  struct Call {
    std::string op;  // "rect", "circle", "mask", "outline", "blit", "stretch", "clip"
    // left, top, right, bottom, except for "circle", which has x, y, radius and 0.
    int32_t a, b, c, d;
    // The colour's value for fills, masks and outlines, the alpha for "blit" and "stretch", 0 for
    // "clip".
    uint32_t colour;
  };
  explicit ZEqualizerTestDrawer(ZBitmap& target) : ZDrawerToZBitmap(&target) {
    for (ZColor& c : colours) c = ZColor(200, 200, 200, 255);
  }
  using ZDrawerToZBitmap::AlphaMask;
  using ZDrawerToZBitmap::BitBlt;
  using ZDrawerToZBitmap::StretchBlt;
  // An index outside the eight entries gives a default ZColor rather than reading past the array.
  ZColor GetStdColor(int32_t index) override { return index >= 0 && index < 8 ? colours[index] : ZColor(); }
  // Like the other overrides, this records first and draws second, so calls keeps the order of the
  // requests; if the base draws through another override, that call is recorded too, after this
  // one.
  void FillRectangle(int32_t l, int32_t t, int32_t r, int32_t b, ZColor c, int32_t op) override {
    calls.push_back({"rect", l, t, r, b, c.GetValue()});
    ZDrawerToZBitmap::FillRectangle(l, t, r, b, c, op);
  }
  void FillCircle(int32_t x, int32_t y, int32_t r, ZColor c, int32_t op) override {
    calls.push_back({"circle", x, y, r, 0, c.GetValue()});
    ZDrawerToZBitmap::FillCircle(x, y, r, c, op);
  }
  void AlphaMask(int32_t l, int32_t t, int32_t r, int32_t b, ZAlphaMask* m, int32_t mx, int32_t my, ZColor c,
                 int32_t op) override {
    calls.push_back({"mask", l, t, r, b, c.GetValue()});
    ZDrawerToZBitmap::AlphaMask(l, t, r, b, m, mx, my, c, op);
  }
  void Rectangle(int32_t l, int32_t t, int32_t r, int32_t b, ZColor c, int32_t op) override {
    calls.push_back({"outline", l, t, r, b, c.GetValue()});
    ZDrawerToZBitmap::Rectangle(l, t, r, b, c, op);
  }
  void BitBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* s, int32_t sx, int32_t sy, uint8_t a,
              int32_t op) override {
    calls.push_back({"blit", l, t, r, b, a});
    ZDrawerToZBitmap::BitBlt(l, t, r, b, s, sx, sy, a, op);
  }
  void StretchBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* s, int32_t sl, int32_t st, int32_t sr,
                  int32_t sb, uint8_t a, int32_t op) override {
    calls.push_back({"stretch", l, t, r, b, a});
    ZDrawerToZBitmap::StretchBlt(l, t, r, b, s, sl, st, sr, sb, a, op);
  }
  void SetClipRect(const ZRect& r) override {
    calls.push_back({"clip", r.left, r.top, r.right, r.bottom, 0});
    ZDrawerToZBitmap::SetClipRect(r);
  }
  // Returns copies in call order, so the result stays valid when later painting grows calls; an op
  // that was not recorded gives an empty list.
  std::vector<Call> Of(const std::string& op) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }

  ZColor colours[8];
  std::vector<Call> calls;
};

// Fields not set here keep what ZInputEvent gives them. The default pointer 0 is the one
// ZEqualizerTestView really moves.
inline ZInputEvent ZGraphEvent(int32_t kind, int32_t x, int32_t y, uint8_t keys = 0, int32_t wheel = 0,
                               int32_t pointer = 0) {
  ZInputEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.keyState = keys;
  e.wheelDelta = wheel;
  e.touchPointer = pointer;
  return e;
}
