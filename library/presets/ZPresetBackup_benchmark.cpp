// A backup of 200 preset files of 50 KB each against writing the same bytes through raw
// zlib compress2 into one file.
#include "library/core/string/ZStringArray.h"
#include "library/presets/ZPresetBackup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

constexpr int kFiles = 200;
constexpr int kFileBytes = 50 * 1024;

struct Fixture {
  std::string folder, output;
  // The same bytes as on disk: the raw benchmark compresses them from memory, while the backup
  // reads its files.
  std::vector<std::string> contents;
  Fixture() {
    char pattern[] = "/tmp/presetbackup_benchmark_XXXXXX";
    const char* made = mkdtemp(pattern);
    folder = made ? made : "/tmp";
    output = folder + ".presetbackup";
    uint32_t seed = 1;
    for (int i = 0; i < kFiles; ++i) {
      std::string bytes(kFileBytes, ' ');
      // Text-like data: compressible, but not trivially so.
      for (char& c : bytes) {
        // The fixed seed and the unsigned wraparound give the same bytes in each run. The upper
        // bits are used because the low bits of such a generator repeat quickly; the first step
        // gives 16838, and 16838 % 20 = 18 is 's'.
        seed = seed * 1103515245u + 12345u;
        c = char('a' + (seed >> 16) % 20);
      }
      // Spreads the files evenly, 50 to a folder: file 5 becomes Product1/type5.presets.
      const std::string product = folder + "/Product" + std::to_string(i % 4);
      std::system(("mkdir -p " + product).c_str());
      if (FILE* f = std::fopen((product + "/type" + std::to_string(i) + ".presets").c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
      }
      contents.push_back(std::move(bytes));
    }
  }
};

Fixture& Files() {
  // Built at the first call, which both benchmarks make before their timed loop.
  static Fixture fixture;
  return fixture;
}

void BM_PresetBackup(benchmark::State& state) {
  Fixture& f = Files();
  for (auto _ : state) {
    ZStringArray listed;
    ZPresetBackup::Backup(ZString(f.folder.c_str()), ZString(f.output.c_str()), listed);
    benchmark::DoNotOptimize(listed.Count());
  }
  // Counts uncompressed input, 10,240,000 bytes per iteration, in both benchmarks, so their rates
  // compare directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * kFileBytes);
}
// Wall time, because compression on pool threads would not show in this thread's CPU time.
BENCHMARK(BM_PresetBackup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawCompress2(benchmark::State& state) {
  Fixture& f = Files();
  const std::string raw = f.folder + ".raw";
  // The worst-case size for one file, so the buffer can be reused for each.
  std::vector<Bytef> packed(compressBound(kFileBytes));
  for (auto _ : state) {
    FILE* out = std::fopen(raw.c_str(), "wb");
    for (const std::string& bytes : f.contents) {
      // Holds the capacity going in and the packed length coming out, so it must be reset for each
      // file.
      uLongf size = uLongf(packed.size());
      compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()), Z_DEFAULT_COMPRESSION);
      if (out) std::fwrite(packed.data(), 1, size, out);
    }
    if (out) std::fclose(out);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * kFileBytes);
}
BENCHMARK(BM_RawCompress2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
