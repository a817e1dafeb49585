#include "main/engine/clsCalculateAGBaccumulation.h"

#include <cmath>

#include "platform/numeric/Numeric.h"

namespace qelm::engine {

float clsCalculateAGBaccumulation::TlimBeta(float c, float Tmax, float Tmin, float Tb, float Topt, float TmaxG) {
  const char* op = "TlimBeta";
  float T = storeSingle((double(Tmax) + Tmin) / 2, op);
  if (T > Topt) T = Topt;
  // Topt = Tb or TmaxG = Topt make these divisions non-finite: storeSingle
  // reports it instead of letting a NaN through.
  const float a = storeSingle((double(TmaxG) - Topt) / (double(Topt) - Tb), op);
  float u = storeSingle((double(T) - Tb) / (double(Topt) - Tb), op);
  if (u < 0) u = 0;
  float v = storeSingle((double(TmaxG) - T) / (double(TmaxG) - Topt), op);
  if (v < 0) v = 0;
  const double base = u * std::pow(double(v), double(a));
  // 0 to a non-positive power has no value; pow would give 1 for 0^0 and
  // let the crop grow at full rate below its base temperature.
  if (base == 0 && c <= 0) throw NumericError(op);
  return storeSingle(std::pow(base, double(c)), op);
}

void clsCalculateAGBaccumulation::CalculateAGBaccumRad(float RUE, float Rad, float k, float LAI, float Tb, float Topt,
                                                       float TmaxG, float Tmax, float Tmin, float c) {
  // Half the global radiation is photosynthetically active; the canopy
  // intercepts 1 - exp(-k LAI) of it.
  const double intercepted = 1.0 - std::exp(-double(k) * LAI);
  AGBdayRad = storeSingle(double(RUE) * 0.5 * Rad * intercepted * TlimBeta(c, Tmax, Tmin, Tb, Topt, TmaxG),
                          "CalculateAGBaccumRad");
}

void clsCalculateAGBaccumulation::CalculateAGBaccum(float RUE, float Rad, float k, float LAI, float Tb, float Topt,
                                                    float TmaxG, float Tmax, float Tmin, float c, bool CropActive) {
  if (!CropActive) {
    AGBday = 0;  // AGBdayRad keeps its previous value
    return;
  }
  CalculateAGBaccumRad(RUE, Rad, k, LAI, Tb, Topt, TmaxG, Tmax, Tmin, c);
  AGBday = AGBdayRad;
}

}  // namespace qelm::engine
