// Time of one evapotranspiration day, as the daily loop asks for it: a new
// object through the component factory, then start_PET.
#include <benchmark/benchmark.h>

#include "evapotranspiration/PAVU_dll.h"
#include "platform/component/ComponentFactory.h"

using namespace qelm::evapotranspiration;

namespace {

ET_QXinputs day() {
  ET_QXinputs in{};
  in.ET_Method = PRIESTLEY_TAYLOR;
  in.DOY = 180;
  in.Tmax = 30;
  in.Tmin = 18;
  in.RAD = 25;
  in.LAI = 2;
  in.Kc = 1.05;
  in.k = 0.5;
  in.PTconstant = 1.26;
  in.latitude = 45;
  return in;
}

void BM_start_PET(benchmark::State& state) {
  const ET_QXinputs in = day();
  PAVU_dll p;
  for (auto _ : state) benchmark::DoNotOptimize(p.start_PET(in));
}
BENCHMARK(BM_start_PET);

void BM_start_PET_PenmanMonteith(benchmark::State& state) {
  ET_QXinputs in = day();
  in.ET_Method = PENMAN_MONTEITH;
  in.WSpeed = 2;
  PAVU_dll p;
  for (auto _ : state) benchmark::DoNotOptimize(p.start_PET(in));
}
BENCHMARK(BM_start_PET_PenmanMonteith);

void BM_NewObjectAndStart_PET(benchmark::State& state) {
  PAVU_dll_EnsureRegistered();
  const ET_QXinputs in = day();
  for (auto _ : state) {
    auto p = qelm::platform::createAs<PAVU_dll>(PAVU_dll::ClassId);
    benchmark::DoNotOptimize(p->start_PET(in));
  }
}
BENCHMARK(BM_NewObjectAndStart_PET);

}  // namespace
