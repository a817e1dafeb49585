// What one sample row costs a relation factor: seed the row's values and run
// the expression as the right side of the result assignment.
#include <benchmark/benchmark.h>

#include "toolbox/expression/ExpressionEvaluator.h"

namespace pelmux {
namespace {

void seedAndRun(benchmark::State &state, const char *expression) {
  ExpressionEvaluator evaluator;
  double row = 0.0;
  for (auto _ : state) {
    SymbolTable &table = evaluator.symbolTable();
    table.clear();
    *table.findOrAdd("yield") = 1.0 + row;
    *table.findOrAdd("area") = 2.5;
    *table.findOrAdd("rate") = 0.125;
    int failed = evaluator.runAssignment("rEsUlTtOtAl", expression, ExpressionMode::evaluateFinite);
    benchmark::DoNotOptimize(failed);
    benchmark::DoNotOptimize(table.find("rEsUlTtOtAl"));
    row += 1e-6;
  }
}

void BM_RelationSum(benchmark::State &state) { seedAndRun(state, "yield + area"); }
BENCHMARK(BM_RelationSum);

void BM_RelationFormula(benchmark::State &state) {
  seedAndRun(state, "yield * exp(-rate * area) / (1 + area ** 2) + (yield > 1 ? sqrt(yield) : 0)");
}
BENCHMARK(BM_RelationFormula);

void BM_Check(benchmark::State &state) {
  ExpressionEvaluator evaluator;
  for (auto _ : state) {
    evaluator.symbolTable().clear();
    benchmark::DoNotOptimize(
        evaluator.checkExpression("yield * exp(-rate * area) / (1 + area ** 2) + (yield > 1 ? sqrt(yield) : 0)"));
  }
}
BENCHMARK(BM_Check);

}  // namespace
}  // namespace pelmux
