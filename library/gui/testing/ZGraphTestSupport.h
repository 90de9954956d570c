// ZGraphTestSupport.h
//
// Test support of the graph editor and its items: a headless GUI whose window system
// answers a pointer position and key state of the test's choosing (and records pointer
// warps), a test window with the controls' test style, a graph editor laid out over a
// chosen client rectangle, a drawer that records the lines, fills, outlines and texts it
// draws, and synthetic input events.
//
//   class MyTest : public ZGraphTest {};
//   TEST_F(MyTest, Paints) {
//     ZGraphEditor* e = MakeEditor(ZRect(0, 0, 645, 321));
//     ZGraphRecordingDrawer d(Bitmap(), e);
//     e->PaintGraph(d);
//   }
#pragma once

#include "library/gui/ZGraphEditor.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/graphics/ZGraphColors.h"

#include <cstdlib>
#include <string>
#include <vector>

// A headless window system with a pointer the test moves.
class ZPointerWindowSystem : public ZHeadlessWindowSystem {
public:
  ZPoint GetCursorPosInWindow(ZControl*) override { return pointer; }
  uint8_t GetMouseKeyState() override { return keys; }
  bool SetCursorPosition(ZControl*, int32_t x, int32_t y) override {
    warps.push_back(ZPoint(x, y));
    pointer = ZPoint(x, y);
    return true;
  }
  void SetCursor(ZControl*, ZStyleCursor*, int32_t type) override { cursorType = type; }
  ZPoint pointer;
  uint8_t keys = 0;
  std::vector<ZPoint> warps;
  int32_t cursorType = -1;
};

// Records what reaches the bitmap drawer.
class ZGraphRecordingDrawer : public ZDrawerToZBitmap {
public:
  struct Fill {
    ZRect rect;
    ZColor color;
  };
  struct Text {
    std::string text;
    ZRect rect;
    uint8_t flags;
    ZColor color;
  };
  struct Segment {
    ZPointF from, to;
    ZColor color;
  };
  // The style services answer as the control's drawer would.
  ZGraphRecordingDrawer(ZBitmap* bitmap, ZControl* control)
      : ZDrawerToZBitmap(bitmap, control, 1, control ? control->GetStyle() : nullptr),
        styleSource_(&neutral_, control) {
    if (control) StyleDrawer = &styleSource_;
  }

  void FillRectangle(int32_t l, int32_t t, int32_t r, int32_t b, ZColor c, int32_t op) override {
    fills.push_back({ZRect(l, t, r, b), c});
    ZDrawerToZBitmap::FillRectangle(l, t, r, b, c, op);
  }
  void Rectangle(int32_t l, int32_t t, int32_t r, int32_t b, ZColor c, int32_t op) override {
    outlines.push_back({ZRect(l, t, r, b), c});
    ZDrawerToZBitmap::Rectangle(l, t, r, b, c, op);
  }
  void DrawAlignedText(ZFont* font, int32_t l, int32_t t, int32_t r, int32_t b, const ZString* text, uint8_t flags,
                       ZColor c, int32_t op) override {
    texts.push_back({text ? Utf8Of(*text) : std::string(), ZRect(l, t, r, b), flags, c});
    ZDrawerToZBitmap::DrawAlignedText(font, l, t, r, b, text, flags, c, op);
  }
  void Line(ZPoint a, ZPoint b, const ZPen& pen) override {
    lines.push_back({ZPointF{double(a.x), double(a.y)}, ZPointF{double(b.x), double(b.y)}, pen.Color});
    ZDrawerToZBitmap::Line(a, b, pen);
  }
  using ZDrawerToZBitmap::Line;
  void LineToF(ZPointF point, const ZPen& pen) override {
    vertices.push_back({point, point, pen.Color});
    ZDrawerToZBitmap::LineToF(point, pen);
  }
  void EndLine() override {
    ++polylines;
    ZDrawerToZBitmap::EndLine();
  }
  void PaintHorizontalGraph(ZPointListF& points, int32_t baseline, ZGraphColors* colors, int32_t op,
                            ZPoint offset) override {
    graphs.push_back({baseline, points.Count(), colors ? colors->GetFillColor(0) : ZColor()});
    ZDrawerToZBitmap::PaintHorizontalGraph(points, baseline, colors, op, offset);
  }
  void FillCircle(int32_t x, int32_t y, int32_t r, ZColor c, int32_t op) override {
    circles.push_back({ZRect(x - r, y - r, x + r, y + r), c});
    ZDrawerToZBitmap::FillCircle(x, y, r, c, op);
  }
  // Vertical one-pixel fills (grid lines) at column x... and horizontal ones.
  std::vector<Fill> VerticalLines() const {
    std::vector<Fill> out;
    for (const Fill& f : fills)
      if (f.rect.left == f.rect.right && f.rect.top != f.rect.bottom) out.push_back(f);
    return out;
  }
  std::vector<Fill> HorizontalLines() const {
    std::vector<Fill> out;
    for (const Fill& f : fills)
      if (f.rect.top == f.rect.bottom && f.rect.left != f.rect.right) out.push_back(f);
    return out;
  }
  void Clear() {
    fills.clear();
    outlines.clear();
    texts.clear();
    lines.clear();
    circles.clear();
    vertices.clear();
    graphs.clear();
    polylines = 0;
  }

