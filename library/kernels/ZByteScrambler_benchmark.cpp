// The byte scrambler once per copy this machine runs (forced level, through the kernel
// pointer), beside a loop that steps the key byte by byte. Items are bytes, so
// items_per_second reads as bytes per second. Names read "<kernel>/<copy or Loop>/<bytes>";
// "allocs" counts heap allocations while timing.
#include "library/kernels/ZByteScrambler.h"
#include "library/kernels/testing/ZKernelBenchmark.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Arrays {
  std::vector<uint8_t> data = std::vector<uint8_t>(65536, 0x37);
  uint8_t key = kScrambleSeed;
};

const bool kRegistered = [] {
  RegisterKernelCases<Arrays>({
      {"ScrambleBytes",
       {4096, 65536},
       [](Arrays& a, int n) { ScrambleBytes(a.data.data(), n, &a.key); },
       [](Arrays& a, int n) {
         uint8_t c = a.key;
         const uint8_t add = Opaque(uint8_t(0x3B)), flip = Opaque(uint8_t(0xA5));
         for (int i = 0; i < n; ++i) {
           a.data[size_t(i)] ^= c;
           c = uint8_t(uint8_t(c + add) ^ flip);
         }
         a.key = c;
       }},
  });
  return true;
}();

} // namespace
