// ZKernelCopyTester.h
//
// Runs every compiled copy of a kernel that this machine can execute against the
// kernel's written-out reference, over counts 0 to 67, 255 to 257, 1024 and 1031 (and a
// negative one), with every array shifted by 0 to 3 floats and followed by guard
// elements. The SSE2 copy must equal the reference bit for bit (any NaN equals any NaN);
// the AVX copies must stay within the case's tolerance, and no copy may touch a guard.
// Each level is reached through the kernel pointer itself (forced level, first call
// through the resolver), so the dispatch is tested with the copies.
//
//   RunKernelCopyTests({
//       KernelCase("Clamp", g_Clamp, ClampScalar,
//                  [](auto f, ZKernelArrays& a, int n) { f(a.F(0), a.F(1), n, -1.0f, 1.0f); }),
//       KernelCase("Clamp in place", g_Clamp, ClampScalar,
//                  [](auto f, ZKernelArrays& a, int n) { f(a.F(0), a.F(0), n, -1.0f, 1.0f); }),
//   });
//
// A call gets up to kFloatArrays float arrays and kDoubleArrays double arrays filled with
// the case's data, and returns the kernel's result (if any) for comparison.
#pragma once

#include "library/kernels/ZKernelResolver.h"
#include "library/kernels/testing/ZKernelLevels.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/platform/ZProcessorFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ZKERNEL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ZKERNEL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ZKERNEL_POISON(p, n) ((void)(p), (void)(n))
#define ZKERNEL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// What the arrays hold: values in -2..2 with NaN, infinities, signed zeros, subnormals
// and tiny values scattered among them; Wide adds large and whole values (2^23 and up).
enum class ZKernelData { Signal, Wide };

// How far an AVX copy may stray from the reference: absolute + perElement * count. Zero
// means bit for bit. Fused(m) allows a few units in the last place of values of
// magnitude m (a fused multiply-add skips the rounding of its product).
struct ZKernelTolerance {
  double absolute = 0;
  double perElement = 0;
};
inline ZKernelTolerance Fused(double magnitude) { return {magnitude * 0x1p-21, 0}; }

class ZKernelArrays {
public:
  static constexpr int kFloatArrays = 6;
  static constexpr int kDoubleArrays = 2;
  static constexpr int kGuard = 32;

  float* F(int k) { return floats_[size_t(k)].data() + Offset(k); }
  double* D(int k) { return doubles_[size_t(k)].data() + Offset(k); }
  int Count() const { return count_; }

  // Fresh arrays of `count` elements (at least 0), each k shifted by (shift + k) % 4.
  void Fill(int count, int shift, ZKernelData data, uint32_t seed) {
    count_ = count;
    shift_ = shift;
    const int used = count > 0 ? count : 0;
    for (int k = 0; k < kFloatArrays; ++k) {
      std::vector<float>& v = floats_[size_t(k)];
      v.assign(size_t(Offset(k) + used + kGuard), 0.0f);
      for (int i = 0; i < used; ++i) F(k)[i] = Value(data, seed + uint32_t(k) * 7919u, i);
      for (int g = 0; g < kGuard; ++g) F(k)[used + g] = GuardValue(g);
    }
    for (int k = 0; k < kDoubleArrays; ++k) {
      std::vector<double>& v = doubles_[size_t(k)];
      v.assign(size_t(Offset(k) + used + kGuard), 0.0);
      for (int i = 0; i < used; ++i) D(k)[i] = double(Value(data, seed + 104729u + uint32_t(k), i)) * 1.000000123;
      for (int g = 0; g < kGuard; ++g) D(k)[used + g] = GuardValue(g);
    }
  }

  void Poison() {
    const int used = count_ > 0 ? count_ : 0;
    for (int k = 0; k < kFloatArrays; ++k) ZKERNEL_POISON(F(k) + used, kGuard * sizeof(float));
    for (int k = 0; k < kDoubleArrays; ++k) ZKERNEL_POISON(D(k) + used, kGuard * sizeof(double));
  }
  void Unpoison() {
    const int used = count_ > 0 ? count_ : 0;
    for (int k = 0; k < kFloatArrays; ++k) ZKERNEL_UNPOISON(F(k) + used, kGuard * sizeof(float));
    for (int k = 0; k < kDoubleArrays; ++k) ZKERNEL_UNPOISON(D(k) + used, kGuard * sizeof(double));
  }

  static float GuardValue(int g) { return 12345.0f + float(g); }

private:
  int Offset(int k) const { return (shift_ + k) % 4; }

