// Compiled formulas against the same formulas written in C++, reading the same bound
// values, so the ratio shows what the tree walk costs.
#include "library/core/math/ZExpression.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct Bound {
  ZExpressionVariables variables;
  Bound() {
    variables.Add(ZString("x"));
    variables.Add(ZString("p1")).value = 0.7;
    variables.Add(ZString("mp2")).value = 0.1;
  }
  double& X() { return variables.GetBinding(0).value; }
};

void RunCompiled(benchmark::State& state, const char* text) {
  Bound bound;
  auto tree = ZExpression::Compile(ZString(text), bound.variables);
  double x = 0;
  for (auto _ : state) {
    x += 0.001;
    if (x > 1) x = 0;
    bound.X() = x;
    benchmark::DoNotOptimize(tree->Evaluate(bound.variables));
  }
}

void BM_ExpressionLimit(benchmark::State& state) { RunCompiled(state, "limit(x*p1+mp2,0,1)"); }
BENCHMARK(BM_ExpressionLimit);

void BM_CppLimit(benchmark::State& state) {
  Bound bound;
  double x = 0;
  for (auto _ : state) {
    x += 0.001;
    if (x > 1) x = 0;
    bound.X() = x;
    const ZExpressionVariables& v = bound.variables;
    const double y = v.Read(0) * v.Read(1) + v.Read(2);
    benchmark::DoNotOptimize(std::max(std::min(1.0, y), 0.0));
  }
}
BENCHMARK(BM_CppLimit);

void BM_ExpressionSine(benchmark::State& state) { RunCompiled(state, "x*2+sin(x)"); }
BENCHMARK(BM_ExpressionSine);

void BM_CppSine(benchmark::State& state) {
  Bound bound;
  double x = 0;
  for (auto _ : state) {
    x += 0.001;
    if (x > 1) x = 0;
    bound.X() = x;
    const double v = bound.variables.Read(0);
    benchmark::DoNotOptimize(v * 2 + std::sin(v));
  }
}
BENCHMARK(BM_CppSine);

void BM_ExpressionCompile(benchmark::State& state) {
  Bound bound;
  for (auto _ : state) benchmark::DoNotOptimize(ZExpression::Compile(ZString("limit(x*p1+mp2,0,1)"), bound.variables));
}
BENCHMARK(BM_ExpressionCompile);

} // namespace
