// Element painting against the drawer call it comes down to: a 200 x 60 nine-part button
// from a 60 x 60 picture through ZStyleElement::PaintForState beside one direct
// DrawBitmapLayout with the same arguments, and a colorized layer after its first paint
// (a cache hit) beside the same element uncolorized.
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/styles/ZStyleElement.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

std::string Picture() {
  std::string tga = TgaBytes(60, 60, 0);
  std::mt19937 random(3);
  for (int32_t i = 0; i < 60 * 60; ++i) {
    const uint32_t p = random() | 0xFF000000u;
    std::memcpy(&tga[18 + 4 * size_t(i)], &p, 4);
  }
  return tga;
}

struct Bench {
  Bench() {
    style.SetResources(StyleLibrary(MinimalDefinition(), {{"button", Picture()}}));
    ZXMLNode node;
    ParseXML(node, "<e><normal changecolorbycolorize=\"255\"><image id=\"button\" hcorner=\"12\" vcorner=\"12\"/>"
                   "</normal></e>");
    element.Load(node, style, 0);
    target.SetSize(240, 80);
    control = box.Add(8, ZPoint(200, 60));
  }
  ZFrameStyle style;
  ZStyleElement element;
  ZBitmap target;
  ZStyleTestWindow box;
  ZControl* control = nullptr;
};

void BM_ElementNinePart(benchmark::State& state) {
  Bench b;
  ZDrawerToZBitmap drawer(&b.target);
  for (auto _ : state) {
    b.element.PaintForState(b.control, drawer, 0, 0, 199, 59, 0x01, true);
    benchmark::DoNotOptimize(b.target.Pixels);
  }
}
BENCHMARK(BM_ElementNinePart);

void BM_DirectNinePart(benchmark::State& state) {
  Bench b;
  ZDrawerToZBitmap drawer(&b.target);
  ZBitmap* picture = &b.element.Normal().layers[0]->picture;
  for (auto _ : state) {
    drawer.DrawBitmapLayout(ZRect(0, 0, 199, 59), picture, ZRect(0, 0, 59, 59), 12, 12, 0, 0, 0, 255, 1, 1.0);
    benchmark::DoNotOptimize(b.target.Pixels);
  }
}
BENCHMARK(BM_DirectNinePart);

void BM_ElementColorizedCacheHit(benchmark::State& state) {
  Bench b;
  ZDrawerToZBitmap drawer(&b.target);
  b.control->colorize = ZColor(255, 64, 0, 255);
  b.element.PaintForState(b.control, drawer, 0, 0, 199, 59, 0x01, true);
  for (auto _ : state) {
    b.element.PaintForState(b.control, drawer, 0, 0, 199, 59, 0x01, true);
    benchmark::DoNotOptimize(b.target.Pixels);
  }
}
BENCHMARK(BM_ElementColorizedCacheHit);

} // namespace
