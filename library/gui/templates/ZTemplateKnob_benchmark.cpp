// Skinned-control painting against the same work as direct drawer calls:
//   KnobPaint / KnobDirect     a 98 x 98 knob at scale 0.5 from a 51-frame strip of
//                              196-pixel frames, with an arc picture and the value text
//                              inside: ZTemplateKnob::PaintBackground against one
//                              StretchBlt, one StretchBltArc and one AlignedTextOut;
//   SwitchPaint / SwitchDirect a two-state switch repaint against one StretchBlt of its
//                              frame.
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZControlParameter.h"
#include "library/io/ui/ZValueBase.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/templates/ZTemplateKnob.h"
#include "library/gui/templates/ZTemplateSwitch.h"
#include "library/gui/templates/testing/ZFakeValue.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Every pixel gets 0xC0 in its top byte and x * 7 + y * 3 below it, so (10, 2) holds 0xC000004C
// and neighbours differ. The result is a raw new object that the callers here hand straight to
// AddPictureToTable.
ZPicture* Picture(int32_t w, int32_t h) {
  ZBitmap b;
  b.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) b.Pixels[x + y * w] = 0xC0000000u | uint32_t((x * 7 + y * 3) & 0xFFFFFF);
  auto* p = new ZPicture;
  p->SetBitmap(b);
  return p;
}

struct ZBench {
  ZBench() : window(ZHeadlessGUI::Module().GetRootControl(), 200, 200) {
    AddPictureToTable(pictures, ZString("strip"), Picture(196, 196 * 51));
    AddPictureToTable(pictures, ZString("arc"), Picture(196, 196));
    AddPictureToTable(pictures, ZString("two"), Picture(60, 80));
    window.Layout();
    // KnobDirect repeats 0.62 and "12.5 dB" as literals, so a change here must be made there too,
    // or the two benchmarks stop doing equal work.
    value.position = 0.62;
    value.text = "12.5 dB";
    target.SetSize(98, 98);
    target.Fill(ZColor(0, 0, 0, 255));
  }
  void Load(ZControl* c, const char* xml) {
    ZXMLNode node(ZString("k"));
    ZMemoryStream in;
    in.Attach(xml, int32_t(std::strlen(xml)));
    node.ParseTextXML(in);
    // LoadTemplate is virtual, so a control derived from ZTemplateKnob runs its own override; any
    // other control is left unloaded, with no error.
    if (auto* k = dynamic_cast<ZTemplateKnob*>(c)) k->LoadTemplate(node, &pictures);
  }
  ZTestWindow window;
  ZPictureTable pictures;
  ZFakeValue value;
  ZBitmap target;
};

ZBench& Shared() {
  // Built on the first call and never deleted, so the benchmarks share one window and picture
  // table and no teardown runs at exit.
  static ZBench* bench = new ZBench;
  return *bench;
}

ZTemplateKnob* Knob(ZBench& b) {
  static ZTemplateKnob* knob = [&] {
    auto* k = new ZTemplateKnob(&b.window, ZString("Knob"), &b.value);
    b.Load(k, "<k image='strip' count='51' imagearc='arc' unitsinside='1' fontheight='20' size='196,196'/>");
    k->scaleX = k->scaleY = 0.5;
    // Set after loading, which gives the size in template pixels: 196 at scale 0.5 makes 98.
    k->size = ZPoint(98, 98);
    return k;
  }();
  return knob;
}

void KnobPaint(benchmark::State& state) {
  ZBench& b = Shared();
  ZTemplateKnob* k = Knob(b);
  ZDrawerToZBitmap inner(&b.target);
  ZControlDrawer drawer(&inner, k);
  drawer.SetOrigin(ZPoint(0, 0), 98, 98);
  for (auto _ : state) {
    k->PaintBackground(drawer);
    // Makes the compiler treat the painted memory as observed, so the pixel writes can't be
    // dropped from the loop.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(KnobPaint);

void KnobDirect(benchmark::State& state) {
  ZBench& b = Shared();
  ZTemplateKnob* k = Knob(b);
  ZDrawerToZBitmap d(&b.target);
  ZBitmap* frames = k->frames.GetBitmap(98, true);
  ZBitmap* arc = k->arc.GetBitmap(98, true);
  // 50 * 0.62 is 31, the index of the frame to copy. Its height comes from the bitmap returned,
  // not from 196, because the set may answer a 98-pixel request with a reduced picture.
  const int32_t f = int32_t(std::nearbyint(50 * 0.62)), fh = frames->Height / 51;
  // The sweep leaves baseAngle free at both ends: at 40 degrees the arc runs from 40 to 40 + 280 *
  // 0.62 = 213.6 degrees.
  const double a0 = k->baseAngle, a1 = k->baseAngle + (2 * 3.141592653589793 - 2 * k->baseAngle) * 0.62;
  const ZString text("12.5 dB");
  // Prepared once outside the loop, at the knob's own scale, so that the loop times the drawing
  // calls alone.
  k->fontTemplate.PrepareFont(0.5, 0.5);
  for (auto _ : state) {
    d.StretchBlt(0, 0, 97, 97, frames, 0, f * fh, frames->Width - 1, f * fh + fh - 1, 255, 1);
    d.StretchBltArc(0, 0, 97, 97, arc, 0, 0, arc->Width - 1, arc->Height - 1, a0, a1, 255, 1);
    d.AlignedTextOut(&k->fontTemplate.font, 0, 0, 97, 97, &text, 9, ZColor(255, 255, 255, 255), 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(KnobDirect);

ZTemplateSwitch* Switch(ZBench& b) {
  static ZTemplateSwitch* sw = [&] {
    auto* s = new ZTemplateSwitch(&b.window, ZString("Switch"), &b.value);
    b.Load(s, "<s image='two' count='2'/>");
    return s;
  }();
  return sw;
}

void SwitchPaint(benchmark::State& state) {
  ZBench& b = Shared();
  ZTemplateSwitch* s = Switch(b);
  ZDrawerToZBitmap inner(&b.target);
  ZControlDrawer drawer(&inner, s);
  drawer.SetOrigin(ZPoint(0, 0), s->GetWidth(), s->GetHeight());
  for (auto _ : state) {
    s->PaintBackground(drawer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(SwitchPaint);

void SwitchDirect(benchmark::State& state) {
  ZBench& b = Shared();
  ZTemplateSwitch* s = Switch(b);
  ZDrawerToZBitmap d(&b.target);
  ZBitmap* frames = s->frames.GetBitmap(s->GetWidth(), true);
  const int32_t w = s->GetWidth(), h = s->GetHeight();
  for (auto _ : state) {
    // 80 rows hold two frames of 40, so rows 40 to 79 are the second one. The literals hold only
    // while GetBitmap returns the full-size picture for the switch's width.
    d.StretchBlt(0, 0, w - 1, h - 1, frames, 0, 40, frames->Width - 1, 79, 255, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(SwitchDirect);

} // namespace
