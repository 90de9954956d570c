// The preset file of 5,000 compressed presets: the reload check of an unchanged file
// against two status queries of it, and a cold load by a fresh manager against loading
// the same bytes as a plain tree.
#include "library/io/xml/ZPresetObject.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/presets/ZPresetFile.h"
#include "library/presets/ZPresetManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kPresets = 5000;

// The file is built once, on the first call, and shared by all the benchmarks here. Each of them
// calls this before its timed loop, so the building is not measured.
const std::string& PresetsFile() {
  static const std::string path = [] {
    char pattern[] = "/tmp/presets_benchmark_XXXXXX";
    const char* folder = mkdtemp(pattern);
    std::string file = std::string(folder ? folder : "/tmp") + "/bench.presets";
    // The root is named after the type "bench" followed by "presets", the form the manager's own
    // files have.
    ZXMLNode root(ZString("benchpresets"));
    for (int i = 0; i < kPresets; ++i) {
      ZXMLNode* p = ZXMLNode::NewPooled(ZString("preset"));
      root.AppendChild(p);
      p->SetAttribute("name", ZVariant::FromString(ZString::Int(i)));
      p->SetAttribute("level", ZVariant::FromString(ZString::Int(i * 7)));
      // Eight children for each of the 5,000 presets give 40,000 nodes that compression packs
      // away.
      for (int b = 0; b < 8; ++b) {
        ZXMLNode* band = ZXMLNode::NewPooled(ZString("Band"));
        p->AppendChild(band);
        band->SetAttribute("gain", ZVariant::FromString(ZString::Int(b)));
      }
    }
    ZPresetFile::CompressPresets(root);
    root.SaveToFile(ZString(file.c_str()), false);
    return file;
  }();
  return path;
}

void BM_ReloadPresetsUnchanged(benchmark::State& state) {
  ZPresetObject owner;
  ZPresetManager presets;
  presets.SetPresetType(&owner, ZString("bench"), nullptr, ZString(PresetsFile().c_str()));
  // This first call loads the file outside the timing. The loop then measures the check alone,
  // which relies on the tree not being empty: an empty one is loaded again by every check.
  presets.ReloadPresets();
  for (auto _ : state) {
    presets.ReloadPresets();
    benchmark::DoNotOptimize(presets.GetRoot().GetChildCount());
  }
}
BENCHMARK(BM_ReloadPresetsUnchanged);

void BM_TwoStatCalls(benchmark::State& state) {
  const std::string& path = PresetsFile();
  for (auto _ : state) {
    struct stat a, b;
    // The result is handed on so that the compiler cannot drop the call.
    benchmark::DoNotOptimize(stat(path.c_str(), &a));
    benchmark::DoNotOptimize(stat(path.c_str(), &b));
  }
}
BENCHMARK(BM_TwoStatCalls);

void BM_ColdLoad(benchmark::State& state) {
  ZPresetObject owner;
  const ZString path(PresetsFile().c_str());
  for (auto _ : state) {
    // Created inside the loop, so no iteration finds a remembered file state and each one loads in
    // full.
    ZPresetManager presets;
    presets.SetPresetType(&owner, ZString("bench"), nullptr, path);
    presets.ReloadPresets();
    benchmark::DoNotOptimize(presets.GetRoot().GetChildCount());
  }
}
BENCHMARK(BM_ColdLoad)->Unit(benchmark::kMillisecond);

// The baseline for the cold load: the same file read into a tree without a manager.
void BM_LoadFromFile(benchmark::State& state) {
  const ZString path(PresetsFile().c_str());
  for (auto _ : state) {
    ZXMLNode root;
    root.LoadFromFile(path);
    benchmark::DoNotOptimize(root.GetChildCount());
  }
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond);

} // namespace