  static float Value(ZKernelData data, uint32_t seed, int i) {
    uint32_t h = (seed * 2654435761u) ^ (uint32_t(i) * 2246822519u);
    h ^= h >> 15;
    h *= 2654435761u;
    h ^= h >> 13;
    if (h % 7 == 0) {
      static const float kSpecial[] = {std::numeric_limits<float>::quiet_NaN(),
                                       -std::numeric_limits<float>::quiet_NaN(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       0.0f,
                                       -0.0f,
                                       1e-40f,
                                       -1e-40f,
                                       1e-9f,
                                       -2e-8f,
                                       1.0f,
                                       -1.0f};
      static const float kLarge[] = {8388607.5f, -8388607.5f, 8388608.0f, 16777217.0f, -3e9f, 2147483648.0f, 1e30f};
      const uint32_t pick = (h >> 8) % (data == ZKernelData::Wide ? 19u : 12u);
      return pick < 12 ? kSpecial[pick] : kLarge[pick - 12];
    }
    return float(h >> 8) / float(1u << 24) * 4.0f - 2.0f;
  }

  int count_ = 0;
  int shift_ = 0;
  std::vector<float> floats_[kFloatArrays];
  std::vector<double> doubles_[kDoubleArrays];
};

struct ZKernelCase {
  std::string name;
  ZKernelPointerBase* pointer;
  // Runs the reference (true) or the kernel pointer (false); returns the kernel's result.
  std::function<double(bool reference, ZKernelArrays&)> run;
  ZKernelTolerance tolerance;
  ZKernelData data;
};

template <class Fn, class Call>
ZKernelCase KernelCase(std::string name, ZKernelPointer<Fn>& pointer, Fn reference, Call call,
                       ZKernelTolerance tolerance = {}, ZKernelData data = ZKernelData::Signal) {
  auto run = [&pointer, reference, call](bool useReference, ZKernelArrays& a) -> double {
    const Fn f = useReference ? reference : pointer.Get();
    if constexpr (std::is_void_v<decltype(call(f, a, a.Count()))>) {
      call(f, a, a.Count());
      return 0.0;
    } else {
      return double(call(f, a, a.Count()));
    }
  };
  return {std::move(name), &pointer, run, tolerance, data};
}

namespace zkernel_testing {

inline bool Close(double copy, double reference, double bound) {
  if (std::isnan(copy) || std::isnan(reference)) return std::isnan(copy) && std::isnan(reference);
  if (bound == 0 || std::isinf(copy) || std::isinf(reference)) return copy == reference;
  return std::fabs(copy - reference) <= bound;
}

inline bool SameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// First difference between the copy's arrays and the reference's, or "".
inline std::string Compare(ZKernelArrays& copy, ZKernelArrays& reference, double bound) {
  const int used = copy.Count() > 0 ? copy.Count() : 0;
  for (int k = 0; k < ZKernelArrays::kFloatArrays; ++k) {
    for (int i = 0; i < used + ZKernelArrays::kGuard; ++i) {
      const float c = copy.F(k)[i], r = reference.F(k)[i];
      if (i >= used) {
        if (!SameFloat(c, ZKernelArrays::GuardValue(i - used)))
          return "float array " + std::to_string(k) + " guard " + std::to_string(i - used) + " changed";
        continue;
      }
      const bool ok = bound == 0 ? SameFloat(c, r) : Close(c, r, bound);
      if (!ok)
        return "float array " + std::to_string(k) + "[" + std::to_string(i) + "]: copy " + std::to_string(c) +
               ", reference " + std::to_string(r);
    }
  }
  for (int k = 0; k < ZKernelArrays::kDoubleArrays; ++k) {
    for (int i = 0; i < used + ZKernelArrays::kGuard; ++i) {
      const double c = copy.D(k)[i], r = reference.D(k)[i];
      if (i >= used) {
        if (c != double(ZKernelArrays::GuardValue(i - used)))
          return "double array " + std::to_string(k) + " guard " + std::to_string(i - used) + " changed";
        continue;
      }
      const bool ok = bound == 0 ? SameDouble(c, r) : Close(c, r, bound);
      if (!ok)
        return "double array " + std::to_string(k) + "[" + std::to_string(i) + "]: copy " + std::to_string(c) +
               ", reference " + std::to_string(r);
    }
  }
  return "";
}

} // namespace zkernel_testing

inline void RunKernelCopyTests(const std::vector<ZKernelCase>& cases) {
  std::vector<int> counts{-3};
  for (int n = 0; n <= 67; ++n) counts.push_back(n);
  for (int n : {255, 256, 257, 1024, 1031}) counts.push_back(n);

  ZKernelArrays reference, copy;
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    const bool sse2 = KernelCopyForLevel(KernelDispatchLevel()) == ZKernelCopy::Sse2;
    for (const ZKernelCase& c : cases) {
      bool reported = false;
      uint32_t seed = 1;
      for (const int count : counts) {
        for (int shift = 0; shift < 4 && !reported; ++shift, ++seed) {
          reference.Fill(count, shift, c.data, seed);
          copy.Fill(count, shift, c.data, seed);
          const double expected = c.run(true, reference);
          copy.Poison();
          const double got = c.run(false, copy);
          copy.Unpoison();
          const double bound = sse2 ? 0.0 : c.tolerance.absolute + c.tolerance.perElement * (count > 0 ? count : 0);
          std::string problem = zkernel_testing::Compare(copy, reference, bound);
          const bool resultOk = bound == 0 ? zkernel_testing::SameDouble(got, expected)
                                           : zkernel_testing::Close(got, expected, bound);
          if (problem.empty() && !resultOk)
            problem = "result " + std::to_string(got) + ", reference " + std::to_string(expected);
          if (problem.empty() && !c.pointer->HoldsChoiceFor(KernelDispatchLevel()))
            problem = "the pointer does not hold the copy of its level";
          if (!problem.empty()) {
            ADD_FAILURE() << c.name << " at level " << level << ", count " << count << ", shift " << shift << ": "
                          << problem;
            reported = true;
          }
        }
      }
    }
  }
}
