// Building and discarding a 100k-node tree from the pools against plain new/delete nodes
// of the same shape.
#include "library/io/xml/ZXMLNode.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the leaf elements only: with one group per hundred leaves, each pass also builds 1000
// groups that the reported item rate leaves out.
constexpr int kNodes = 100000;

void BM_ZXMLNodeBuild100k(benchmark::State& state) {
  ZVariant value;
  value.SetInt32(7);
  for (auto _ : state) {
    ZXMLNode root("root");
    ZXMLNode* group = nullptr;
    for (int i = 0; i < kNodes; ++i) {
      // Index 0 is a multiple of 100, so a group exists before the first leaf is appended.
      // Ownership passes to the root at once, and the root's destructor returns the whole tree to
      // the pool.
      if (i % 100 == 0) group = ZXMLNode::NewPooled("group"), root.AppendChild(group);
      ZXMLNode* n = ZXMLNode::NewPooled("item");
      group->AppendChild(n);
      n->SetAttribute("id", value);
    }
    // The root dies at the end of each pass, inside the timed loop, so the figure covers teardown
    // as well as building.
    benchmark::DoNotOptimize(root.GetChildCount());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
}
BENCHMARK(BM_ZXMLNodeBuild100k)->Unit(benchmark::kMillisecond);

// The reference: a heap node per element with a std::string name and one attribute.
struct PlainNode {
  std::string name;
  std::string attributeName;
  int attributeValue = 0;
  // Owning pointers make the root's destruction free every descendant one by one, the counterpart
  // of the pooled teardown above.
  std::vector<std::unique_ptr<PlainNode>> children;
};

void BM_PlainNodesBuild100k(benchmark::State& state) {
  for (auto _ : state) {
    auto root = std::make_unique<PlainNode>();
    root->name = "root";
    PlainNode* group = nullptr;
    for (int i = 0; i < kNodes; ++i) {
      if (i % 100 == 0) {
        root->children.push_back(std::make_unique<PlainNode>());
        group = root->children.back().get();
        group->name = "group";
      }
      auto n = std::make_unique<PlainNode>();
      n->name = "item";
      n->attributeName = "id";
      n->attributeValue = 7;
      group->children.push_back(std::move(n));
    }
    benchmark::DoNotOptimize(root->children.size());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
}
BENCHMARK(BM_PlainNodesBuild100k)->Unit(benchmark::kMillisecond);

} // namespace
