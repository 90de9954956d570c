// ZBenchmarkOptimize.h
//
// Per-function optimisation of a benchmark's plain reference. g++ takes the attribute;
// clang has none of the kind, so there the function keeps the file's own level (which a
// Release build sets to -O3 anyway).
//
//   ZBENCHMARK_O3 void NaiveLoop(const float* in, float* out, int32_t n);
#pragma once

#if defined(__clang__)
#define ZBENCHMARK_O3
#else
#define ZBENCHMARK_O3 __attribute__((optimize("O3")))
#endif
