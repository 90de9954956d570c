// Reading a FLAC stream into a sample buffer against libFLAC decoding it to memory
// alone, so the cost of the framework's collection and conversion can be read off.
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/stream/ZMemoryStream.h"

#include <FLAC/stream_decoder.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// 2^20 is 1048576 frames. Both benchmarks read frame kFrames - 1 afterwards, and the libFLAC one
// sizes its arrays by it, so the encoded stream has to hold exactly this many.
constexpr int32_t kFrames = 1 << 20;

// 1 M stereo frames of two detuned tones with a little noise, as 16-bit FLAC.
const std::vector<uint8_t>& Encoded() {
  // Built on the first call and kept. Both benchmarks call this before their timed loop, so the
  // encoding stays out of the measurement.
  static const std::vector<uint8_t> bytes = [] {
    ZSampleBuffer b;
    b.SetFormat(2, 44100.0, kFrames, false);
    b.SetBitsPerSample(16);
    uint32_t noise = 1;
    for (int32_t i = 0; i < kFrames; ++i) {
      // A linear congruential step; unsigned arithmetic wraps modulo 2^32 by definition. The shift
      // below keeps the top 12 bits, 0 to 4095, which become -2048 to 2047 and then about -0.02 to
      // 0.02, so the tones stay well inside full scale.
      noise = noise * 1664525u + 1013904223u;
      const float n = float(int32_t(noise >> 20) - 2048) * 1e-5f;
      b.GetChannel(0)[i] = 0.5f * float(std::sin(i * 0.031)) + n;
      b.GetChannel(1)[i] = 0.4f * float(std::sin(i * 0.029)) - n;
    }
    ZMemoryStream m;
    b.WriteFLAC(m);
    return std::vector<uint8_t>(m.GetData(), m.GetData() + m.GetLength());
  }();
  return bytes;
}

void BM_ReadFLAC(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Encoded();
  ZSampleBuffer b;
  for (auto _ : state) {
    // A new stream for each pass, so that reading starts at the first byte again.
    ZMemoryStream m;
    m.Attach(bytes.data(), int32_t(bytes.size()));
    b.ReadFLAC(m, INT32_MAX);
    benchmark::DoNotOptimize(b.GetChannel(1)[kFrames - 1]);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_ReadFLAC)->Unit(benchmark::kMillisecond);

// libFLAC's decoder from memory into two preallocated int32 arrays.
void BM_LibFLACDecodeToMemory(benchmark::State& state) {
  struct Sink {
    const std::vector<uint8_t>* bytes;
    size_t at;
    std::vector<int32_t> channels[2];
    size_t filled;
  };
  auto read = [](const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* n, void* client) {
    // The request is cut to what is left. Once nothing is left the count becomes 0, which is
    // reported as the end of the stream.
    Sink& s = *static_cast<Sink*>(client);
    *n = std::min(*n, s.bytes->size() - s.at);
    std::memcpy(buffer, s.bytes->data() + s.at, *n);
    s.at += *n;
    return *n ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
  };
  auto write = [](const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const buffer[],
                  void* client) {
    Sink& s = *static_cast<Sink*>(client);
    const size_t n = frame->header.blocksize;
    // There is no bounds check here: the copy relies on the stream having two channels and kFrames
    // frames in all.
    for (int c = 0; c < 2; ++c) std::memcpy(s.channels[c].data() + s.filled, buffer[c], n * sizeof(int32_t));
    s.filled += n;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  };
  auto metadata = [](const FLAC__StreamDecoder*, const FLAC__StreamMetadata*, void*) {};
  auto error = [](const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {};
  // Allocated before the loop, so the timing covers decoding and copying but not the allocation of
  // the output.
  Sink sink{&Encoded(), 0, {std::vector<int32_t>(kFrames), std::vector<int32_t>(kFrames)}, 0};
  for (auto _ : state) {
    sink.at = 0;
    sink.filled = 0;
    FLAC__StreamDecoder* d = FLAC__stream_decoder_new();
    // With this on, libFLAC also hashes the decoded samples, which is part of the time measured.
    FLAC__stream_decoder_set_md5_checking(d, true);
    // The four null callbacks are seek, tell, length and end-of-file; they are optional because
    // the stream is read straight through.
    FLAC__stream_decoder_init_stream(d, read, nullptr, nullptr, nullptr, nullptr, write, metadata, error, &sink);
    FLAC__stream_decoder_process_until_end_of_stream(d);
    FLAC__stream_decoder_delete(d);
    benchmark::DoNotOptimize(sink.channels[1][kFrames - 1]);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_LibFLACDecodeToMemory)->Unit(benchmark::kMillisecond);

} // namespace
