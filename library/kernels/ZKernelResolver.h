// ZKernelResolver.h
//
// Dispatch of the vector kernels by processor. Every kernel has one process-wide kernel
// pointer that starts at the kernel's resolver; the first call through it picks the copy
// compiled for this processor (SSE2, AVX2+FMA or AVX-512), stores it and runs it, so
// later calls cost one indirect call. Pointers are written without a lock: threads that
// race the first call each store the same copy, as the detected level is published in
// one store (ZProcessorFeatures.h).
//
// The level comes from DispatchLevel (library/platform/ZProcessorFeatures.h): above 8 the
// AVX-512 copy, 8 the AVX2 copy, anything lower the SSE2 copy. The environment variable
// SORVELIN_SIMD ("sse2", "avx2" or "avx512") caps it; it is read once, and any other
// value caps nothing. Tests may force a level, which the cap does not lower.
//
// Adding a kernel family (one header, a reference, three copies, one comparison test):
//   ZVectorFoo.h           `using ZFooFn = void (*)(float* out, const float* in, int count);`
//                          `extern ZKernelPointer<ZFooFn> g_Foo;`
//                          `inline void Foo(float* o, const float* i, int n) { g_Foo(o, i, n); }`
//                          and the declarations of FooScalar, FooSse2, FooAvx2, FooAvx512.
//   ZVectorFoo.cpp         FooScalar, the written-out reference (plain loops, the documented
//                          rounding order), and the pointer:
//                          `SORVELIN_KERNEL_POINTER(ZFooFn, Foo, FooSse2, FooAvx2, FooAvx512);`
//   ZVectorFooSimd.h       the one body of the copies, written with the kits of ZSimd.h
//                          and named through ZSIMD_COPY(Foo).
//   ZVectorFoo_sse2.cpp, ZVectorFoo_avx2.cpp, ZVectorFoo_avx512.cpp
//                          three lines each: define the instruction set, include ZSimd.h,
//                          include ZVectorFooSimd.h (the _avx2/_avx512 suffixes get their
//                          compiler flags from cmake/Sorvelin.cmake).
//   ZVectorFoo_test.cpp    the documented examples, and one ZKernelCopyTester table that runs
//                          every copy the machine has against FooScalar.
// A kernel without SIMD copies yet names one function for every level:
//   `SORVELIN_KERNEL_POINTER(ZBarFn, Bar, BarScalar);`
//
// Real-time safe: calls never allocate or block; resolving reads the processor once.
#pragma once

#include <cstdint>

// Which compiled copy of a kernel a pointer holds.
enum class ZKernelCopy : int8_t { Resolver = -1, Sse2 = 0, Avx2 = 1, Avx512 = 2 };

// The level the resolvers choose by: DispatchLevel(), the level a test forced, or else the
// detected level capped by SORVELIN_SIMD.
int32_t KernelDispatchLevel();

// The copy a resolver picks at `level`.
constexpr ZKernelCopy KernelCopyForLevel(int32_t level) {
  return level > 8 ? ZKernelCopy::Avx512 : level == 8 ? ZKernelCopy::Avx2 : ZKernelCopy::Sse2;
}

// Test and benchmark hooks; each puts every kernel pointer back to its resolver, and none
// may run while other threads call kernels. ForceKernelLevelForTesting makes the
// resolvers use `level`, uncapped by SORVELIN_SIMD (-1 returns to detection); forcing a
// level the processor lacks and then calling a kernel runs instructions it does not have.
// StandInKernelMachineForTesting stands in for the detected level, still capped (-1
// returns to detection). ReloadSimdCapForTesting reads SORVELIN_SIMD again.
void ForceKernelLevelForTesting(int32_t level);
void StandInKernelMachineForTesting(int32_t level);
void ReloadSimdCapForTesting();

