// Loading the embedded definition (compressed ZBX) against parsing the checked-in text XML
// it is made from, both from memory into a new tree.
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "product/ZProductDefinition.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string& DefinitionText() {
  static const std::string text = [] {
    std::ifstream file(SORVELIN_PRODUCT_XML, std::ios::binary);
    std::ostringstream out;
    out << file.rdbuf();
    return out.str();
  }();
  return text;
}

void BM_LoadEmbeddedDefinition(benchmark::State& state) {
  for (auto _ : state) {
    ZXMLNode root;
    ZProductDefinition::Load(root);
    benchmark::DoNotOptimize(root.GetChildCount());
  }
}
BENCHMARK(BM_LoadEmbeddedDefinition);

void BM_ParseDefinitionText(benchmark::State& state) {
  const std::string& text = DefinitionText();
  for (auto _ : state) {
    ZXMLNode root;
    ZMemoryStream in;
    in.Attach(text.data(), int32_t(text.size()));
    root.Load(in);
    benchmark::DoNotOptimize(root.GetChildCount());
  }
}
BENCHMARK(BM_ParseDefinitionText);

} // namespace
