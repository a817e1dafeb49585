#pragma once
// Hourly energy balance of a rice canopy in 10-cm layers (numbered from the top):
// light interception, shares of evapotranspiration and wind, net radiation,
// latent heat and the temperature of each layer, and the light left for the water.
#include <array>
#include <span>

namespace qelm::engine {

class clsDRALcanopy {
 public:
  static constexpr int kMaxLayers = 30;

  // Tcan_old holds the previous hour's layer temperatures at indices 1..MaxLayers;
  // a marker of 999 there is replaced by the air temperature.
  void CANOPY(int Ora, float LAI, float ETcrop, float Hcanopy, float TRH, float AT, float UO, float WH, float CO,
              int Nlayers, int MaxLayers, float Latit, int DOY, std::span<float> Tcan_old, float Lon);

  float GetTcan_old(int i) const { return at(TcanOld_, i); }
  float GetTcan(int i) const { return at(Tcan_, i); }
  float GetU(int i) const { return at(U_, i); }
  float GetTRHresidua() const { return TRHresidua_; }
  float GetRs() const { return Rs_; }
  float GetRLfin() const { return RLfin_; }
  float GetLE() const { return LE_; }

 private:
  using Layers = std::array<float, kMaxLayers + 1>;
  static float at(const Layers& a, int i);

  Layers TcanOld_{}, Tcan_{}, U_{};
  float TRHresidua_ = 0, Rs_ = 0, RLfin_ = 0, LE_ = 0;
};

}  // namespace qelm::engine
