// ZKernelCopyTester.h
//
// Runs every compiled copy of a kernel that this machine can execute against the
// kernel's written-out reference, over counts 0 to 67, 71, 72, 127, 255 to 257, 1024 and
// 1031 (and a negative one), with every array shifted by 0 to 3 floats and followed by
// guard elements. The SSE2 copy must equal the reference bit for bit (any NaN equals any
// NaN). No copy may touch a guard. Each level is reached through the kernel pointer
// itself (forced level, first call through the resolver), so the dispatch is tested with
// the copies.
//
// An AVX copy is held to the scalar model of its own level when the case gives one (the
// level's stepping, tails and fused steps written out with std::fma), bit for bit;
// without a model it stays within the case's tolerance of the reference. The models
// themselves must stay within that tolerance of the reference. The AVX-512 copy runs only
// where the processor has it; its body built on 256-bit halves (ZSIMD_AVX512_EMULATED in
// ZSimd.h) is compared with the AVX-512 model wherever the processor has AVX2, and the run
// prints which levels ran natively and which emulated. The 16-lane reciprocal estimate of
// the models follows ZSixteenLaneEstimate.h.
//
//   RunKernelCopyTests({
//       KernelCase("Clamp", g_Clamp, ClampScalar,
//                  [](auto f, ZKernelArrays& a, int n) { f(a.F(0), a.F(1), n, -1.0f, 1.0f); }),
//       LevelKernelCase("Scale", g_ScaleAndOffset, ScaleAndOffsetScalar,
//                       {ScaleAndOffsetModelAvx2, ScaleAndOffsetModelAvx512, ScaleAndOffsetAvx512Emulated},
//                       [](auto f, ZKernelArrays& a, int n) { f(a.F(0), a.F(1), n, 0.5f, 0.25f); },
//                       Fused(2.0)),
//   });
//
// A call gets up to kFloatArrays float arrays and kDoubleArrays double arrays filled with
// the case's data, and returns the kernel's result (if any) for comparison.
#pragma once

#include "library/kernels/ZKernelResolver.h"
#include "library/kernels/testing/ZKernelLevels.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/kernels/testing/ZSixteenLaneEstimate.h"
#include "library/platform/ZProcessorFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

// g++ says __SANITIZE_ADDRESS__, clang only answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZKERNEL_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZKERNEL_ADDRESS_SANITIZED 1
#endif
#endif
#if defined(ZKERNEL_ADDRESS_SANITIZED)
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

// What a case runs: the reference, the kernel pointer, a level's model, or the AVX-512
// body on 256-bit halves.
enum class ZKernelRun { Reference, Pointer, Avx2Model, Avx512Model, Avx512Emulated };

struct ZKernelCase {
  std::string name;
  ZKernelPointerBase* pointer;
  // Runs one of the above; returns the kernel's result.
  std::function<double(ZKernelRun run, ZKernelArrays&)> run;
  ZKernelTolerance tolerance;
  ZKernelData data;
  bool avx2Model = false;
  bool avx512Model = false;
  bool avx512Emulated = false;
  bool modelsNearReference = true;
  // Puts the AVX-512 bodies on halves of the kernels this body calls through their
  // pointers into those pointers (null: it calls none), so it runs as level 9 throughout.
  std::function<void()> calleesOnHalves = nullptr;
};

// The models of a kernel's AVX levels, and its AVX-512 body on 256-bit halves (each may
// be null).
template <class Fn>
struct ZLevelModels {
  Fn avx2 = nullptr;
  Fn avx512 = nullptr;
  Fn avx512Emulated = nullptr;
  // False where the levels' documents give special values (NaN) other results than the
  // reference: the models are then not held to the reference's tolerance.
  bool nearReference = true;
  // For a body that calls other kernels through their pointers: installs their bodies on
  // halves (ZKernelPointer::InstallForTesting) for the body's run and its model's.
  std::function<void()> calleesOnHalves = nullptr;
};

// For kernels whose documents give every level the reference's formula (an element-wise
// map without fused steps): each AVX copy must equal the reference bit for bit.
template <class Fn>
ZLevelModels<Fn> ReferenceAtEveryLevel(Fn reference, Fn avx512Emulated) {
  return {reference, reference, avx512Emulated};
}

