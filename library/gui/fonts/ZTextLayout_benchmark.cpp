// Laying a 2,000-character paragraph out into 300 pixels (line breaking and measuring, as
// the layout's constructor does), against a plain loop that sums cached advances and
// breaks at blanks; and the whole layout with every glyph handed out.
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZPlainTextSource.h"
#include "library/gui/fonts/ZTextLayout.h"
#include "library/gui/fonts/testing/ZFontTesting.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Steps through the table by 7, which shares no factor with 12, so all twelve words appear before
// one repeats: delay, the, filter, colour and so on. The text is the same in every run, and the
// final resize may cut the last word.
std::string Paragraph() {
  const std::string words[] = {"delay", "feedback", "filter",     "a",      "modulation", "of",
                               "time",  "the",      "dispersion", "colour", "ducking",    "stereo"};
  std::string text;
  for (int i = 0; text.size() < 2000; ++i) {
    text += words[(i * 7) % 12];
    text += ' ';
  }
  text.resize(2000);
  return text;
}

void BM_TextLayoutMeasure(benchmark::State& state) {
  ZFontTestRoots roots;
  auto font = MakeRoboto(-13);
  const ZString text(Paragraph().c_str());
  ZPlainTextSource source(text, font.get());
  for (auto _ : state) {
    // Edges are inclusive, so 0 to 299 is 300 wide. The constructor seeks the source to 0, which
    // lets every iteration reuse it.
    ZTextLayout layout(0, 0, 299, 100000, &source, 0);
    benchmark::DoNotOptimize(layout.TotalHeight);
  }
}
BENCHMARK(BM_TextLayoutMeasure);

void BM_TextLayoutAllGlyphs(benchmark::State& state) {
  ZFontTestRoots roots;
  auto font = MakeRoboto(-13);
  const ZString text(Paragraph().c_str());
  ZPlainTextSource source(text, font.get());
  for (auto _ : state) {
    ZTextLayout layout(0, 0, 299, 100000, &source, 0);
    ZLayoutGlyph g;
    int32_t n = 0;
    while (layout.NextGlyph(&g)) ++n;
    // Passing on the count keeps the glyph loop's result in use.
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_TextLayoutAllGlyphs);

void BM_NaiveLineBreaking(benchmark::State& state) {
  ZFontTestRoots roots;
  auto font = MakeRoboto(-13);
  const std::string text = Paragraph();
  int32_t advance[256];
  for (int c = 0; c < 256; ++c) advance[c] = font->Advance(uint16_t(c));
  for (auto _ : state) {
    // A breakWidth below 0 means no blank since the line began; an overlong word then runs on
    // uncut.
    int32_t lines = 0, w = 0, breakWidth = -1;
    size_t breakAt = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == ' ') {
        breakAt = i + 1;
        breakWidth = w;
      }
      w += advance[c];
      if (w > 300 && breakWidth >= 0) {
        ++lines;
        // The loop's ++i then lands on breakAt: with a blank at index 9, breakAt is 10 and i goes
        // from 9 to 10.
        i = breakAt - 1;
        w = 0;
        breakWidth = -1;
      }
    }
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_NaiveLineBreaking);

} // namespace
