// A 2 KB help text behind the standard tag sets: read and laid out at 800 pixels against
// the event reader alone over the same text plus one width measurement of its plain
// characters; and painted into a bitmap against drawing the same glyphs with the drawer
// straight from a plain layout.
#include "library/gui/fonts/ZPlainTextSource.h"
#include "library/gui/fonts/ZTextLayout.h"
#include "library/gui/text/ZRichText.h"
#include "library/gui/text/testing/ZRichTextTesting.h"
#include "library/io/xml/ZXMLEventHandler.h"
#include "library/io/xml/ZXMLEventParser.h"
#include "library/io/xml/ZXMLNode.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The passages mix tags that the standard sets define, such as name, with direct ones such as i
// and img, so reading them replays tag sets as well.
const char* const kSentences[] = {
    "<name><img icon=save> Save</name> button replaces the current preset with the settings in use. ",
    "<control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> for more accuracy. ",
    "The <value>delay time</value> ranges from <range>1 ms to 2 s</range>; see <reference>Feedback</reference>. ",
    "Double-click resets the <symbol>value</symbol> to its default, as in <example>the factory preset</example>. ",
};

std::string HelpText() {
  std::string text;
  // Whole sentences are appended until 2048 bytes are reached, so no tag is cut in two and the
  // result runs over by less than one sentence.
  for (int i = 0; text.size() < 2048; ++i) text += kSentences[i % 4];
  return text;
}

ZString Markup() {
  // The set definitions go ahead of the help text, whose tags can then be replayed from them.
  ZString markup(ZRichText::StandardTagSets());
  markup.Append(ZString(HelpText().c_str()));
  return markup;
}

// The characters outside the tags.
class PlainText : public ZXMLEventHandler {
public:
  int32_t OnElement(const ZString&, ZXMLAttributeList*, uint8_t) override { return 0; }
  void OnText(const ZString& piece) override { text.Append(piece); }
  ZString text;
};

class Counter : public ZXMLEventHandler {
public:
  // The comma expression counts the event and still returns 0, as PlainText does.
  int32_t OnElement(const ZString&, ZXMLAttributeList*, uint8_t) override { return ++n, 0; }
  void OnText(const ZString&) override { ++n; }
  int64_t n = 0;
};

void BM_RichTextSetMarkupAndLayout(benchmark::State& state) {
  ZRichTextTestBench bench(800, 600);
  const ZString markup = Markup();
  for (auto _ : state) {
    // Each pass starts from an empty document, so the whole reading is timed; the drawer and the
    // mark-up are prepared once outside the loop.
    ZRichText document;
    document.SetMarkup(markup);
    ZRichTextContext context(&document, &bench.drawer, -1, ZColor());
    benchmark::DoNotOptimize(document.Layout(context, 800, 100000));
  }
}
BENCHMARK(BM_RichTextSetMarkupAndLayout);

void BM_EventReaderAndOneWidth(benchmark::State& state) {
  ZRichTextTestBench bench(800, 600);
  const ZString markup = Markup();
  // The plain characters are extracted once before the timing; within the loop the parser feeds
  // only the counter.
  PlainText plain;
  ZXMLEventParser::Parse(markup, plain);
  ZFont* font = bench.drawer.Font(0);
  for (auto _ : state) {
    Counter counter;
    ZXMLEventParser::Parse(markup, counter);
    benchmark::DoNotOptimize(counter.n);
    benchmark::DoNotOptimize(font->GetTextWidth(plain.text));
  }
}
BENCHMARK(BM_EventReaderAndOneWidth);

void BM_RichTextPaint(benchmark::State& state) {
  ZRichTextTestBench bench(800, 600);
  // Reading the mark-up stays outside the loop and out of the figure.
  bench.document.SetMarkup(Markup());
  for (auto _ : state) {
    bench.document.Paint(&bench.drawer, 0, 0, 799, 599, false, -1, ZColor());
    benchmark::DoNotOptimize(bench.bitmap.Pixels[0]);
  }
}
BENCHMARK(BM_RichTextPaint);

void BM_PlainGlyphsWithTheDrawer(benchmark::State& state) {
  ZRichTextTestBench bench(800, 600);
  PlainText plain;
  ZXMLEventParser::Parse(Markup(), plain);
  ZPlainTextSource source(plain.text, bench.drawer.Font(0));
  const ZColor color = bench.drawer.GetStdColor(0);
  for (auto _ : state) {
    // NextGlyph uses the layout up, so each pass needs a new one, and building it is part of the
    // time measured.
    ZTextLayout layout(0, 0, 799, 599, &source, 0);
    ZLayoutGlyph g;
    while (layout.NextGlyph(&g)) {
      // A glyph without a mask or with an empty one has nothing to draw, and an empty size would
      // put the inclusive right or bottom edge before the left or top one.
      if (!g.Mask || g.Mask->Width <= 0 || g.Mask->Height <= 0) continue;
      bench.drawer.AlphaMask(g.MaskX, g.MaskY, g.MaskX + g.Mask->Width - 1, g.MaskY + g.Mask->Height - 1,
                             const_cast<ZAlphaMask*>(g.Mask), 0, 0, color, 1);
    }
    benchmark::DoNotOptimize(bench.bitmap.Pixels[0]);
  }
}
BENCHMARK(BM_PlainGlyphsWithTheDrawer);

} // namespace
