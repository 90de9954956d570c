// ZProcessorFeatures.h
//
// What the processor and the operating system offer the vector kernels: the raw CPUID
// and XGETBV readings behind a small interface that tests replace, and the
// instruction-set level the kernel dispatch picks its copies by.
//
//   if (DetectInstructionSet() >= kInstructionSetAvx2) ...   // the AVX2+FMA copies run
//
// Levels, each including all below it:
//   0 no usable SIMD, 1 SSE, 2 SSE2, 3 SSE3, 4 SSSE3, 5 SSE4.1, 6 SSE4.2 with POPCNT,
//   7 AVX with the OS saving its state, 8 AVX2 with FMA, 9 AVX-512 (F, DQ, BW, VL) with
//   the OS saving the opmask and all ZMM state.
// A leaf above the processor's highest basic leaf reads as all bits clear (some
// processors answer such a leaf with stale data of another). Level 8 also asks for FMA
// and level 9 for the AVX-512 subsets and the upper-ZMM state, because the copies chosen
// at those levels use them.
//
// Thread-safe, lock-free and allocation-free; CPUID and XGETBV run once per process
// (again only in a thread that races the first detection, which detects on its own).
#pragma once

#include <atomic>
#include <cstdint>

struct ZCpuidResult {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

class ZProcessorFeatures {
public:
  virtual ~ZProcessorFeatures() = default;
  // CPUID with EAX = leaf and ECX = subleaf.
  virtual ZCpuidResult Cpuid(uint32_t leaf, uint32_t subleaf) = 0;
  // XGETBV with ECX = index; called only when CPUID reports OSXSAVE.
  virtual uint64_t Xgetbv(uint32_t index) = 0;

  // The processor this code runs on.
  static ZProcessorFeatures& Machine();
};

inline constexpr int32_t kInstructionSetSse2 = 2;
inline constexpr int32_t kInstructionSetAvx = 7;
inline constexpr int32_t kInstructionSetAvx2 = 8;
inline constexpr int32_t kInstructionSetAvx512 = 9;

// The level of `cpu`, detected once into `cache` (-1 = not yet detected). The final level
// is stored in one store, so a racing caller reads either -1 (and detects on its own) or
// that level, never a partial one. A cached level (0 included) is returned without
// reading the processor again.
int32_t DetectInstructionSet(ZProcessorFeatures& cpu, std::atomic<int32_t>& cache);

// The level of this machine, detected once per process.
int32_t DetectInstructionSet();

// The level every choice of a processor-specific copy goes by: the level a test forced,
// or else the detected level (or a test's stand-in for it) capped by the environment
// variable SORVELIN_SIMD, read once: "sse2" caps at 2, "avx2" at 8, "avx512" at 9 (any
// case); any other value caps nothing. The vector kernels choose through it
// (library/kernels/ZKernelResolver.h).
int32_t DispatchLevel();
int32_t SimdCapFromText(const char* text);

// Test and benchmark hooks (-1 undoes each). SetForcedDispatchLevel makes `level` the
// dispatch level, whatever SORVELIN_SIMD says: a test of one level runs that level's
// copies. SetStandInMachineLevel stands in for the detected level, which SORVELIN_SIMD
// still caps: for tests of the cap. RereadSimdCap reads SORVELIN_SIMD again. Copies
// already chosen stay chosen; the kernel pointers have their own hooks that also reset
// them.
void SetForcedDispatchLevel(int32_t level);
void SetStandInMachineLevel(int32_t level);
void RereadSimdCap();
