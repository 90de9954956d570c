// The multiparameters' part of the plug-in state: saving and loading 45 multiparameters
// (definitions, two links each, value snapshots) against plain ZXMLNode calls that write
// and read the same attributes, children and value blocks.
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Each benchmark starts from the plug-in that Shaped builds, so the two pairs compare on one
// configuration. The store pair calls StoreMultiParameters on it; the plain pair saves it once,
// has Flatten copy the tree into PlainElement records and passes those to Write or Read. Building
// the plug-in and the records stays outside the timed loops, but where a loop creates its own root
// node, creating and destroying that tree is timed too.
constexpr int kMultis = 45;

class Macros : public ZAudioPlugin {
public:
  Macros() : ZAudioPlugin(ZString("Macros")) { SetMultiparameterCount(kMultis); }
  // The targets vector is destroyed right after this body, before the base class, so the
  // parameters are taken down here while their objects still exist.
  ~Macros() override { DestroyParameters(); }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    for (int32_t i = 0; i < 2 * kMultis; ++i) {
      ZString name("T");
      name.Append(ZString::Int(i));
      targets[size_t(i)].Init(this, name, ZString(), ZString());
    }
  }
  // Sized at construction and not resized, so the elements keep their addresses after Init.
  std::vector<ZParameterNumber> targets = std::vector<ZParameterNumber>(2 * kMultis);
};

// 45 named multiparameters in mixed modes, two links each; a third in Banks mode.
std::unique_ptr<Macros> Shaped() {
  auto plugin = std::make_unique<Macros>();
  plugin->PrepareParameters();
  plugin->SetSampleRate(48000.0);
  plugin->Setup();
  for (int i = 0; i < kMultis; ++i) {
    ZMultiParameter& m = *plugin->GetMultiParameter(i);
    m.Name = ZString("Macro ");
    m.Name.Append(ZString::Int(i));
    // i = 0, 1, 2 give Banks, Switch, Normal, and so on: 15 of each.
    m.Mode = i % 3 == 0 ? ZMultiParameter::kBanks : i % 3 == 1 ? ZMultiParameter::kSwitch : ZMultiParameter::kNormal;
    m.Speed.Value().Set(0.1);
    for (int k = 0; k < 2; ++k) {
      ZString target("T");
      // No target is shared: i = 0 drives T0 and T1, i = 44 drives T88 and T89, the last that
      // SetupParameters creates.
      target.Append(ZString::Int(2 * i + k));
      ZTargetParameter& link = m.AddLink(target);
      link.Value.SetNormalizedQuiet(0.1 * k);
      link.RangeMode = k;
      for (int b = 0; b < 4; ++b) link.BankValues[b] = 0.25 * b;
    }
    m.Value.Write(0.3 + 0.01 * i);
  }
  return plugin;
}

void Save(Macros& plugin, ZXMLNode& root) {
  const ZXMLStoreContext saving{ZXMLStoreContext::kSave, &root};
  // A store takes both calls, 0 and then 1, on one context; the load benchmark makes the same pair
  // in the same order.
  plugin.StoreMultiParameters(saving, 0);
  plugin.StoreMultiParameters(saving, 1);
}

void BM_MultiParameterStateSave(benchmark::State& state) {
  auto plugin = Shaped();
  for (auto _ : state) {
    // A fresh root for each iteration, so every save builds its elements anew instead of finding
    // those of the last one.
    ZXMLNode root(ZString("Macrossettings"));
    Save(*plugin, root);
    benchmark::DoNotOptimize(root.GetFirstChild());
  }
}
BENCHMARK(BM_MultiParameterStateSave);

void BM_MultiParameterStateLoad(benchmark::State& state) {
  auto plugin = Shaped();
  ZXMLNode root(ZString("Macrossettings"));
  Save(*plugin, root);
  // Flags without kSave make the same calls load.
  const ZXMLStoreContext loading{0, &root};
  for (auto _ : state) {
    plugin->StoreMultiParameters(loading, 0);
    plugin->StoreMultiParameters(loading, 1);
    benchmark::DoNotOptimize(plugin->GetMultiParameter(0)->GetLinkCount());
  }
}
BENCHMARK(BM_MultiParameterStateLoad);

