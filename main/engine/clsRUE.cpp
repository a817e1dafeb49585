#include "main/engine/clsRUE.h"

#include "platform/numeric/Numeric.h"

namespace qelm::engine {

void clsRUE::VariableRUE(float RUEmax, float DVS, float Radiation) {
  const char* op = "VariableRUE";
  RadRUE = Radiation <= 30 ? 0.0f : storeSingle(RUEmax * (0.04 * Radiation - 1.0), op);
  DVSRUE = DVS < 1 ? 0.0f : storeSingle(0.25 * RUEmax * (double(DVS) - 1.0), op);
  // No lower bound: the efficiency may reach 0 or go below it.
  VarRUE = storeSingle(double(RUEmax) - RadRUE - DVSRUE, op);
}

}  // namespace qelm::engine
