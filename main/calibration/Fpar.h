#pragma once
// The partial F test that picks the degree of a polynomial: fits of 2, 3
// and (above four data) 4 coefficients, each analysed by RegPol, then F
// tests of each added term against the residual of the larger fit. Each
// step's regression and residual sums of squares are replaced by the two
// numbers of the last record of "sign.txt" in the working folder (records of
// a text and two numbers, separated by commas or line ends); an empty file
// leaves those of the analysis. Nothing in the program calls it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "main/calibration/RegPol.h"

namespace qelm::calibration {

inline constexpr const char* kSignFileName = "sign.txt";

class Fpar {
 public:
  explicit Fpar(RegPol::Reporter report = {}) : report_(std::move(report)) {}

  // Fits y on x (points 1..ndata, weights 1 / sig^2) as LFIT does, and sets
  // ma to the number of coefficients chosen: 2 a straight line, 3 a
  // quadratic, 4 a cubic. a, covar and chisq hold the largest fit. The
  // problem instead, with ma unchanged, when "sign.txt" is missing or not
  // records of a text and two numbers, when there are fewer than four data
  // or when a fit is singular.
  std::optional<std::string> Fparziale(const Vector& x, const Vector& y, const Vector& sig, int ndata, Vector& a,
                                       int& ma, std::vector<int>& lista, Matrix& covar, double& chisq) const;

  // As RegPol::PF.
  static TailProbability PF(double f, int nu1, int nu2) { return RegPol::PF(f, nu1, nu2); }

  static std::filesystem::path SignFile();

 private:
  RegPol::Reporter report_;
};

}  // namespace qelm::calibration
