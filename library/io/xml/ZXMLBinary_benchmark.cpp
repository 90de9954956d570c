// A plug-in state tree of 5,000 elements: written and compressed as a state chunk and
// loaded back, against zlib's one-shot calls on the same document; and the plain binary
// form parsed against the text XML form of the same tree.
#include "library/core/variant/ZBuffer.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

namespace {

constexpr int kModules = 50;
constexpr int kParametersPerModule = 99;
// One root, 50 modules and 50 * 99 parameters give 1 + 50 * 100 = 5001 elements. Each benchmark
// reports this as its items per pass, so its rates read as elements per second.
constexpr int64_t kNodes = 1 + kModules * (1 + kParametersPerModule);

// 50 modules of 99 parameters each, with the attributes a saved state carries.
const ZXMLNode& StateTree() {
  // Built once on the first call and kept until the process ends, so the reference stays valid.
  // The benchmarks reach it before their timed loops, which keeps the building out of the results.
  static ZXMLNode* tree = [] {
    auto* root = new ZXMLNode("State");
    root->SetAttribute("Version", ZVariant::FromString("1.3"));
    for (int m = 0; m < kModules; ++m) {
      ZXMLNode* module = ZXMLNode::NewPooled(ZString(u"Module"));
      root->AppendChild(module);
      ZVariant id;
      id.SetInt32(m);
      module->SetAttribute("Id", id);
      module->SetAttribute("Name", ZVariant::FromString("Multiband Delay"));
      for (int p = 0; p < kParametersPerModule; ++p) {
        ZString name(u"#");
        name.Append(ZString::Int(p));
        ZXMLNode* parameter = ZXMLNode::NewPooled(name);
        module->AppendChild(parameter);
        ZVariant value;
        // A different number for each parameter: module 2, parameter 5 gives 0.001 * 203 = 0.203,
        // and the last one 4.949.
        value.SetDouble(0.001 * (m * kParametersPerModule + p));
        parameter->SetAttribute("Value", value);
        // Parameters 0, 3 up to 96 carry the flag, 33 in each module; the text below goes to 0, 10
        // up to 90, ten in each.
        if (p % 3 == 0) {
          ZVariant flag;
          flag.SetBool(true);
          parameter->SetAttribute("Locked", flag);
        }
        if (p % 10 == 0) parameter->SetValue(ZVariant::FromString("Tempo synchronised"));
      }
    }
    return root;
  }();
  return *tree;
}

// Copies the bytes out, since the stream that holds them ends with this function.
std::vector<uint8_t> Serialised(bool compress) {
  ZMemoryStream out;
  StateTree().WriteZBX(out, compress);
  return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
}

std::vector<uint8_t> TextForm() {
  ZMemoryStream out;
  StateTree().WriteTextXML(out, false, false);
  return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
}

void BM_StateWriteCompressed(benchmark::State& state) {
  const ZXMLNode& tree = StateTree();
  for (auto _ : state) {
    // A fresh stream for each pass, so creating and destroying it is timed along with the write.
    ZMemoryStream out;
    tree.WriteZBX(out, true);
    benchmark::DoNotOptimize(out.GetLength());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
}
BENCHMARK(BM_StateWriteCompressed)->Unit(benchmark::kMicrosecond);

// Reference: zlib alone on the plain document the writer produces.
void BM_StateZlibCompress2(benchmark::State& state) {
  const std::vector<uint8_t> plain = Serialised(false);
  // compressBound is the largest size compress2 can need for this input, so the call cannot fail
  // for lack of room.
  std::vector<uint8_t> out(compressBound(uLong(plain.size())));
  for (auto _ : state) {
    // In and out: room on entry, compressed size on return. It has to be set again in each pass,
    // or the second one would offer only the first result's size as room.
    uLongf length = uLongf(out.size());
    compress2(out.data(), &length, plain.data(), uLong(plain.size()), 9);
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
}
BENCHMARK(BM_StateZlibCompress2)->Unit(benchmark::kMicrosecond);

void BM_StateLoadCompressed(benchmark::State& state) {
  const std::vector<uint8_t> chunk = Serialised(true);
  for (auto _ : state) {
    ZMemoryStream in;
    in.Attach(chunk.data(), int32_t(chunk.size()));
    // The tree is destroyed at the end of each pass, inside the timed loop, so the result covers
    // loading and release.
    ZXMLNode tree;
    tree.Load(in);
    benchmark::DoNotOptimize(tree.GetChildCount());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
}
BENCHMARK(BM_StateLoadCompressed)->Unit(benchmark::kMicrosecond);

// Reference: zlib alone inflating the chunk.
void BM_StateZlibUncompress(benchmark::State& state) {
  const std::vector<uint8_t> chunk = Serialised(true);
  // uncompress needs room for the whole document, and the uncompressed form of the same tree has
  // exactly that size.
  std::vector<uint8_t> out(Serialised(false).size());
  for (auto _ : state) {
    uLongf length = uLongf(out.size());
    uncompress(out.data(), &length, chunk.data(), uLong(chunk.size()));
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
}
BENCHMARK(BM_StateZlibUncompress)->Unit(benchmark::kMicrosecond);

void BM_ParsePlainZBX(benchmark::State& state) {
  std::vector<uint8_t> plain = Serialised(false);
  ZBuffer block;
  block.Attach(plain.data(), int32_t(plain.size()));
  for (auto _ : state) {
    ZXMLNode tree;
    // Starts behind the four magic bytes; the same block is parsed again in each pass.
    tree.ParseZBX(block, 4);
    benchmark::DoNotOptimize(tree.GetChildCount());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}
BENCHMARK(BM_ParsePlainZBX)->Unit(benchmark::kMicrosecond);

// The same document through Load, as a host's state chunk in memory arrives.
void BM_LoadPlainZBX(benchmark::State& state) {
  const std::vector<uint8_t> plain = Serialised(false);
  for (auto _ : state) {
    ZMemoryStream in;
    in.Attach(plain.data(), int32_t(plain.size()));
    ZXMLNode tree;
    tree.Load(in);
    benchmark::DoNotOptimize(tree.GetChildCount());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}
BENCHMARK(BM_LoadPlainZBX)->Unit(benchmark::kMicrosecond);

void BM_ParseTextXML(benchmark::State& state) {
  const std::vector<uint8_t> text = TextForm();
  for (auto _ : state) {
    ZMemoryStream in;
    in.Attach(text.data(), int32_t(text.size()));
    ZXMLNode tree;
    tree.ParseTextXML(in);
    benchmark::DoNotOptimize(tree.GetChildCount());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
  // Bytes are counted in the text form here and in the binary form above, so the byte rates are
  // not comparable; the element rates are.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseTextXML)->Unit(benchmark::kMicrosecond);

} // namespace
