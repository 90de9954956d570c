// Filling the preset list of a folder of 5,000 compressed presets with a two-word search
// against matching the same 5,000 name and information texts with the search alone.
#include "library/core/string/ZSearchFilter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/ZPresetList.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kPresets = 5000;

// Built on first use and shared by both benchmarks, so they work on the same texts. The folder is
// never freed.
ZXMLNode& Folder() {
  static ZXMLNode* folder = [] {
    auto* f = new ZXMLNode(ZString("Directory"));
    const char* words[] = {"Warm", "Bass", "Lead", "Pad", "Deep", "Bright"};
    for (int i = 0; i < kPresets; ++i) {
      ZXMLNode* p = ZXMLNode::NewPooled(ZString("preset"));
      f->AppendChild(p);
      // The running number makes each name unique, so no pass renames a preset and every iteration
      // sees the same tree.
      ZString name(words[i % 6]);
      name.Append(ZString(" "));
      name.Append(ZString::Int(i));
      p->SetAttribute("name", ZVariant::FromString(name));
      // The information word changes every six presets, so name and information pair up
      // differently over a cycle of 36. "bass warm" fits i % 36 == 1 (Bass, Warm) and i % 36 == 6
      // (Warm, Bass): 139 each, 278 of the 5,000.
      p->SetAttribute("info", ZVariant::FromString(ZString(words[(i / 6) % 6])));
      p->GetOrAddSubItem(ZString("Band"))->SetAttribute("gain", ZVariant::FromString(ZString("0.5")));
    }
    ZPresetFile::CompressPresets(*f);
    return f;
  }();
  return *folder;
}

void BM_PresetListFill(benchmark::State& state) {
  ZXMLNode& folder = Folder();
  ZSearchFilter query;
  ZPresetList::ParseSearch(ZString("bass warm"), query);
  ZPresetObject owner;
  ZPresetList::Options options;
  options.query = &query;
  for (auto _ : state) {
    // The vector is created inside the loop, so its growth and destruction are part of the
    // measured time.
    std::vector<ZPresetList::Row> rows;
    ZPresetList::AddPresetRows(folder, false, options, &owner, nullptr, rows);
    benchmark::DoNotOptimize(rows.size());
  }
}
BENCHMARK(BM_PresetListFill)->Unit(benchmark::kMicrosecond);

void BM_SearchFilterMatches(benchmark::State& state) {
  // The texts are joined before the timed loop, in the name, blank, information form that
  // AddPresetRows searches, leaving only the matching to be measured.
  std::vector<ZString> texts;
  for (ZXMLNode* p = Folder().GetFirstChild(); p; p = p->GetNext()) {
    ZString name, info;
    p->GetAttributeString(name, "name", ZString());
    p->GetAttributeString(info, "info", ZString());
    name.Append(ZString(" "));
    name.Append(info);
    texts.push_back(name);
  }
  ZSearchFilter query;
  ZPresetList::ParseSearch(ZString("bass warm"), query);
  for (auto _ : state) {
    int n = 0;
    for (const ZString& t : texts) n += query.Matches(t) ? 1 : 0;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_SearchFilterMatches)->Unit(benchmark::kMicrosecond);

} // namespace
