// ZTemplateTestSupport.h
//
// Stand-ins for the skinned-control tests: a value with steps, origin and entries; a
// drawer that records the picture, fill and text calls it passes on to a bitmap; picture
// strips whose frames have colours of their own; and a headless window that paints one
// control into a bitmap.
//
//   ZTemplateTest (fixture): pictures.Add("knob", Strip(64, 6400, 100));
//   auto* knob = Make<ZTemplateKnob>(&value);  knob->LoadTemplate(*Element("<k image='knob'/>"), &pictures);
//   Paint(knob);  drawer->calls[0].source ...
#pragma once

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZControlParameter.h"
#include "library/gui/templates/testing/ZFakeValue.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/pictures/ZPicture.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using ZFakeControlValue = ZFakeValue;

// A parameter text that the test sets directly. GetText hands out a copy, so changing the member
// later does not alter a string already returned.
class ZFakeParameterText : public ZControlParameterText {
public:
  ZString GetText() const override { return ZCopyText(text); }
  std::string text;
};

// Records the picture, fill and text operations, then draws them into the bitmap.
class ZRecordingDrawer : public ZDrawerToZBitmap {
public:
  // One recorded operation. Which fields are filled depends on op, and the others keep their
  // defaults. The bitmap and font are plain pointers, so they are good only while their owners
  // live.
  struct Call {
    std::string op;
    ZRect dest, source;
    uint8_t alpha = 0;
    ZColor color;
    double a1 = 0, a2 = 0;
    int32_t radius = 0;
    std::string text;
    ZBitmap* bitmap = nullptr;
    ZFont* font = nullptr;
    uint8_t flags = 0;
  };
  explicit ZRecordingDrawer(ZBitmap* target) : ZDrawerToZBitmap(target) {}
  using ZDrawerToZBitmap::BitBlt;
  using ZDrawerToZBitmap::Line;

