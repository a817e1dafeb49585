#include "main/engine/clsCalculateDevelopment.h"

#include "platform/numeric/Numeric.h"

namespace qelm::engine {

double clsCalculateDevelopment::ThermalTime(double Tmean, double base, double cutoff) {
  if (Tmean <= base) return 0.0;
  if (Tmean >= cutoff) return cutoff - base;
  return Tmean - base;
}

void clsCalculateDevelopment::CalculateDevelopmentDAY(float GDDcum, float TSUMEM, float TSUM1, float TSUM2, float Tbase,
                                                      float Tcutoff, float TbaseAfterEmerg, float TcutoffAfterEmerg,
                                                      float Tmax, float Tmin, float /*IDSL*/, float /*DLC*/,
                                                      float /*DLO*/, bool Sown) {
  const char* op = "CalculateDevelopmentDAY";
  const float Tmean = storeSingle((double(Tmax) + Tmin) / 2, op);
  if (!Sown) {
    GDDday = 0;
    DVS = 0;
    return;
  }
  if (GDDcum < TSUMEM) {  // before emergence the stage keeps its last value
    GDDday = storeSingle(ThermalTime(Tmean, Tbase, Tcutoff), op);
    return;
  }
  GDDday = storeSingle(ThermalTime(Tmean, TbaseAfterEmerg, TcutoffAfterEmerg), op);
  const float flowering = storeSingle(double(TSUMEM) + TSUM1, op);
  if (GDDcum < flowering)
    DVS = storeSingle((double(GDDcum) - TSUMEM) / TSUM1, op);
  else
    DVS = storeSingle(1.0 + (double(GDDcum) - TSUMEM - TSUM1) / TSUM2, op);
}

void clsCalculateDevelopment::CalculatePhenoPhase(float GDDcum, float TSUMEM, float TSUM1, float TSUM2) {
  const float A = static_cast<float>(double(TSUMEM) + TSUM1);
  const float B = static_cast<float>(double(A) + TSUM2);
  if (GDDcum < TSUMEM && GDDcum != 0)
    Phenophase = "pre emergence";
  else if (TSUMEM <= GDDcum && GDDcum <= A)
    Phenophase = "vegetative phase";
  else if (A <= GDDcum && GDDcum < B)
    Phenophase = "reproductive phase";
  else if (GDDcum >= B)
    Phenophase = "maturity";
  else if (GDDcum == 0)
    Phenophase = "bare soil";
  // otherwise (a not-a-number input) the phase keeps its value
}

}  // namespace qelm::engine
