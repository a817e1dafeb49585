#pragma once
// The summer day the evapotranspiration tests and benchmarks share: day 180 at
// 45 N, Priestley-Taylor, no humidity, wind or dew point given.
#include "evapotranspiration/ET_QXinputs.h"

namespace qelm::evapotranspiration::samples {

inline ET_QXinputs summerDay() {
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

// A humid, windy day of 200 at 45.5 N and 100 m, by Penman-Monteith.
inline ET_QXinputs penmanMonteithDay() {
  ET_QXinputs in = summerDay();
  in.ET_Method = PENMAN_MONTEITH;
  in.DOY = 200;
  in.Tmax = 32;
  in.Tmin = 20;
  in.RAD = 22;
  in.Hmax = 90;
  in.Hmin = 40;
  in.WSpeed = 2.5;
  in.LAI = 1.5;
  in.Kc = 1.2;
  in.latitude = 45.5;
  in.elevation = 100;
  return in;
}

}  // namespace qelm::evapotranspiration::samples