  void BitBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* s, int32_t sx, int32_t sy, uint8_t o,
              int32_t op) override {
    // The call gives only the source's origin, so its far corner is derived from the destination:
    // 10 to 19 read from 5 gives a source of 5 to 14.
    Add("BitBlt", ZRect(l, t, r, b), ZRect(sx, sy, sx + (r - l), sy + (b - t)), o, s);
    ZDrawerToZBitmap::BitBlt(l, t, r, b, s, sx, sy, o, op);
  }
  void StretchBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* s, int32_t sl, int32_t st, int32_t sr,
                  int32_t sb, uint8_t o, int32_t op) override {
    Add("StretchBlt", ZRect(l, t, r, b), ZRect(sl, st, sr, sb), o, s);
    ZDrawerToZBitmap::StretchBlt(l, t, r, b, s, sl, st, sr, sb, o, op);
  }
  void StretchBlt(double l, double t, double r, double b, ZBitmap* s, int32_t sl, int32_t st, int32_t sr, int32_t sb,
                  uint8_t o, int32_t op) override {
    // Fractions are cut towards zero in the record only, 10.9 becoming 10, while the drawing below
    // gets the exact values. The separate name keeps these calls out of Of("StretchBlt").
    Add("StretchBltF", ZRect(int32_t(l), int32_t(t), int32_t(r), int32_t(b)), ZRect(sl, st, sr, sb), o, s);
    ZDrawerToZBitmap::StretchBlt(l, t, r, b, s, sl, st, sr, sb, o, op);
  }
  void RotatedBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* s, int32_t sl, int32_t st, int32_t sr,
                  int32_t sb, float angle, uint8_t o, int32_t op) override {
    // The angle goes into a1 of the stored record, through the reference that Add returns.
    Add("RotatedBlt", ZRect(l, t, r, b), ZRect(sl, st, sr, sb), o, s).a1 = angle;
    ZDrawerToZBitmap::RotatedBlt(l, t, r, b, s, sl, st, sr, sb, angle, o, op);
  }
  void StretchBltArc(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* s, int32_t sl, int32_t st, int32_t sr,
                     int32_t sb, double a1, double a2, uint8_t o, int32_t op) override {
    Call& c = Add("StretchBltArc", ZRect(l, t, r, b), ZRect(sl, st, sr, sb), o, s);
    c.a1 = a1;
    c.a2 = a2;
    ZDrawerToZBitmap::StretchBltArc(l, t, r, b, s, sl, st, sr, sb, a1, a2, o, op);
  }
  void FillRectangle(int32_t l, int32_t t, int32_t r, int32_t b, ZColor c, int32_t op) override {
    Add("FillRectangle", ZRect(l, t, r, b), ZRect(), c.alpha, nullptr).color = c;
    ZDrawerToZBitmap::FillRectangle(l, t, r, b, c, op);
  }
  void FillRoundRectangle(int32_t l, int32_t t, int32_t r, int32_t b, int32_t radius, ZColor c, int32_t op) override {
    Call& call = Add("FillRoundRectangle", ZRect(l, t, r, b), ZRect(), c.alpha, nullptr);
    call.color = c;
    call.radius = radius;
    ZDrawerToZBitmap::FillRoundRectangle(l, t, r, b, radius, c, op);
  }
  void RoundRectangle(int32_t l, int32_t t, int32_t r, int32_t b, int32_t radius, ZColor c, int32_t op) override {
    Call& call = Add("RoundRectangle", ZRect(l, t, r, b), ZRect(), c.alpha, nullptr);
    call.color = c;
    call.radius = radius;
    ZDrawerToZBitmap::RoundRectangle(l, t, r, b, radius, c, op);
  }
  // The text is dereferenced for the record, so a null pointer is not allowed here.
  void DrawAlignedText(ZFont* font, int32_t l, int32_t t, int32_t r, int32_t b, const ZString* text, uint8_t flags,
                       ZColor c, int32_t op) override {
    Call& call = Add("Text", ZRect(l, t, r, b), ZRect(), c.alpha, nullptr);
    call.color = c;
    call.text = Utf8(*text);
    call.font = font;
    call.flags = flags;
    ZDrawerToZBitmap::DrawAlignedText(font, l, t, r, b, text, flags, c, op);
  }

  void Line(ZPointF from, ZPointF to, const ZPen& pen) override {
    // A line has no rectangle, so both stay empty and the pen width goes into radius. The end
    // points are kept at full precision in lines, which a test can count without filtering calls.
    Call& call = Add("LineF", ZRect(), ZRect(), pen.Color.alpha, nullptr);
    call.color = pen.Color;
    call.radius = pen.Width;
    lines.push_back({from, to});
    ZDrawerToZBitmap::Line(from, to, pen);
  }

  // Returns copies in the order of drawing, matched on the exact name. An operation that was not
  // recorded gives an empty vector, so check the size before indexing.
  std::vector<Call> Of(const std::string& op) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
  std::vector<Call> calls;
  std::vector<std::pair<ZPointF, ZPointF>> lines;

private:
  // Works unit by unit and keeps ASCII only: "é" becomes one question mark, and a surrogate pair
  // becomes two. Expected texts with other characters have to be written that way.
  static std::string Utf8(const ZString& s) {
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i) out += char(s[i] < 128 ? s[i] : '?');
    return out;
  }
  // The reference points into calls and ends with the next push_back that reallocates. Callers
  // therefore fill in the extra fields before the base drawing, which could reach another override
  // that records too.
  Call& Add(const char* op, ZRect dest, ZRect source, uint8_t alpha, ZBitmap* bitmap) {
    Call c;
    c.op = op;
    c.dest = dest;
    c.source = source;
    c.alpha = alpha;
    c.bitmap = bitmap;
    calls.push_back(c);
    return calls.back();
  }
};

// Frame k of a strip: every pixel ARGB 0xFF000000 | (k + 1) in red, opaque.
inline ZColor ZFrameColor(int32_t k) { return ZColor(uint8_t(k + 1), 0x40, 0x80, 0xFF); }

