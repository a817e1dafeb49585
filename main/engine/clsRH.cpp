#include "main/engine/clsRH.h"

#include <algorithm>

#include "main/engine/clsMeteo.h"
#include "platform/numeric/Numeric.h"

namespace qelm::engine {

void clsRH::STIMAUR2(float Tmin, float Tmax) {
  RHmax_ = 100.0f;
  // The two pressure forms switch coefficient on opposite sides of 10 degrees, so a
  // cool, flat day can give a ratio above saturation: cap it at the maximum.
  RHmin_ = std::min(RHminEstimate(Tmax, Tmin), RHmax_);
}

float clsRH::RHminEstimate(float Tmax, float Tmin) const {
  const double atMin = SatVapPressTmin(Tmin);
  const double atMax = SatVapPressTmax(Tmax);
  return storeSingle(atMin * 100.0 / atMax, "STIMAUR2");
}

float clsRH::SatVapPressTmin(float T) const {
  return clsMeteo::SaturationPressure(T, T < 10.0f ? 8.5 : 7.5, "STIMAUR2");
}

float clsRH::SatVapPressTmax(float T) const {
  return clsMeteo::SaturationPressure(T, T > 10.0f ? 8.5 : 7.5, "STIMAUR2");
}

}  // namespace qelm::engine
