// A 33-name switch against a standard hash map keyed by the lower-cased name, which is
// what a lookup without the switch would do with each stored option name.
#include "library/core/containers/ZStringSwitch.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A name's position here is the index both lookups return. The list must hold 33 names: the
// switch's constructor takes an array of exactly that size, and the map's fill loop counts to 33
// by itself.
const char* const kEditorModes[] = {"Normal", "Big", "Button", "Button (label next to it)",
                                    "Button (label aligned)", "Slider", "Slider (label next to it)",
                                    "Slider (label aligned)", "Check-box", "Check-boxes", "Check-boxes horiz",
                                    "Check-boxes horiz below", "Switcher", "Switcher (no arrows)", "Selector",
                                    "Selector (big)", "Title button", "Title enable button", "XY-pad 1", "XY-pad 2",
                                    "XY-pad 3", "XY-pad 4", "Spacer", "Delimiter", "Meter up horizontal",
                                    "Meter down horizontal", "Meter up", "Meter down", "Bars start",
                                    "Bars start horizontal", "Bars end", "Order", "Order big"};

// The texts looked up: every name, as stored files write them.
std::vector<ZString> Queries() {
  std::vector<ZString> queries;
  for (const char* name : kEditorModes) queries.emplace_back(ZString(name));
  return queries;
}

void BM_StringSwitch33(benchmark::State& state) {
  // Static, so the table survives repeated calls of this function by the benchmark library; the
  // very first Find also builds it, inside the timed loop.
  static ZStringSwitch<33> modes(kEditorModes);
  const std::vector<ZString> queries = Queries();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(modes.Find(queries[i]));
    if (++i == queries.size()) i = 0;
  }
}
BENCHMARK(BM_StringSwitch33);

void BM_UnorderedMapLowerCase33(benchmark::State& state) {
  // Filled before the timed loop, so only key folding and the hash lookup are measured.
  std::unordered_map<std::string, int32_t> modes;
  for (int32_t k = 0; k < 33; ++k) {
    std::string key = kEditorModes[k];
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    modes.emplace(key, k);
  }
  const std::vector<ZString> queries = Queries();
  size_t i = 0;
  // Kept outside the loop so its storage is reused from one lookup to the next.
  std::string key;
  for (auto _ : state) {
    const ZString& text = queries[i];
    key.resize(size_t(text.Length()));
    // The mask keeps the argument within the unsigned char range that std::tolower accepts.
    for (int32_t k = 0; k < text.Length(); ++k) key[size_t(k)] = char(std::tolower(text.At(k) & 0xFF));
    const auto found = modes.find(key);
    // A missing name yields -1, the same answer Find gives.
    benchmark::DoNotOptimize(found == modes.end() ? -1 : found->second);
    if (++i == queries.size()) i = 0;
  }
}
BENCHMARK(BM_UnorderedMapLowerCase33);

} // namespace