// Fixture that owns the window, the picture table, the parsed XML and the results of the latest
// Paint. A test adds pictures, makes a control, loads its template from an Element and then reads
// the recorder or the pixels.
class ZTemplateTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    // The GUI comes first, because the window is created under the module's root control.
    InitGUI(true);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 400, 400);
    window->Layout();
  }
  void TearDown() override {
    // The window goes before the base tears down the GUI it was created in.
    window.reset();
    ZGUITest::TearDown();
  }

  // A picture of width x height in `frames` equal horizontal bands of their own colour.
  void AddStrip(const char* name, int32_t width, int32_t height, int32_t frames = 1) {
    ZBitmap b;
    b.SetSize(width, height);
    // Rows left over by the division join the last frame: height 10 in 3 frames gives bands of 3,
    // and row 9 is held to frame 2 by the min below.
    const int32_t fh = std::max(1, height / std::max(1, frames));
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) b.Pixels[x + y * width] = ZFrameColor(std::min(y / fh, frames - 1)).GetValue();
    AddBitmap(name, b);
  }
  void AddBitmap(const char* name, const ZBitmap& b) {
    auto* p = new ZPicture;
    p->SetBitmap(b);
    AddPictureToTable(pictures, ZString(name), p);
  }
  // The root element of the XML text.
  ZXMLNode* Element(const char* xml) {
    // The fixture keeps each document, so returned elements stay valid for the whole test. Growing
    // the vector moves only the owning pointers, not the nodes.
    documents.push_back(std::make_unique<ZXMLNode>(ZString("doc")));
    ZParseXML(*documents.back(), xml);
    return documents.back().get();
  }
  // The last child of the root element (an element among siblings).
  ZXMLNode* LastChild(const char* xml) { return Element(xml)->GetLastChild(); }
  // The control's constructor must take the parent and the id first; the arguments given here
  // follow them, as in Make<ZTemplateXYPad>(&x, &y).
  template <class C, class... A>
  C* Make(A&&... args) {
    auto* c = new C(window.get(), ZString("Templated"), std::forward<A>(args)...);
    return c;
  }
  // Paints the control's background into a fresh bitmap of its size through a recorder.
  ZRecordingDrawer& Paint(ZControl* c, int32_t width = -1, int32_t height = -1, ZColor ground = ZColor(0, 0, 0, 0)) {
    // A negative width keeps the control's own size. Giving a width sets both dimensions, so a
    // height must come with it, and the new size stays on the control afterwards.
    if (width >= 0) c->size = ZPoint(width, height);
    target = std::make_unique<ZBitmap>();
    // A control of zero size still gets a bitmap of one pixel.
    target->SetSize(std::max(1, c->GetWidth()), std::max(1, c->GetHeight()));
    target->Fill(ground);
    // Replaces the previous recorder, so a reference returned by an earlier Paint, and its calls,
    // must not be used after this.
    recorder = std::make_unique<ZRecordingDrawer>(target.get());
    controlDrawer = std::make_unique<ZControlDrawer>(recorder.get(), c);
    controlDrawer->SetOrigin(ZPoint(0, 0), c->GetWidth(), c->GetHeight());
    // The background runs first and its result is kept in painted, so a test can check what the
    // control answered.
    painted = c->PaintBackground(*controlDrawer);
    if (withPaint) c->Paint(*controlDrawer);
    return *recorder;
  }
  // Paint then also runs the control's Paint (controls that draw their items there).
  bool withPaint = false;
  // There is no range check: x and y must lie inside the bitmap of the latest Paint, and one must
  // have run.
  uint32_t Pixel(int32_t x, int32_t y) const { return target->Pixels[x + y * target->Width]; }

  std::unique_ptr<ZTestWindow> window;
  ZPictureTable pictures;
  std::vector<std::unique_ptr<ZXMLNode>> documents;
  // Members are destroyed in reverse order, so the control drawer goes first, then the recorder it
  // draws through, then the bitmap below both.
  std::unique_ptr<ZBitmap> target;
  std::unique_ptr<ZRecordingDrawer> recorder;
  std::unique_ptr<ZControlDrawer> controlDrawer;
  bool painted = false;
};
