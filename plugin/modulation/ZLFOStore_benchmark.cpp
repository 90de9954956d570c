// Saving and loading the settings of eight modulators (one element each, every kind),
// against writing and reading the same elements and attributes with plain ZXMLNode calls.
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZLFO.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Times the store code of ZLFO against a plain tree workload of the same content. Both benchmarks
// start from the same Modulators set-up and build a new root in each iteration, so creating nodes
// counts on both sides. The first calls Store twice per modulator, to save and then to load. The
// second saves once before timing, flattens the result into attribute records with Collect, and
// then times only writing and reading those records.
constexpr int32_t kModulators = 8;

class Plugin : public ZAudioPlugin {
public:
  Plugin() : ZAudioPlugin(ZString("LFOStoreBench")) { SetInputCount(1); }
};

struct Modulators {
  Modulators() {
    for (int32_t i = 0; i < kModulators; ++i) {
      lfos.push_back(std::make_unique<ZLFO>(&plugin));
      ZLFO& lfo = *lfos.back();
      // The remainder wraps the eight modulators over five modes: modulators 5, 6 and 7 repeat
      // modes 0, 1 and 2.
      lfo.Mode = i % 5;
      lfo.Frequency.Value().Set(0.5 + i);
      lfo.PhaseSyncGroup = i % 4;
      lfo.Follower.Attack.Value().Set(0.2);
      lfo.Envelope.ActionOn = 2;
      lfo.Randomizer.Speed.Value().Set(0.3);
      lfo.Pitch.Accuracy.Value().Set(0.6);
    }
  }
  // Declared before the modulators, which were built with its address, so it is destroyed after
  // them.
  Plugin plugin;
  std::vector<std::unique_ptr<ZLFO>> lfos;
};

ZString Name(int32_t i) {
  ZString name("LFO");
  name.Append(ZString::Int(i));
  return name;
}

void BM_SaveAndLoadEightModulators(benchmark::State& state) {
  Modulators m;
  for (auto _ : state) {
    ZXMLNode root(ZString("LFOs"));
    for (int32_t i = 0; i < kModulators; ++i) {
      ZXMLNode* element = root.GetOrAddSubItem(Name(i));
      m.lfos[size_t(i)]->Store(ZXMLStoreContext{ZXMLStoreContext::kSave, element});
      m.lfos[size_t(i)]->Store(ZXMLStoreContext{0, element});
    }
    benchmark::DoNotOptimize(root.GetChildCount());
  }
  state.SetItemsProcessed(state.iterations() * kModulators);
}
BENCHMARK(BM_SaveAndLoadEightModulators);

// The saved elements' attributes, written into a new tree and read back as plain values.
struct Attribute {
  std::vector<int32_t> path;  // child positions from the modulator's element
  ZHashedString key;
  ZVariant value;
};

// Walks depth first. The path is shared by the whole recursion and copied into each record; the
// push and pop around the call must stay paired, or later siblings get wrong positions.
void Collect(const ZXMLNode& node, std::vector<int32_t>& path, std::vector<Attribute>& out) {
  for (const ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next) out.push_back({path, a->name, a->value});
  int32_t k = 0;
  for (const ZXMLNode* c = node.GetFirstChild(); c; c = c->GetNext(), ++k) {
    path.push_back(k);
    Collect(*c, path, out);
    path.pop_back();
  }
}

void BM_PlainAttributesOfEightModulators(benchmark::State& state) {
  Modulators m;
  ZXMLNode saved(ZString("LFOs"));
  std::vector<std::vector<Attribute>> attributes(kModulators);
  // The timed loop looks children up by name, so the positions are turned into names beforehand.
  // The path {1, 0} becomes the name of the second child followed by the name of that child's
  // first child.
  std::vector<std::vector<std::vector<ZString>>> names(kModulators);
  for (int32_t i = 0; i < kModulators; ++i) {
    ZXMLNode* element = saved.GetOrAddSubItem(Name(i));
    m.lfos[size_t(i)]->Store(ZXMLStoreContext{ZXMLStoreContext::kSave, element});
    std::vector<int32_t> path;
    Collect(*element, path, attributes[size_t(i)]);
    for (const Attribute& a : attributes[size_t(i)]) {
      std::vector<ZString> along;
      const ZXMLNode* node = element;
      for (int32_t k : a.path) {
        node = node->GetFirstChild();
        for (int32_t j = 0; j < k; ++j) node = node->GetNext();
        along.push_back(node->GetName());
      }
      names[size_t(i)].push_back(along);
    }
  }
  for (auto _ : state) {
    ZXMLNode root(ZString("LFOs"));
    double sum = 0.0;
    for (int32_t i = 0; i < kModulators; ++i) {
      ZXMLNode* element = root.GetOrAddSubItem(Name(i));
      const auto& list = attributes[size_t(i)];
      for (size_t a = 0; a < list.size(); ++a) {
        ZXMLNode* node = element;
        for (const ZString& n : names[size_t(i)][a]) node = node->GetOrAddSubItem(n);
        node->SetAttribute(list[a].key, list[a].value);
      }
      for (size_t a = 0; a < list.size(); ++a) {
        ZXMLNode* node = element;
        // The result needs no null check because the loop above has already created each element
        // on the path.
        for (const ZString& n : names[size_t(i)][a]) node = node->FindSubItem(n);
        // HasAttribute has to come first: GetCachedAttribute returns the attribute it has just
        // found.
        if (node->HasAttribute(list[a].key)) sum += node->GetCachedAttribute().GetDouble();
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kModulators);
}
BENCHMARK(BM_PlainAttributesOfEightModulators);

} // namespace
