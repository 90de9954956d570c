// ZSixteenLaneEstimate.h
//
// The reciprocal estimate of the AVX-512 level's 16-lane steps, as the level models and
// the AVX-512 body on 256-bit halves (ZSIMD_AVX512_EMULATED) take it. On the processor the
// 16 lanes take the 14-bit estimate (rcp14: the instruction set defines its every bit, so
// each maker's processor gives the same); the 4- and 8-lane steps and the halves take the
// 12-bit one (rcpps, whose low bits differ between makers, so a model asks this processor).
//
//   const ZSixteenLanesAs real(ZSixteenLanes::Processor);   // the AVX-512 copy itself runs
//   ... compare the copy with its model ...
//
// By default a model's 16-lane step takes the 12-bit estimate, as the halves do. Within a
// Processor scope it takes the 14-bit one (only where the processor has AVX-512F). Within a
// StandIn scope the model and the halves both take a made-up estimate (the 12-bit one cut
// to 9 bits, coarse enough that the refined quotient shows it): on any processor with AVX2
// this shows that a model takes its 16-lane estimate at exactly the elements the copy
// does, which the 12-bit estimate, the same at every width, cannot show. Test builds only.
#pragma once

#include <immintrin.h>

#include <cstdint>

enum class ZSixteenLanes { Halves, Processor, StandIn };

inline thread_local ZSixteenLanes g_SixteenLanes = ZSixteenLanes::Halves;
// Counts the 16-lane estimates the halves took (a case that took none needs no stand-in run).
inline thread_local long g_SixteenLaneEstimatesOnHalves = 0;

class ZSixteenLanesAs {
public:
  explicit ZSixteenLanesAs(ZSixteenLanes how) : before_(g_SixteenLanes) { g_SixteenLanes = how; }
  ~ZSixteenLanesAs() { g_SixteenLanes = before_; }
  ZSixteenLanesAs(const ZSixteenLanesAs&) = delete;
  ZSixteenLanesAs& operator=(const ZSixteenLanesAs&) = delete;

private:
  ZSixteenLanes before_;
};

// The stand-in: the 12-bit estimate's sign, exponent and top 9 fraction bits (the same rule
// for a lane and a model; zeros, infinities and NaN stay what they are).
inline constexpr uint32_t kStandInEstimateMask = 0xFFFFC000u;

// The processor's 12-bit reciprocal estimate of d.
inline float ReciprocalEstimate12(float d) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(d))); }

// The 14-bit estimate of d, as a lane of the 512-bit instruction computes it (the zeroing
// form with every lane on: the same instruction without an undefined source).
__attribute__((target("avx512f"))) inline float ReciprocalEstimate14(float d) {
  return _mm512_cvtss_f32(_mm512_maskz_rcp14_ps(__mmask16(0xFFFF), _mm512_set1_ps(d)));
}

// The estimate a model's lane of `lanes` lanes (4, 8 or 16) takes.
inline float LaneReciprocalEstimate(float d, int lanes) {
  if (lanes == 16) {
    if (g_SixteenLanes == ZSixteenLanes::Processor) return ReciprocalEstimate14(d);
    if (g_SixteenLanes == ZSixteenLanes::StandIn)
      return __builtin_bit_cast(float, __builtin_bit_cast(uint32_t, ReciprocalEstimate12(d)) & kStandInEstimateMask);
  }
  return ReciprocalEstimate12(d);
}
