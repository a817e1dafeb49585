#include "main/engine/clsCalculateSterility.h"

#include <cmath>
#include <stdexcept>

#include "main/engine/clsHourlyMeteoGenerator.h"
#include "main/engine/clsMeteo.h"
#include "platform/numeric/Numeric.h"

namespace qelm::engine {

namespace {
void checkDay(int DOY) {
  if (DOY < 0 || DOY > LastDayOfYear)
    throw std::out_of_range("Day of year " + std::to_string(DOY) + " is outside 0..365.");
}
}  // namespace

std::optional<std::string> clsCalculateSterility::validateDurationClass(int SenDuration) {
  if (SenDuration == 0 || SenDuration == 1) return std::nullopt;
  return "The duration of the sensitive period must be 0 (restricted period) or 1 (many days); " +
         std::to_string(SenDuration) + " was given.";
}

void clsCalculateSterility::CalculateSterilityKUVETday(float TmaxDAY, float TminDAY, float TmaxYesterday,
                                                       float TminTomorrow, float Lat, int DOY, float StSen,
                                                       float Threshold, int SenDuration, float DVS) {
  checkDay(DOY);
  if (auto problem = validateDurationClass(SenDuration)) throw std::invalid_argument(*problem);

  clsHourlyMeteoGenerator hourly;
  hourly.CalculateHourlyTemp(TmaxDAY, TminDAY, TmaxYesterday, TminTomorrow, Lat, DOY);
  float coolingSum = 0.0f;
  for (int h = 1; h <= clsHourlyMeteoGenerator::kHours; ++h)
    coolingSum =
        static_cast<float>(static_cast<double>(coolingSum) + SterilityFactorOrario(hourly.GetHourlyT(h), Threshold));

  const float Sigma = SenDuration == 0 ? 0.04f : 0.1f;
  const float Delta = SenDuration == 0 ? 0.1f : 0.25f;
  const double B = BellFactor(Sigma, DVS, Delta);
  SterilityDaily_[static_cast<std::size_t>(DOY)] =
      storeSingle(static_cast<double>(coolingSum) * StSen * B / 100.0, "CalculateSterilityKUVETday", DOY);
}

double clsCalculateSterility::BellFactor(float Sigma, float DVS, float Delta) const {
  const double sigma2 = std::pow(static_cast<double>(Sigma), 2);
  const double d = static_cast<double>(DVS) - 0.8;
  return checkFinite(Delta / (std::pow(clsMeteo::TwoPi, 0.5) * Sigma) * std::exp(-(d * d) / (sigma2 + sigma2)),
                     "BellFactor");
}

float clsCalculateSterility::SterilityFactorOrario(float Tora, float SogliaInf) const {
  return Tora <= SogliaInf ? static_cast<float>(static_cast<double>(SogliaInf) - Tora) : 0.0f;
}

float clsCalculateSterility::GetSterilityDay(int DOY) const {
  checkDay(DOY);
  return SterilityDaily_[static_cast<std::size_t>(DOY)];
}

}  // namespace qelm::engine
