// Random and truncated chunks into the effect's setChunk: never a crash, a hang or a
// leak, and a chunk that is refused leaves the saved state exactly as it was.
#include "library/platform/ZReportSink.h"
#include "library/vst2/ZAudioPluginVSTAdapter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Silent : ZReportSink {
  void Report(std::u16string_view) override {}
};

vst2::VstIntPtr NoHost(vst2::AEffect*, vst2::int32 opcode, vst2::int32, vst2::VstIntPtr, void*, float) {
  return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

ZAudioPluginVSTAdapter* Adapter() {
  static ZAudioPluginVSTAdapter* adapter = [] {
    static Silent silent;
    ZReportSink::Install(&silent);
    // The product as a host gets it.
    ZAudioPluginVSTAdapter* a = ZAudioPluginVSTAdapter::CreateInstance("Sorvelin", "", kSorvelinUniqueId, &NoHost);
    if (!a) __builtin_trap();
    return a;
  }();
  return adapter;
}

std::vector<uint8_t> Saved() {
  void* data = nullptr;
  const vst2::int32 size = Adapter()->getChunk(&data, false);
  const auto* bytes = static_cast<const uint8_t*>(data);
  return size > 0 && bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> before = Saved();
  // The host's bytes are its own: the effect must not write into them.
  std::vector<uint8_t> chunk(data, data + size);
  const vst2::int32 result = Adapter()->setChunk(chunk.data(), vst2::int32(chunk.size()), size % 2 == 1);
  if (result != 1 && Saved() != before) __builtin_trap();
  return 0;
}
