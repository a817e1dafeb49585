#include "main/engine/clsCalculatePanicleHeight.h"

#include <cmath>

#include "platform/numeric/Numeric.h"

namespace qelm::engine {

void clsCalculatePanicleHeight::CalculatePanicleHeightVORNA(float Hmax, float DVS) {
  const char* op = "CalculatePanicleHeightVORNA";
  if (DVS < 0.6f) {
    PanicleHeight = 0;
    return;
  }
  if (DVS > 1.0f) {
    PanicleHeight = Hmax;
    return;
  }
  const float x = storeSingle((double(DVS) - 0.6) / 0.4, op);
  const float y = storeSingle((2.0 - DVS) / 1.0, op);
  const float e = storeSingle(1.0 / 0.4, op);
  // Rises from 0 at stage 0.6 to Hmax at stage 1 with zero slope there.
  PanicleHeight = storeSingle(Hmax * std::pow(x * std::pow(double(y), double(e)), 5.0), op);
}

}  // namespace qelm::engine
