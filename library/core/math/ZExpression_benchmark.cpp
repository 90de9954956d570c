// Compiled formulas against the same formulas written in C++, reading the same bound
// values, so the ratio shows what the tree walk costs.
#include "library/core/math/ZExpression.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Adding order fixes the indexes: x is 0, p1 is 1, mp2 is 2. The hand-written bodies read by these
// numbers and the formulas by name, so a reordering would silently change only the former.
struct Bound {
  ZExpressionVariables variables;
  Bound() {
    variables.Add(ZString("x"));
    variables.Add(ZString("p1")).value = 0.7;
    variables.Add(ZString("mp2")).value = 0.1;
  }
  double& X() { return variables.GetBinding(0).value; }
};

// Sweeps x over [0, 1] and measures `evaluate` on each value.
template <class Evaluate>
void Sweep(benchmark::State& state, Bound& bound, Evaluate evaluate) {
  double x = 0;
  for (auto _ : state) {
    // The first value measured is 0.001. Stepping past 1 restarts at 0, so x stays inside [0, 1]
    // however many iterations run.
    x += 0.001;
    if (x > 1) x = 0;
    bound.X() = x;
    benchmark::DoNotOptimize(evaluate(bound.variables));
  }
}

void RunCompiled(benchmark::State& state, const char* text) {
  Bound bound;
  auto tree = ZExpression::Compile(ZString(text), bound.variables);
  Sweep(state, bound, [&](const ZExpressionVariables& v) { return tree->Evaluate(v); });
}

void BM_ExpressionLimit(benchmark::State& state) { RunCompiled(state, "limit(x*p1+mp2,0,1)"); }
BENCHMARK(BM_ExpressionLimit);

void BM_CppLimit(benchmark::State& state) {
  Bound bound;
  Sweep(state, bound, [](const ZExpressionVariables& v) {
    // Across the sweep y runs from 0.1 to 0.8 (1 * 0.7 + 0.1), so neither bound of the clamp ever
    // changes the result.
    const double y = v.Read(0) * v.Read(1) + v.Read(2);
    return std::max(std::min(1.0, y), 0.0);
  });
}
BENCHMARK(BM_CppLimit);

void BM_ExpressionSine(benchmark::State& state) { RunCompiled(state, "x*2+sin(x)"); }
BENCHMARK(BM_ExpressionSine);

void BM_CppSine(benchmark::State& state) {
  Bound bound;
  Sweep(state, bound, [](const ZExpressionVariables& v) {
    const double x = v.Read(0);
    return x * 2 + std::sin(x);
  });
}
BENCHMARK(BM_CppSine);

void BM_ExpressionCompile(benchmark::State& state) {
  Bound bound;
  // Each iteration also pays for building the ZString and destroying the tree; only the variable
  // table is set up outside the loop.
  for (auto _ : state) benchmark::DoNotOptimize(ZExpression::Compile(ZString("limit(x*p1+mp2,0,1)"), bound.variables));
}
BENCHMARK(BM_ExpressionCompile);

} // namespace
