// ZKernelResolver.h
//
// The first-use resolver of a kernel pointer: a kernel is called through an atomic
// function pointer that starts at its resolver; the first call stores the chosen variant
// and runs it, later calls go straight to the variant. Every thread that races the first
// call stores the same variant, so no lock is needed.
//
//   using ZSquareFn = void (*)(float* out, const float* in, int count);
//   std::atomic<ZSquareFn> g_Square{ZKernelResolver<ZSquareFn>::Resolve<g_Square, SquareScalar>};
//
// Real-time safe: nothing allocates, nothing blocks.
#pragma once

#include <atomic>

template <class Fn>
struct ZKernelResolver;

template <class R, class... A>
struct ZKernelResolver<R (*)(A...)> {
  using Fn = R (*)(A...);

  template <std::atomic<Fn>& Slot, Fn Variant>
  static R Resolve(A... args) {
    // One variant so far; the processor-specific copies join the choice here.
    Slot.store(Variant, std::memory_order_relaxed);
    return Variant(args...);
  }
};
