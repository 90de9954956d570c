// MD5 throughput over 16 MB, against a plain byte sum as the memory-speed reference, and
// over a 256 MB file against the system's digest tool.
#include "library/io/stream/ZFileStream.h"
#include "library/io/stream/ZHashStream.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::vector<uint8_t>& Data() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> v(16 << 20);
    for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(i * 31 + 7);
    return v;
  }();
  return data;
}

void BM_MD5(benchmark::State& state) {
  const auto& data = Data();
  uint8_t digest[16];
  for (auto _ : state) {
    ZMD5Stream md5;
    md5.Write(data.data(), int32_t(data.size()));
    md5.Finish();
    md5.GetDigest(digest);
    benchmark::DoNotOptimize(digest[0]);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_MD5)->Unit(benchmark::kMillisecond);

void BM_ByteSumReference(benchmark::State& state) {
  const auto& data = Data();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (uint8_t b : data) sum += b;
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_ByteSumReference)->Unit(benchmark::kMillisecond);

// MD5 of a 256 MB file read through a file stream against the system's own digest tool
// (`openssl dgst -md5`) on the same file, each timed by the processor time it spends
// (this thread's, or the child's), so that other load on the machine does not count.
// Removed by its holder's destructor as the process ends (a hook registered while the
// path was still being built would run after the path's destructor, and miss the file).
struct BigFileHolder {
  std::string path;
  BigFileHolder() : path((std::filesystem::temp_directory_path() / ("md5-bench-" + std::to_string(getpid()))).string()) {
    std::vector<uint8_t> piece(1 << 20);
    uint64_t x = 0x9e3779b97f4a7c15ull;
    ZFileStream file(ZString(std::u16string(path.begin(), path.end()).c_str()), ZFileStream::kReadWrite | ZFileStream::kCreate);
    for (int m = 0; m < 256; ++m) {
      for (auto& b : piece) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        b = uint8_t(x);
      }
      file.Write(piece.data(), int32_t(piece.size()));
    }
    file.Close();
  }
  ~BigFileHolder() { std::remove(path.c_str()); }
};

const std::string& BigFile() {
  static const BigFileHolder file;
  return file.path;
}

double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double ChildSeconds() {
  rusage u;
  getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

void BM_MD5File256MB(benchmark::State& state) {
  const std::string& path = BigFile();
  const ZString name(std::u16string(path.begin(), path.end()).c_str());
  std::vector<uint8_t> piece(1 << 16);
  uint8_t digest[16];
  for (auto _ : state) {
    const double start = ThreadSeconds();
    ZFileStream file(name, ZFileStream::kRead);
    ZMD5Stream md5;
    for (int32_t n; (n = file.Read(piece.data(), int32_t(piece.size()))) > 0;) md5.Write(piece.data(), n);
    md5.Finish();
    md5.GetDigest(digest);
    benchmark::DoNotOptimize(digest[0]);
    state.SetIterationTime(ThreadSeconds() - start);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * (int64_t(256) << 20));
}
BENCHMARK(BM_MD5File256MB)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpensslDgstMd5File256MB(benchmark::State& state) {
  const std::string command = "openssl dgst -md5 '" + BigFile() + "' > /dev/null 2>&1";
  for (auto _ : state) {
    const double start = ChildSeconds();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("openssl dgst -md5 failed");
      break;
    }
    state.SetIterationTime(ChildSeconds() - start);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * (int64_t(256) << 20));
}
BENCHMARK(BM_OpensslDgstMd5File256MB)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
