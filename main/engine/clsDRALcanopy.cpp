#include "main/engine/clsDRALcanopy.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/engine/clsMeteo.h"
#include "platform/numeric/Numeric.h"

namespace qelm::engine {

float clsDRALcanopy::at(const Layers& a, int i) {
  if (i < 0 || i > kMaxLayers) throw std::out_of_range("Canopy layer " + std::to_string(i) + " is outside 1..30.");
  return a[static_cast<std::size_t>(i)];
}

void clsDRALcanopy::CANOPY(int Ora, float LAI, float ETcrop, float Hcanopy, float TRH, float AT, float UO, float WH,
                           float CO, int Nlayers, int MaxLayers, float Latit, int DOY, std::span<float> Tcan_old,
                           float Lon) {
  if (Nlayers < 1 || Nlayers > MaxLayers || MaxLayers > kMaxLayers ||
      Tcan_old.size() <= static_cast<std::size_t>(MaxLayers))
    throw std::invalid_argument("The canopy needs 1 to 30 layers and a previous-hour temperature for each.");
  if (!(Hcanopy > 0.0f)) throw std::invalid_argument("The canopy height must be above 0.");
  const char* op = "CANOPY";
  const auto N = static_cast<std::size_t>(Nlayers);
  clsMeteo meteo;
  // Working arrays are 32-bit, like the layer fields: each share is rounded when stored.
  std::vector<float> B(N + 1), D(N + 1), Tr(N + 1), Ev(N + 1), Rs(N + 1), RLl(N + 1);
  for (int i = 1; i <= MaxLayers; ++i) U_[static_cast<std::size_t>(i)] = 0.0f;

  const double Ep = 0.2 * ETcrop;
  const double Tp = 0.8 * ETcrop;
  const double Lp = static_cast<double>(LAI) / Nlayers;

  meteo.ELEV_AZIMUT(Latit, DOY, Ora, Lon);
  const double e = meteo.GetElevaz();
  const bool sunUp = e > 0.0;
  const double kb = sunUp ? 0.5 * std::sin(e * clsMeteo::Pi / 180.0) : 0.0;

  double sumB = 0.0, sumD = 0.0, sumU = 0.0;
  for (std::size_t i = 1; i <= N; ++i) {
    D[i] = storeSingle(1.0 - std::exp(-0.6 * Lp * static_cast<double>(i)) - sumD, op, DOY);
    if (sunUp) B[i] = storeSingle(1.0 - std::exp(-kb * Lp * static_cast<double>(i)) - sumB, op, DOY);
    sumD += D[i];
    sumB += B[i];
    const double z = static_cast<double>(Hcanopy) - 10.0 * static_cast<double>(i - 1) - 5.0;
    U_[i] = storeSingle(WH * std::exp(-2.25 * (1.0 - z / Hcanopy)), op, DOY);
    sumU += U_[i];
  }
  const double RI = sumB * TRH;
  TRHresidua_ = storeSingle((1.0 - sumB) * TRH, op, DOY);

  if (sunUp) {
    for (std::size_t i = 1; i <= N; ++i) {
      Tr[i] = storeSingle(B[i] / sumB * Tp, op, DOY);
      // Without wind the evaporation is shared equally among the layers.
      Ev[i] = storeSingle(sumU > 0.0 ? U_[i] / sumU * Ep : Ep / static_cast<double>(N), op, DOY);
      Rs[i] = storeSingle(B[i] / sumB * RI, op, DOY);
    }
  }

  const double albedo = 0.32 - 0.0027 * e;
  for (std::size_t i = 1; i <= N; ++i) {
    meteo.RL_BRUNT(Tcan_old[i], UO, CO);
    RLl[i] = storeSingle(sumD > 0.0 ? D[i] / sumD * meteo.GetRL() : 0.0, op, DOY);
    if (i == 1) {
      Rs_ = storeSingle((1.0 - albedo) * Rs[1], op, DOY);
      RLfin_ = storeSingle(static_cast<double>(RLl[1]) * 3600.0, op, DOY);
    }
    const double Rn = (1.0 - albedo) * Rs[i] + static_cast<double>(RLl[i]) * 3600.0;
    LE_ = storeSingle(TRH == 0.0f ? 0.0 : -2450000.0 * (static_cast<double>(Tr[i]) + Ev[i]), op, DOY);
    if (U_[i] <= 0.0f) U_[i] = 0.0001f;
    const double ra = 200.0 * std::sqrt(0.04 / U_[i]);
    if (Tcan_old[i] == 999.0f) Tcan_old[i] = AT;
    Tcan_[i] = storeSingle((Rn + LE_) * ra / 8683200.0 + AT, op, DOY);
    TcanOld_[i] = Tcan_old[i];
  }
}

}  // namespace qelm::engine
