// Quick Search over 1 MB of text against a naive case-folding scan.
#include "library/core/string/ZStringSearcher.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Collects at least 524,288 UTF-16 units, which is 1 MB, and puts the needle last so that a search
// has to cross the whole text. Its capitals make case folding necessary for a match.
std::u16string MakeText() {
  std::u16string text;
  const char16_t* words[] = {u"Delay ", u"Feedback ", u"Resonance ", u"Chorus ", u"Flanger ", u"Phaser "};
  for (int i = 0; text.size() < (1u << 20) / 2; ++i) text += words[i % 6];
  text += u"NEEDLEPATTERN";
  return text;
}

const ZString& Text() {
  static const ZString text(MakeText().c_str());
  return text;
}

char16_t Fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// Moves on by one position after each mismatch and folds both sides at every comparison; it lowers
// A-Z but leaves accents alone.
int32_t NaiveFind(const char16_t* text, int32_t length, const char16_t* pattern, int32_t n) {
  for (int32_t i = 0; i + n <= length; ++i) {
    int32_t j = 0;
    while (j < n && Fold(text[i + j]) == Fold(pattern[j])) ++j;
    if (j == n) return i;
  }
  return -1;
}

void BM_ZStringSearcherFind(benchmark::State& state) {
  ZStringSearcher searcher("needlepattern", false);
  for (auto _ : state) benchmark::DoNotOptimize(searcher.Find(Text()));
  // Each UTF-16 unit counts as two bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * Text().Length() * 2);
}
BENCHMARK(BM_ZStringSearcherFind);

void BM_NaiveFoldingFind(benchmark::State& state) {
  const ZString& text = Text();
  // 13 is the length of the pattern, which NaiveFind does not measure itself.
  for (auto _ : state) benchmark::DoNotOptimize(NaiveFind(text.WideText(), text.Length(), u"needlepattern", 13));
  state.SetBytesProcessed(int64_t(state.iterations()) * text.Length() * 2);
}
BENCHMARK(BM_NaiveFoldingFind);

} // namespace
