#pragma once
// Radiation-use efficiency of the day: the crop's maximum, lowered on days of
// very high radiation and after flowering.

namespace qelm::engine {

class clsRUE {
 public:
  void VariableRUE(float RUEmax, float DVS, float Radiation);

  float GetDVSRUE() const { return DVSRUE; }
  float GetRadRUE() const { return RadRUE; }
  float GetVarRUE() const { return VarRUE; }

 private:
  float DVSRUE = 0;
  float RadRUE = 0;
  float VarRUE = 0;
};

}  // namespace qelm::engine
