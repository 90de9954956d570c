// A 2-second time axis (501 ticks) built and laid out on 800 pixels, against formatting
// the same 501 labels with snprintf and measuring each with the font in a plain loop.
#include "library/gui/controls/ZGraphScale.h"

#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/graphics/ZBitmap.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Ignores the requested index in both overrides, so each measurement uses the one font passed in.
// The font is borrowed and must outlive the drawer.
class MeasuringDrawer final : public ZDrawerToZBitmap {
public:
  MeasuringDrawer(ZBitmap* target, ZFont* font) : ZDrawerToZBitmap(target), font_(font) {}
  ZFont* GetStdFont(int32_t) override { return font_; }
  int32_t GetStdMetric(int32_t) override { return 0; }

private:
  ZFont* font_;
};

// Members are built top to bottom and destroyed in reverse, so the roots exist for the font's
// whole life.
struct Fonts {
  ZFontTestRoots roots;
  std::unique_ptr<ZFont> font = MakeRoboto(-13);
};

void BM_TimeScaleBuildAndLayout(benchmark::State& state) {
  Fonts fonts;
  ZBitmap bitmap(8, 8);
  MeasuringDrawer drawer(&bitmap, fonts.font.get());
  ZGraphScale scale;
  for (auto _ : state) {
    // Rebuilding inside the loop puts tick formatting in the timing along with the layout.
    scale.SetTimeTicks(0.0, 2.0, 0.5);
    ZGraphScaleLayout layout;
    benchmark::DoNotOptimize(scale.LayoutLabels(&drawer, 0, 0, 800, 20, 1, layout, {4, true}, 0.0, 1.0, -1));
    benchmark::DoNotOptimize(layout.Labels.data());
  }
}
BENCHMARK(BM_TimeScaleBuildAndLayout);

void BM_SnprintfAndMeasureLabels(benchmark::State& state) {
  Fonts fonts;
  for (auto _ : state) {
    int64_t total = 0;
    // 2000 / 4 + 1 gives 501 labels, the tick count of the 0.5 s scale above.
    for (int32_t ms = 0; ms <= 2000; ms += 4) {
      char text[32];
      if (ms % 1000 == 0)
        std::snprintf(text, sizeof text, "%d s", ms / 1000);
      else
        std::snprintf(text, sizeof text, "%dms", ms);
      total += fonts.font->GetTextWidth(ZString(text));
    }
    // Using the sum keeps the compiler from dropping the measuring loop.
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_SnprintfAndMeasureLabels);

} // namespace
