// Building a description of 200 elements into controls (and destroying them again)
// against parsing the same XML text alone.
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A window with a column of 66 rows: a grid of a label and a knob, 198 controls and
// layouts and the column itself.
std::string Description() {
  std::string xml = "<window id=\"Main\"><vertical layoutspace=\"2\">";
  for (int i = 0; i < 66; ++i) {
    std::string n = std::to_string(i);
    xml += "<grid columns=\"2\"><label id=\"L" + n + "\" caption=\"Parameter " + n + "\" font=\"bold\"/><knob id=\"K" +
           n + "\" layoutratiox=\"100\" help=\"Sets parameter " + n + ".\"/></grid>";
  }
  xml += "<button id=\"Ok\" caption=\"Ok\"/></vertical></window>";
  return xml;
}

void Parse(const std::string& xml, ZXMLNode& node) {
  ZMemoryStream in;
  in.Attach(xml.data(), int32_t(xml.size()));
  node.ParseTextXML(in);
}

void BM_BuildDescription(benchmark::State& state) {
  ZWindowsModule& module = ZHeadlessGUI::Module();
  const std::string xml = Description();
  ZXMLNode node;
  Parse(xml, node);
  for (auto _ : state) {
    ZTestWindow window(module.GetRootControl(), 300, 200);
    window.LoadAttributes(node);
    benchmark::DoNotOptimize(window.GetChildCount());
  }
}
BENCHMARK(BM_BuildDescription);

void BM_ReferenceParseDescription(benchmark::State& state) {
  const std::string xml = Description();
  for (auto _ : state) {
    ZXMLNode node;
    Parse(xml, node);
    benchmark::DoNotOptimize(node.GetChildCount());
  }
}
BENCHMARK(BM_ReferenceParseDescription);

} // namespace
