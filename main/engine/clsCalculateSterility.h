#pragma once
// Daily spikelet sterility caused by cold hours in the sensitive stages.
#include <optional>
#include <string>

#include "main/engine/DayArray.h"

namespace qelm::engine {

class clsCalculateSterility {
 public:
  // Message for a duration class the model cannot use (only 0 and 1 are defined),
  // for the reader of the crop parameters to refuse; nothing when it is usable.
  static std::optional<std::string> validateDurationClass(int SenDuration);

  void CalculateSterilityKUVETday(float TmaxDAY, float TminDAY, float TmaxYesterday, float TminTomorrow, float Lat,
                                  int DOY, float StSen, float Threshold, int SenDuration, float DVS);
  double BellFactor(float Sigma, float DVS, float Delta) const;
  float SterilityFactorOrario(float Tora, float SogliaInf) const;
  float GetSterilityDay(int DOY) const;

 private:
  DayArray<float> SterilityDaily_{};
};

}  // namespace qelm::engine
