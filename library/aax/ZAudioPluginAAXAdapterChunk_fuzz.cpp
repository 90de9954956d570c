// Random and truncated data into SetChunk('Ostr'): never a crash, a hang or a leak, and
// a load that fails leaves the saved state exactly as it was.
#include "library/aax/ZAudioPluginAAXAdapter.h"
#include "library/platform/ZReportSink.h"
#include "product/ZPluginFactory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Swallows every report, so inputs that make the load fail do not each produce output.
struct Silent : ZReportSink {
  void Report(std::u16string_view) override {}
};

// Built on the first call and shared by all later inputs, so the settings one input loads are the
// starting state of the next.
ZAudioPluginAAXAdapter* Adapter() {
  static ZAudioPluginAAXAdapter* adapter = [] {
    // Static because the installed pointer is used after this lambda returns.
    static Silent silent;
    ZReportSink::Install(&silent);
    return new ZAudioPluginAAXAdapter(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}), ZString("Sorvelin"), nullptr);
  }();
  return adapter;
}

std::vector<unsigned char> Chunk(size_t dataSize) {
  return std::vector<unsigned char>(kAAXChunkHeaderSize + dataSize);
}

// GetChunkSize keeps its serialisation and GetChunk hands out those bytes, then clears them, so
// each call sees the current state.
std::vector<unsigned char> Saved() {
  uint32_t size = 0;
  Adapter()->GetChunkSize(ZAudioPluginAAXAdapter::kStateChunkID, &size);
  std::vector<unsigned char> record = Chunk(size);
  auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
  chunk->fSize = int32_t(size);
  Adapter()->GetChunk(ZAudioPluginAAXAdapter::kStateChunkID, chunk);
  return std::vector<unsigned char>(record.begin() + kAAXChunkHeaderSize,
                                    record.begin() + kAAXChunkHeaderSize + chunk->fSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::vector<unsigned char> before = Saved();
  std::vector<unsigned char> record = Chunk(size);
  auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
  chunk->fSize = int32_t(size);
  // An empty input may come with a null pointer, which memcpy must not get; SetChunk then refuses
  // the fSize of 0.
  if (size) std::memcpy(chunk->fData, data, size);
  const AAX_Result result = Adapter()->SetChunk(ZAudioPluginAAXAdapter::kStateChunkID, chunk);
  // An accepted load may change the state, so only a refused one is compared.
  if (result != AAX_SUCCESS && Saved() != before) __builtin_trap();
  return 0;
}
