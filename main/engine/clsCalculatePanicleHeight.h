#pragma once
// Height of the panicles (cm) from the development stage: 0 before stage 0.6,
// rising to the maximum at flowering.

namespace qelm::engine {

class clsCalculatePanicleHeight {
 public:
  void CalculatePanicleHeightVORNA(float Hmax, float DVS);
  float GetPanicleHeight() const { return PanicleHeight; }

 private:
  float PanicleHeight = 0;
};

}  // namespace qelm::engine