  struct Graph {
    int32_t baseline;
    int32_t count;
    ZColor color;
  };
  std::vector<Fill> fills, outlines, circles;
  std::vector<Text> texts;
  std::vector<Segment> lines, vertices;
  std::vector<Graph> graphs;
  int32_t polylines = 0;

private:
  ZDrawerToZBitmap neutral_;
  ZControlDrawer styleSource_;
};

class ZGraphTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    previousFactory_ = ZStyle::SetFactory(&ZControlTestStyle::Make);
    service = new ZPointerWindowSystem;
    module->InitGUI(nullptr, nullptr, service);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 700, 400);
    window->PretendNative();
    bitmap.SetSize(700, 400);
    bitmap.Fill(ZColor(0, 0, 0));
    Style()->metrics[38] = 200;
    Style()->metrics[39] = 100;
    Style()->metrics[40] = 255;
  }
  void TearDown() override {
    window.reset();
    ZGUITest::TearDown();
    ZStyle::SetFactory(previousFactory_);
  }
  ZControlTestStyle* Style() { return static_cast<ZControlTestStyle*>(window->GetStyle()); }
  // An editor at the window's origin laid out over the client rectangle.
  ZGraphEditor* MakeEditor(const ZRect& client, uint32_t flags = ZGraphEditor::kDefaultFlags) {
    auto* e = new ZGraphEditor(window.get(), ZString("Graph"));
    e->SetFlag(kFlagAutomaticSize, false);
    e->size = ZPoint(int32_t(client.Width()), int32_t(client.Height()));
    e->Flags = flags;
    e->clientRect = client;
    e->UpdateLayout(client);
    return e;
  }
  // A mouse or key event at a point of the editor (its window position is 0, 0).
  static ZInputEvent Event(int32_t kind, int32_t x, int32_t y, uint8_t keys = 0) {
    ZInputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.keyState = keys;
    return e;
  }
  static ZInputEvent Wheel(int32_t delta, int32_t x, int32_t y, uint8_t keys = 0) {
    ZInputEvent e = Event(ZInputEventKind::MouseWheel, x, y, keys);
    e.wheelDelta = delta;
    return e;
  }
  static ZInputEvent Key(int32_t kind, int32_t key, uint8_t keys = 0) {
    ZInputEvent e = Event(kind, 0, 0, keys);
    e.key = key;
    return e;
  }

  // With SORVELIN_SCREENSHOTS set, saves the test bitmap as <name>.png there.
  void SaveShot(const char* name) {
    const char* folder = std::getenv("SORVELIN_SCREENSHOTS");
    if (folder) bitmap.SavePNG(ZStringOfUtf8(std::string(folder) + "/" + name + ".png"));
  }

  ZPointerWindowSystem* service = nullptr;
  std::unique_ptr<ZTestWindow> window;
  ZBitmap bitmap;

private:
  ZStyle::Factory previousFactory_ = nullptr;
};