// The saved tree as plain calls: element names, attribute keys and values, value blocks.
struct PlainElement {
  ZString name;
  std::vector<std::pair<ZHashedString, ZVariant>> attributes;
  std::vector<uint8_t> block;
  std::vector<PlainElement> children;
};

PlainElement Flatten(const ZXMLNode& node) {
  PlainElement out;
  out.name = node.GetName();
  for (const ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next) out.attributes.push_back({a->name, a->value});
  // The buffer starts at 1032 bytes and is then cut to the count GetValueBuffer returns; an empty
  // block means there is nothing to write or read. Read uses a fixed buffer of the same size, so
  // the two must change together.
  out.block.resize(8 * 129);
  out.block.resize(size_t(node.GetValueBuffer(out.block.data(), int32_t(out.block.size()), false, ZXMLNode::kAcceptShort)));
  for (const ZXMLNode* child = node.GetFirstChild(); child; child = child->GetNext()) out.children.push_back(Flatten(*child));
  return out;
}

void Write(const PlainElement& element, ZXMLNode& node) {
  for (const auto& [key, value] : element.attributes) node.SetAttribute(key, value);
  if (!element.block.empty()) node.SetValueBuffer(element.block.data(), int32_t(element.block.size()), false);
  // The numbered elements are looked up as a store does; links are new children each.
  for (const PlainElement& child : element.children) {
    // Links of one multiparameter share an element name, so a lookup there would return the first
    // link for the second and merge them.
    ZXMLNode* sub = element.name == ZString("MultiParameters") ? node.GetOrAddSubItem(child.name) : nullptr;
    if (!sub) {
      sub = ZXMLNode::NewPooled(child.name);
      node.AppendChild(sub);
    }
    Write(child, *sub);
  }
}

double Read(const PlainElement& element, ZXMLNode& node) {
  double sum = 0;
  for (const auto& [key, value] : element.attributes) {
    // GetCachedAttribute takes no key: it relies on the HasAttribute call just before it, so no
    // other lookup on this node may come between.
    if (node.HasAttribute(key)) sum += node.GetCachedAttribute().GetDouble();
  }
  if (!element.block.empty()) {
    uint8_t block[8 * 129];
    sum += node.GetValueBuffer(block, int32_t(element.block.size()), false, ZXMLNode::kPad);
  }
  for (const PlainElement& child : element.children) {
    if (ZXMLNode* sub = node.FindSubItem(child.name)) sum += Read(child, *sub);
  }
  return sum;
}

PlainElement SavedTree() {
  auto plugin = Shaped();
  ZXMLNode root(ZString("Macrossettings"));
  Save(*plugin, root);
  // The element exists because Shaped names every multiparameter. The records hold no node
  // pointers, so they outlive root and the plug-in.
  return Flatten(*root.FindSubItem(ZString("MultiParameters")));
}

void BM_PlainXMLWrite(benchmark::State& state) {
  const PlainElement tree = SavedTree();
  for (auto _ : state) {
    ZXMLNode root(ZString("Macrossettings"));
    // Write fills a node it is given and ignores the record's own name, so the caller creates the
    // top element.
    Write(tree, *root.GetOrAddSubItem(tree.name));
    benchmark::DoNotOptimize(root.GetFirstChild());
  }
}
BENCHMARK(BM_PlainXMLWrite);

void BM_PlainXMLRead(benchmark::State& state) {
  const PlainElement tree = SavedTree();
  ZXMLNode root(ZString("Macrossettings"));
  Write(tree, *root.GetOrAddSubItem(tree.name));
  ZXMLNode& element = *root.FindSubItem(tree.name);
  // The sum gives the reads a result, which keeps the compiler from dropping them.
  for (auto _ : state) benchmark::DoNotOptimize(Read(tree, element));
}
BENCHMARK(BM_PlainXMLRead);

} // namespace
