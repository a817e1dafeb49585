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

}  // namespace qelm::evapotranspiration::samples
