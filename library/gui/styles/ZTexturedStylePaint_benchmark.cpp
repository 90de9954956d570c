// Control painting by the textured style against the drawer calls it comes down to: a
// 400 x 300 panel with a normal caption and four 80 x 24 buttons, all nine-part pictures,
// through ZTexturedStyle::PaintControl beside the same DrawBitmapLayout calls made
// directly (the caption clipped to its strip). The style paints each button through a
// control drawer placing it, as a window does.
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

std::string Picture(int32_t w, int32_t h, uint32_t seed) {
  std::string tga = TgaBytes(w, h, 0);
  std::mt19937 random(seed);
  for (int32_t i = 0; i < w * h; ++i) {
    const uint32_t p = random() | 0xFF000000u;
    std::memcpy(&tga[18 + 4 * size_t(i)], &p, 4);
  }
  return tga;
}

constexpr const char* kSections =
    "<controlcheckbox iconon=\"on\" iconoff=\"off\" icongrayed=\"grayed\"/>"
    "<panel><image><normal><image id=\"panel\" hcorner=\"8\" vcorner=\"8\"/></normal></image>"
    "<normalcaption captionheight=\"24\" painthighcaption=\"0\"><normal><image id=\"caption\" hcorner=\"6\" "
    "vcorner=\"6\"/></normal></normalcaption></panel>"
    "<button><image><normal><image id=\"button\" hcorner=\"6\" vcorner=\"6\"/></normal></image></button>";

struct Bench {
  Bench() {
    style.SetResources(StyleLibrary(MinimalDefinition("", kSections), {{"panel", Picture(40, 40, 1)},
                                                                       {"caption", Picture(40, 24, 2)},
                                                                       {"button", Picture(30, 20, 3)}}));
    style.LoadStyle(nullptr);
    panel = box.Add(3, ZPoint(400, 300));
    panel->captionType = 2;
    for (int32_t i = 0; i < 4; ++i) {
      buttons[i] = new ZControl(panel, ZString("Button"));
      buttons[i]->controlType = 8;
      buttons[i]->size = ZPoint(80, 24);
      buttons[i]->windowPos = ZPoint(20 + 90 * i, 250);
    }
    target.SetSize(400, 300);
  }
  // The style's load needs its fonts.
  ZFontTestRoots fonts;
  ZTexturedStyle style;
  ZStyleTestWindow box;
  ZControl* panel = nullptr;
  ZControl* buttons[4] = {};
  ZBitmap target;
};

// Each button through a control drawer at its place, as the window paints it.
void PaintButtons(Bench& b, ZDrawerToZBitmap& drawer) {
  for (ZControl* button : b.buttons) {
    ZControlDrawer at(&drawer, button);
    at.SetOrigin(button->windowPos, button->size.x, button->size.y);
    b.style.PaintControl(button, at);
  }
}

void BM_StylePanelWithButtons(benchmark::State& state) {
  Bench b;
  ZDrawerToZBitmap drawer(&b.target);
  for (auto _ : state) {
    b.style.PaintControl(b.panel, drawer);
    PaintButtons(b, drawer);
    benchmark::DoNotOptimize(b.target.Pixels);
  }
}
BENCHMARK(BM_StylePanelWithButtons);

void BM_DirectPanelWithButtons(benchmark::State& state) {
  Bench b;
  ZDrawerToZBitmap drawer(&b.target);
  ZBitmap* panel = &b.style.panel.background.Normal().layers[0]->picture;
  ZBitmap* caption = &b.style.panel.Caption(2)->element.Normal().layers[0]->picture;
  ZBitmap* button = &b.style.button.image.Normal().layers[0]->picture;
  for (auto _ : state) {
    drawer.DrawBitmapLayout(ZRect(0, 0, 399, 299), panel, ZRect(0, 0, 39, 39), 8, 8, 0, 0, 0, 255, 1, 1.0);
    const ZRect saved = drawer.GetClipRect();
    drawer.SetClipRect(saved.Intersected(ZRect(0, 0, 399, 23)));
    drawer.DrawBitmapLayout(ZRect(0, 0, 399, 23), caption, ZRect(0, 0, 39, 23), 6, 6, 0, 0, 0, 255, 1, 1.0);
    drawer.SetClipRect(saved);
    for (int32_t i = 0; i < 4; ++i) {
      const int32_t x = 20 + 90 * i;
      drawer.DrawBitmapLayout(ZRect(x, 250, x + 79, 273), button, ZRect(0, 0, 29, 19), 6, 6, 0, 0, 0, 255, 1, 1.0);
    }
    benchmark::DoNotOptimize(b.target.Pixels);
  }
}
BENCHMARK(BM_DirectPanelWithButtons);

} // namespace
