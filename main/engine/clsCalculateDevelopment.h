#pragma once
// Thermal time of the day and development stage (0 emergence, 1 flowering,
// 2 maturity) from the thermal time cumulated up to yesterday.
#include <string>

namespace qelm::engine {

class clsCalculateDevelopment {
 public:
  // IDSL selects the development mode (0 temperature, 1 photoperiod, 2 both).
  // No day-length response is defined (DLC and DLO arrive as 0), so every
  // mode develops on temperature alone.
  void CalculateDevelopmentDAY(float GDDcum, float TSUMEM, float TSUM1, float TSUM2, float Tbase, float Tcutoff,
                               float TbaseAfterEmerg, float TcutoffAfterEmerg, float Tmax, float Tmin, float IDSL,
                               float DLC, float DLO, bool Sown);
  void CalculatePhenoPhase(float GDDcum, float TSUMEM, float TSUM1, float TSUM2);

  float GetGDDday() const { return GDDday; }
  float GetDVSday() const { return DVS; }
  const std::string& GetPhenophase() const { return Phenophase; }

  // Degree-days of a mean temperature with a base and a cut-off.
  static double ThermalTime(double Tmean, double base, double cutoff);

 private:
  float GDDday = 0;
  float DVS = 0;
  std::string Phenophase;
};

}  // namespace qelm::engine