template <class Fn, class Call>
ZKernelCase LevelKernelCase(std::string name, ZKernelPointer<Fn>& pointer, Fn reference, ZLevelModels<Fn> models,
                            Call call, ZKernelTolerance tolerance = {}, ZKernelData data = ZKernelData::Signal) {
  auto run = [&pointer, reference, models, call](ZKernelRun which, ZKernelArrays& a) -> double {
    Fn f = pointer.Get();
    switch (which) {
      case ZKernelRun::Reference: f = reference; break;
      case ZKernelRun::Pointer: break;
      case ZKernelRun::Avx2Model: f = models.avx2; break;
      case ZKernelRun::Avx512Model: f = models.avx512; break;
      case ZKernelRun::Avx512Emulated: f = models.avx512Emulated; break;
    }
    if constexpr (std::is_void_v<decltype(call(f, a, a.Count()))>) {
      call(f, a, a.Count());
      return 0.0;
    } else {
      return double(call(f, a, a.Count()));
    }
  };
  ZKernelCase c{std::move(name), &pointer, run, tolerance, data};
  c.avx2Model = models.avx2 != nullptr;
  c.avx512Model = models.avx512 != nullptr;
  c.avx512Emulated = models.avx512Emulated != nullptr;
  c.modelsNearReference = models.nearReference;
  c.calleesOnHalves = models.calleesOnHalves;
  return c;
}

template <class Fn, class Call>
ZKernelCase KernelCase(std::string name, ZKernelPointer<Fn>& pointer, Fn reference, Call call,
                       ZKernelTolerance tolerance = {}, ZKernelData data = ZKernelData::Signal) {
  return LevelKernelCase(std::move(name), pointer, reference, ZLevelModels<Fn>{}, call, tolerance, data);
}

// A kernel without level models whose AVX-512 body on halves, like every copy, stays within
// the tolerance of the reference.
template <class Fn, class Call>
ZKernelCase HalvesCase(std::string name, ZKernelPointer<Fn>& pointer, Fn reference, Fn avx512Emulated, Call call,
                       ZKernelTolerance tolerance = {}, ZKernelData data = ZKernelData::Signal) {
  return LevelKernelCase(std::move(name), pointer, reference, ZLevelModels<Fn>{nullptr, nullptr, avx512Emulated}, call,
                         tolerance, data);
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

// Every digit a float (9) or a double (17) needs, so that last-bit differences show.
inline std::string Digits(double v, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, v);
  return text;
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
        return "float array " + std::to_string(k) + "[" + std::to_string(i) + "]: got " + Digits(c, 9) +
               ", expected " + Digits(r, 9);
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
        return "double array " + std::to_string(k) + "[" + std::to_string(i) + "]: got " + Digits(c, 17) +
               ", expected " + Digits(r, 17);
    }
  }
  return "";
}

} // namespace zkernel_testing

namespace zkernel_testing {

inline std::vector<int> Counts() {
  std::vector<int> counts{-3};
  for (int n = 0; n <= 67; ++n) counts.push_back(n);
  for (int n : {71, 72, 127, 255, 256, 257, 1024, 1031}) counts.push_back(n);
  return counts;
}

// Runs `candidate` and `expected` of case c on the same data over every count and shift;
// returns the first difference beyond bound (0: bit for bit), or "".
inline std::string CompareRuns(const ZKernelCase& c, ZKernelRun candidate, ZKernelRun expected, bool exact) {
  ZKernelArrays a, b;
  uint32_t seed = 1;
  for (const int count : Counts()) {
    for (int shift = 0; shift < 4; ++shift, ++seed) {
      a.Fill(count, shift, c.data, seed);
      b.Fill(count, shift, c.data, seed);
      const double want = c.run(expected, b);
      a.Poison();
      const double got = c.run(candidate, a);
      a.Unpoison();
      const double bound = exact ? 0.0 : c.tolerance.absolute + c.tolerance.perElement * (count > 0 ? count : 0);
      std::string problem = Compare(a, b, bound);
      const bool resultOk = bound == 0 ? SameDouble(got, want) : Close(got, want, bound);
      if (problem.empty() && !resultOk) problem = "result " + Digits(got, 17) + ", expected " + Digits(want, 17);
      if (!problem.empty()) return "count " + std::to_string(count) + ", shift " + std::to_string(shift) + ": " + problem;
    }
  }
  return "";
}

inline void ReportLevelsOnce() {
  static bool reported = false;
  if (reported) return;
  reported = true;
  const int32_t machine = DetectInstructionSet();
  std::printf("[ kernels  ] copies run natively: SSE2%s%s; AVX-512 %s\n", machine >= kInstructionSetAvx2 ? ", AVX2" : "",
              machine >= kInstructionSetAvx512 ? ", AVX-512" : "",
              machine >= kInstructionSetAvx512 ? "also as its body on 256-bit halves"
              : machine >= kInstructionSetAvx2 ? "emulated: its body on 256-bit halves against its model"
                                               : "not run: only its model is checked");
}

} // namespace zkernel_testing

