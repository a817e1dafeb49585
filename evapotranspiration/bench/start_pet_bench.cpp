// Time of one evapotranspiration day, as the daily loop asks for it: a new
// object through the component factory, then start_PET.
#include <benchmark/benchmark.h>

#include "evapotranspiration/PAVU_dll.h"
#include "evapotranspiration/tests/SummerDay.h"
#include "platform/component/ComponentFactory.h"

using namespace qelm::evapotranspiration;
using qelm::evapotranspiration::samples::summerDay;

namespace {

void BM_start_PET(benchmark::State& state) {
  const ET_QXinputs in = summerDay();
  PAVU_dll p;
  for (auto _ : state) benchmark::DoNotOptimize(p.start_PET(in));
}
BENCHMARK(BM_start_PET);

void BM_start_PET_PenmanMonteith(benchmark::State& state) {
  ET_QXinputs in = summerDay();
  in.ET_Method = PENMAN_MONTEITH;
  in.WSpeed = 2;
  PAVU_dll p;
  for (auto _ : state) benchmark::DoNotOptimize(p.start_PET(in));
}
BENCHMARK(BM_start_PET_PenmanMonteith);

void BM_NewObjectAndStart_PET(benchmark::State& state) {
  PAVU_dll_EnsureRegistered();
  const ET_QXinputs in = summerDay();
  for (auto _ : state) {
    auto p = qelm::platform::createAs<PAVU_dll>(PAVU_dll::ClassId);
    benchmark::DoNotOptimize(p->start_PET(in));
  }
}
BENCHMARK(BM_NewObjectAndStart_PET);

}  // namespace