// The part of a kernel pointer that does not depend on its signature: its name and its
// place in the list of all kernel pointers of the process.
class ZKernelPointerBase {
public:
  const char* Name() const { return name_; }
  // The copy the pointer holds now (the lowest one when levels share a function).
  virtual ZKernelCopy Holds() const = 0;
  // Whether the pointer holds the function its resolver stores at `level`.
  virtual bool HoldsChoiceFor(int32_t level) const = 0;
  // Whether the pointer holds the function given for `copy` (also when levels share it).
  virtual bool HoldsCopy(ZKernelCopy copy) const = 0;
  // Back to the resolver.
  virtual void Reset() = 0;
  // Does what the first call does, without calling the copy.
  virtual void ResolveNow() = 0;

  // Every registered pointer, in no particular order.
  static ZKernelPointerBase* First();
  ZKernelPointerBase* Next() const { return next_; }

protected:
  constexpr explicit ZKernelPointerBase(const char* name) : name_(name) {}
  ~ZKernelPointerBase() = default;

private:
  friend struct ZKernelRegistration;
  const char* name_;
  ZKernelPointerBase* next_ = nullptr;
};

template <class Fn>
class ZKernelPointer;

template <class R, class... A>
class ZKernelPointer<R (*)(A...)> final : public ZKernelPointerBase {
public:
  using Fn = R (*)(A...);

  constexpr ZKernelPointer(Fn resolver, const char* name, Fn sse2, Fn avx2, Fn avx512)
      : ZKernelPointerBase(name), current_(resolver), resolver_(resolver), copies_{sse2, avx2, avx512} {}
  // A kernel without SIMD copies: every level shares `only`.
  constexpr ZKernelPointer(Fn resolver, const char* name, Fn only) : ZKernelPointer(resolver, name, only, only, only) {}

  R operator()(A... args) const { return Get()(args...); }

  Fn Get() const { return __atomic_load_n(&current_, __ATOMIC_RELAXED); }
  Fn Copy(ZKernelCopy copy) const { return copy == ZKernelCopy::Resolver ? resolver_ : copies_[int(copy)]; }

  ZKernelCopy Holds() const override {
    const Fn f = Get();
    for (int k = 0; k < 3; ++k) {
      if (f == copies_[k]) return ZKernelCopy(k);
    }
    return ZKernelCopy::Resolver;
  }
  bool HoldsChoiceFor(int32_t level) const override { return Get() == Copy(KernelCopyForLevel(level)); }
  bool HoldsCopy(ZKernelCopy copy) const override { return Get() == Copy(copy); }
  void Reset() override { Store(resolver_); }
  void ResolveNow() override { Store(Choose()); }
  // Test hook: the pointer holds `f` until the next reset (a copy built for tests only,
  // such as the AVX-512 body on 256-bit halves, standing in for the one it calls).
  void InstallForTesting(Fn f) { Store(f); }

  // The resolver of the pointer `Self`: stores the chosen copy, then hands the call on.
  template <ZKernelPointer& Self>
  static R Resolve(A... args) {
    const Fn chosen = Self.Choose();
    Self.Store(chosen);
    return chosen(args...);
  }

private:
  Fn Choose() const { return copies_[int(KernelCopyForLevel(KernelDispatchLevel()))]; }
  void Store(Fn f) { __atomic_store_n(&current_, f, __ATOMIC_RELAXED); }

  // Read and written only through relaxed atomic built-ins (the compiler's own, so every
  // kernel file is spared parsing <atomic> and what it pulls in).
  Fn current_;
  const Fn resolver_;
  const Fn copies_[3];
};

// Links a kernel pointer into the process-wide list (during static initialisation).
struct ZKernelRegistration {
  explicit ZKernelRegistration(ZKernelPointerBase& pointer);
};

// Defines the kernel pointer g_<Name> of type ZKernelPointer<Type>, constant-initialised
// to its resolver (so it works during static initialisation of other files too), and
// registers it. The arguments after Name are the SSE2, AVX2 and AVX-512 copies, or one
// function for all levels.
#define SORVELIN_KERNEL_POINTER(Type, Name, ...)                                                                  \
  constinit ZKernelPointer<Type> g_##Name{&ZKernelPointer<Type>::Resolve<g_##Name>, #Name, __VA_ARGS__};          \
  static const ZKernelRegistration g_##Name##Registration { g_##Name }
