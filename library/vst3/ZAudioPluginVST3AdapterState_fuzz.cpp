// Random and truncated host streams into the adapter's setState: never a crash, a hang
// or a leak, and a load that fails leaves the saved state exactly as it was. The first
// byte sets how many bytes the host hands out per read (0: as many as asked).
#include "library/platform/ZReportSink.h"
#include "library/platform/vst3/host/MemoryStream.h"
#include "library/vst3/ZAudioPluginVST3Adapter.h"
#include "product/ZPluginFactory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Silent : ZReportSink {
  void Report(std::u16string_view) override {}
};

ZAudioPluginVST3Adapter* Adapter() {
  static ZAudioPluginVST3Adapter* adapter = [] {
    static Silent silent;
    ZReportSink::Install(&silent);
    auto* a = new ZAudioPluginVST3Adapter(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}), ZString("Sorvelin"), nullptr);
    a->initialize(nullptr);
    return a;
  }();
  return adapter;
}

std::vector<vst3::uint8> Saved() {
  auto* stream = new vst3::MemoryStream;
  Adapter()->getState(stream);
  std::vector<vst3::uint8> bytes = stream->bytes();
  stream->release();
  return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<vst3::uint8> before = Saved();
  auto* stream = new vst3::MemoryStream(data + 1, size - 1);
  stream->SetReadLimit(data[0] == 0 ? 0 : int32_t(data[0]) * 37);
  const vst3::tresult result = Adapter()->setState(stream);
  stream->release();
  if (result != vst3::kResultOk && Saved() != before) __builtin_trap();
  return 0;
}