inline void RunKernelCopyTests(const std::vector<ZKernelCase>& cases) {
  using zkernel_testing::CompareRuns;
  zkernel_testing::ReportLevelsOnce();
  const bool avx2Machine = DetectInstructionSet() >= kInstructionSetAvx2;
  const bool avx512Machine = DetectInstructionSet() >= kInstructionSetAvx512;
  // The models, wherever they run: near the reference, and the AVX-512 body equal to its
  // model (with the halves' 12-bit estimate, then, where the body took 16-lane estimates,
  // with the stand-in estimate that tells the 16-lane steps apart).
  for (const ZKernelCase& c : cases) {
    if (c.avx2Model && c.modelsNearReference) {
      const std::string p = CompareRuns(c, ZKernelRun::Avx2Model, ZKernelRun::Reference, false);
      if (!p.empty()) ADD_FAILURE() << c.name << ": the AVX2 model strays from the reference at " << p;
    }
    if (c.avx512Model && c.modelsNearReference) {
      const std::string p = CompareRuns(c, ZKernelRun::Avx512Model, ZKernelRun::Reference, false);
      if (!p.empty()) ADD_FAILURE() << c.name << ": the AVX-512 model strays from the reference at " << p;
      if (avx512Machine) {
        const ZSixteenLanesAs real(ZSixteenLanes::Processor);
        const std::string q = CompareRuns(c, ZKernelRun::Avx512Model, ZKernelRun::Reference, false);
        if (!q.empty()) ADD_FAILURE() << c.name << ": the AVX-512 model (14-bit estimate) strays from the reference at " << q;
      }
    }
    if (c.avx512Emulated && avx2Machine) {
      if (c.calleesOnHalves) c.calleesOnHalves();
      g_SixteenLaneEstimatesOnHalves = 0;
      // Without a model the body, like the copy, stays within the tolerance of the reference.
      const ZKernelRun expected = c.avx512Model ? ZKernelRun::Avx512Model : ZKernelRun::Reference;
      const std::string p = CompareRuns(c, ZKernelRun::Avx512Emulated, expected, c.avx512Model);
      if (!p.empty()) ADD_FAILURE() << c.name << ": the AVX-512 body differs from its model at " << p;
      if (p.empty() && c.avx512Model && g_SixteenLaneEstimatesOnHalves > 0) {
        const ZSixteenLanesAs standIn(ZSixteenLanes::StandIn);
        const std::string q = CompareRuns(c, ZKernelRun::Avx512Emulated, ZKernelRun::Avx512Model, true);
        if (!q.empty())
          ADD_FAILURE() << c.name << ": the AVX-512 body differs from its model with the stand-in 16-lane estimate at "
                        << q;
      }
      if (c.calleesOnHalves) ForceKernelLevelForTesting(-1);  // back to the resolvers
    }
  }
  // Each level's copy through the pointer, with that level forced (SORVELIN_SIMD does not
  // lower it): the first call resolves, later calls run the stored copy.
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    const ZKernelCopy copy = KernelCopyForLevel(level);
    // The AVX-512 copy itself takes the 14-bit estimate in its 16-lane steps.
    const ZSixteenLanesAs estimate(copy == ZKernelCopy::Avx512 ? ZSixteenLanes::Processor : ZSixteenLanes::Halves);
    for (const ZKernelCase& c : cases) {
      ZKernelRun expected = ZKernelRun::Reference;
      if (copy == ZKernelCopy::Avx2 && c.avx2Model) expected = ZKernelRun::Avx2Model;
      if (copy == ZKernelCopy::Avx512 && c.avx512Model) expected = ZKernelRun::Avx512Model;
      const bool exact = copy == ZKernelCopy::Sse2 || expected != ZKernelRun::Reference;
      std::string problem = CompareRuns(c, ZKernelRun::Pointer, expected, exact);
      if (problem.empty() && !c.pointer->HoldsChoiceFor(level))
        problem = "the pointer does not hold the copy of its level";
      if (!problem.empty()) ADD_FAILURE() << c.name << " at level " << level << ", " << problem;
    }
  }
}
